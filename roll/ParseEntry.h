// One entry of the parse-string list: a parse string, and after it, each behind a TAB, the answer that
// rerolls and the one that accepts.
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
};

// "parse<TAB>reroll<TAB>accept". Each answer is made one line (OneLineAnswer); one that is empty then
// is the default one. Text after a third TAB is not read.
ParseEntry SplitEntry(std::string_view entry);
// The entry written back: the bare parse string when both answers are the defaults, else with the
// answers after it (the accept left out when it is the default).
std::string JoinEntry(const ParseEntry& entry);
// `answer` as one line to send: cut at its first CR, LF or NUL and with no TAB, so that what the player
// or a file gives never becomes a second command.
std::string OneLineAnswer(std::string_view answer);

}  // namespace roll
