#include "roll/ParseEntry.h"

#include <algorithm>

namespace roll {

std::string OneLineAnswer(std::string_view answer) {
    std::string text(
        answer.substr(0, std::min(answer.find_first_of(std::string_view("\r\n\0", 3)), answer.size())));
    std::erase(text, '\t');
    return text;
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
    std::string reroll = OneLineAnswer(text.substr(first + 1, second - first - 1));
    if (!reroll.empty())
        parts.reroll = std::move(reroll);
    if (second != std::string_view::npos) {
        std::string accept = OneLineAnswer(text.substr(second + 1, text.find('\t', second + 1) - second - 1));
        if (!accept.empty())
            parts.accept = std::move(accept);
    }
    return parts;
}

std::string JoinEntry(const ParseEntry& entry) {
    const std::string reroll = OneLineAnswer(entry.reroll);
    const std::string accept = OneLineAnswer(entry.accept);
    const bool defaultReroll = reroll.empty() || reroll == ParseEntry::kDefaultReroll;
    const bool defaultAccept = accept.empty() || accept == ParseEntry::kDefaultAccept;
    if (defaultReroll && defaultAccept)
        return entry.parse;
    std::string text = entry.parse;
    text += '\t';
    text += defaultReroll ? ParseEntry::kDefaultReroll : reroll;
    if (!defaultAccept)
        text += '\t' + accept;
    return text;
}

}  // namespace roll
