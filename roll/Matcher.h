// Recognising stat lines: a parse string is the stat line in the server's own words, with a
// placeholder ("%str", "%int", "%wis", "%dex", "%con", "%oth") where the server prints each number.
// Any other placeholder, such as "%num", steps over a number the player does not track.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "roll/RollForm.h"

namespace roll {

// A line is judged whole up to this many characters (escape sequences and zero bytes not counted); a
// longer line matches nothing, in whole or in part, and neither does a longer parse string.
constexpr size_t kMaxMatchedLine = 64 * 1024;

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
// values the successful walk read. `wordsLeft`, when given, receives the parse string's words after the
// last one the line reached, when the line ran out before them and none of them is a placeholder (the
// question a parse string ends with, which the line did not hold); else it is emptied.
bool MatchLine(std::string_view line, std::string_view parse, unsigned (&current)[kStatCount],
               unsigned* captured = nullptr, std::string* wordsLeft = nullptr);

// A line of blanks only, once escape sequences are out.
bool IsBlankLine(std::string_view line);

// The stats the parse string has a placeholder for, on any of its lines.
unsigned StatsInParse(std::string_view parse);

// A parse string over several lines joins the template of each line to the next with the two characters
// backslash and 'n'; nothing else in it is an escape. Lines of blanks only, in a template or in the
// server's text, do not count.
bool SpansLines(std::string_view parse);
// The parse string's template lines, but for blank ones.
std::vector<std::string_view> TemplateLines(std::string_view parse);

// Matches a roll over several lines, given whole in `text` (its lines ended by CR or LF): from its
// first line that is not blank, each line must match the next template line, and the roll is matched
// once the last template line is; lines after that are left aside. Writes the values read into
// `current` only when it matches. A parse string of one line is matched against the first line.
bool MatchLines(std::string_view text, std::string_view parse, unsigned (&current)[kStatCount],
                unsigned* captured = nullptr);

// The lines of a roll over several lines, taken as they come: which template line comes next, and the
// values the lines so far have read.
class RollLines {
public:
    enum class Fit {
        kNone,  // the line does not match the next template line; nothing changed
        kPart,  // it matched a template line before the last (or is one of a few blank lines amid the
                // roll): more to come
        kWhole  // it matched the last template line: Values() and Captured() hold the roll
    };
    // Offers the next whole line of the server's text.
    Fit Offer(std::string_view line, std::string_view parse);
    // Whether `part`, the first part of a line whose rest has not come yet, could still become the next
    // line of the roll, or the first line of one.
    bool MayContinue(std::string_view part, std::string_view parse) const;
    // Forgets the lines matched so far.
    void Reset();
    // How many template lines have been matched so far.
    size_t Matched() const { return m_matched; }
    const unsigned (&Values() const)[kStatCount] { return m_values; }
    unsigned Captured() const { return m_captured; }

    // Blank lines held amid one roll, at most.
    static constexpr int kBlankLinesHeld = 8;

private:
    size_t m_matched = 0;
    int m_blankLines = 0;
    unsigned m_values[kStatCount] = {};
    unsigned m_captured = 0;
};

// Whether `line`, the first part of a line whose rest has not come yet, could still become a stat line
// of `parse`: its words match the parse string's so far (the last one perhaps cut short) and it has
// fewer words than the parse string, or as many with the last one perhaps unfinished. False once the
// line holds every word the parse string needs, or a word that cannot match.
bool MayBecomeStatLine(std::string_view line, std::string_view parse);

}  // namespace roll
