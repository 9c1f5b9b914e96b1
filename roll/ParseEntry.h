// One entry of the parse-string list: a parse string, and after it, each behind a TAB, the answer that
// rerolls, the one that accepts, and the number of rolls the server allows.
#pragma once

#include <string>
#include <string_view>

namespace roll {

// An entry split into its parts. An entry without a TAB is a bare parse string with the default answers.
struct ParseEntry {
    static constexpr const char* kDefaultReroll = "n";
    static constexpr const char* kDefaultAccept = "y";

    std::string parse;
    std::string reroll = kDefaultReroll;
    std::string accept = kDefaultAccept;
    // The rolls the server shows before it keeps one by itself or hangs up (an answer that rerolls the
    // last of them is one too many); 0 when it sets no limit.
    unsigned limit = 0;
};

// "parse<TAB>reroll<TAB>accept<TAB>limit". Each answer is made one line (OneLineAnswer); one that is
// empty then is the default one. The limit is a decimal number; anything else there (or nothing) is no
// limit, and text after a fourth TAB is not read.
ParseEntry SplitEntry(std::string_view entry);
// The entry written back: the bare parse string when both answers are the defaults and there is no
// limit, else with the answers after it (the accept left out when it is the default and there is no
// limit).
std::string JoinEntry(const ParseEntry& entry);
// `answer` as one line to send: cut at its first CR, LF or NUL and with no TAB, so that what the player
// or a file gives never becomes a second command.
std::string OneLineAnswer(std::string_view answer);
// The limit as the entry holds it: decimal digits with blanks around them, at most kMaxLimit; else 0.
unsigned ReadLimit(std::string_view text);
constexpr unsigned kMaxLimit = 100000;

}  // namespace roll
