/*
 * Splits a parse-list entry into its parse string, reroll and accept answers and roll limit, and
 * writes such an entry back. SplitEntry cuts at TABs and cleans each answer with OneLineAnswer and
 * the limit with ReadLimit. JoinEntry cleans the same way and leaves out trailing parts that hold
 * only defaults.
 */
#include "roll/ParseEntry.h"

#include <algorithm>

namespace roll {

std::string OneLineAnswer(std::string_view answer) {
    // The length 3 puts the NUL into the set of stops; the literal alone would end at it.
    std::string text(
        answer.substr(0, std::min(answer.find_first_of(std::string_view("\r\n\0", 3)), answer.size())));
    std::erase(text, '\t');
    return text;
}

unsigned ReadLimit(std::string_view text) {
    const size_t first = text.find_first_not_of(" ");
    if (first == std::string_view::npos)
        return 0;
    // A non-blank exists here, so find_last_not_of cannot return npos.
    text = text.substr(first, text.find_last_not_of(" ") - first + 1);
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + unsigned(c - '0');
        // Checking after each digit keeps the value at most kMaxLimit * 10 + 9, so it never
        // overflows: "100001" gives 0.
        if (value > kMaxLimit)
            return 0;
    }
    return value;
}

ParseEntry SplitEntry(std::string_view text) {
    ParseEntry parts;
    const size_t first = text.find('\t');
    if (first == std::string_view::npos) {
        parts.parse = text;
        return parts;
    }
    parts.parse = text.substr(0, first);
    const size_t second = text.find('\t', first + 1);
    // With no second TAB, the length wraps to a huge count, and substr takes the rest of the text.
    std::string reroll = OneLineAnswer(text.substr(first + 1, second - first - 1));
    if (!reroll.empty())
        parts.reroll = std::move(reroll);
    if (second != std::string_view::npos) {
        const size_t third = text.find('\t', second + 1);
        std::string accept = OneLineAnswer(text.substr(second + 1, third - second - 1));
        if (!accept.empty())
            parts.accept = std::move(accept);
        if (third != std::string_view::npos)
            parts.limit = ReadLimit(text.substr(third + 1, text.find('\t', third + 1) - third - 1));
    }
    return parts;
}

std::string JoinEntry(const ParseEntry& entry) {
    const std::string reroll = OneLineAnswer(entry.reroll);
    const std::string accept = OneLineAnswer(entry.accept);
    const bool defaultReroll = reroll.empty() || reroll == ParseEntry::kDefaultReroll;
    const bool defaultAccept = accept.empty() || accept == ParseEntry::kDefaultAccept;
    // A limit above kMaxLimit is written as none, since ReadLimit would read it as 0.
    const unsigned limit = entry.limit <= kMaxLimit ? entry.limit : 0;
    if (defaultReroll && defaultAccept && !limit)
        return entry.parse;
    std::string text = entry.parse;
    text += '\t';
    text += defaultReroll ? ParseEntry::kDefaultReroll : reroll;
    // The limit is read only after a third TAB, so the accept answer is written then too: default
    // answers and limit 5 give "parse<TAB>n<TAB>y<TAB>5".
    if (!defaultAccept || limit)
        text += '\t' + (defaultAccept ? std::string(ParseEntry::kDefaultAccept) : accept);
    if (limit)
        text += '\t' + std::to_string(limit);
    return text;
}

}  // namespace roll
