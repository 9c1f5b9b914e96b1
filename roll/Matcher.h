// Recognising stat lines: a parse string is the stat line in the server's own words, with a
// placeholder ("%str", "%int", "%wis", "%dex", "%con", "%oth") where the server prints each number.
// Any other placeholder, such as "%num", steps over a number the player does not track.
#pragma once

#include <string_view>

#include "roll/RollForm.h"

namespace roll {

// The line, the parse string and each word are held in buffers of this many bytes: 511 characters and a
// terminating zero. Longer text is cut there.
constexpr int kMatchBufferSize = 512;

// Compares one template word with one line word. `value` and `stat` are set to 0 first; on a match at a
// placeholder they hold the number read and its StatIndex (0 for an unknown placeholder). `value` may be
// left non-zero when the result is false. The number is every digit at the placeholder's place, leading
// zeros too; 0 never matches.
bool MatchToken(const char* templateWord, const char* lineWord, int& value, int& stat);

// Walks the line's words and the parse string's words in step; every pair must match, and the walk
// succeeds once either runs out after at least one matched pair. Captured values are written into
// `current` as the walk goes, also when a later pair then fails. When that walk fails, the texts are
// walked once more with the blanks that pad a number left out ("(ST): 32(" and "(ST):100(" alike), a
// word then holding any number of placeholders; only a successful second walk writes `current`. Escape
// sequences and zero bytes are no part of either text. `captured`, when given, receives the stats whose
// values the successful walk read.
bool MatchLine(std::string_view line, std::string_view parse, unsigned (&current)[kStatCount],
               unsigned* captured = nullptr);

// The stats the parse string has a placeholder for.
unsigned StatsInParse(std::string_view parse);

// Whether `line`, the first part of a line whose rest has not come yet, could still become a stat line
// of `parse`: its words match the parse string's so far (the last one perhaps cut short) and it has
// fewer words than the parse string, or as many with the last one perhaps unfinished. False once the
// line holds every word the parse string needs, or a word that cannot match.
bool MayBecomeStatLine(std::string_view line, std::string_view parse);

}  // namespace roll
