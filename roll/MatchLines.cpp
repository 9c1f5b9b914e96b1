// A roll over several lines: the parse string's template lines, and the server's lines matched to them
// one by one.
#include "roll/Matcher.h"

#include <algorithm>

namespace roll {
namespace {

constexpr std::string_view kLineBreak = "\\n";

}  // namespace

bool SpansLines(std::string_view parse) {
    return parse.find(kLineBreak) != std::string_view::npos;
}

std::vector<std::string_view> TemplateLines(std::string_view parse) {
    std::vector<std::string_view> lines;
    for (;;) {
        const size_t end = parse.find(kLineBreak);
        const std::string_view line = parse.substr(0, end);
        if (!IsBlankLine(line))
            lines.push_back(line);
        if (end == std::string_view::npos)
            return lines;
        parse.remove_prefix(end + kLineBreak.size());
    }
}

RollLines::Fit RollLines::Offer(std::string_view line, std::string_view parse) {
    const std::vector<std::string_view> lines = TemplateLines(parse);
    if (lines.empty())
        return Fit::kNone;
    if (m_matched >= lines.size())
        Reset();
    // A blank line amid a roll is held with it: servers and networks put empty lines in. A few: a stream
    // of them is no roll, and would hold the log back for ever.
    if (IsBlankLine(line))
        return m_matched > 0 && ++m_blankLines <= kBlankLinesHeld ? Fit::kPart : Fit::kNone;
    unsigned values[kStatCount];
    std::copy(m_values, m_values + kStatCount, values);
    unsigned got = 0;
    if (!MatchLine(line, lines[m_matched], values, &got))
        return Fit::kNone;
    std::copy(values, values + kStatCount, m_values);
    m_captured |= got;
    ++m_matched;
    return m_matched == lines.size() ? Fit::kWhole : Fit::kPart;
}

void RollLines::Reset() {
    m_matched = 0;
    m_blankLines = 0;
    m_captured = 0;
    std::fill(m_values, m_values + kStatCount, 0u);
}

bool MatchLines(std::string_view text, std::string_view parse, unsigned (&current)[kStatCount],
                unsigned* captured) {
    RollLines roll;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (roll.Matched() == 0 && IsBlankLine(line))
            continue;
        switch (roll.Offer(line, parse)) {
            case RollLines::Fit::kNone:
                return false;
            case RollLines::Fit::kPart:
                continue;
            case RollLines::Fit::kWhole:
                for (int i = 0; i < kStatCount; ++i)
                    if (roll.Captured() & StatBit(i + 1))
                        current[i] = roll.Values()[i];
                if (captured)
                    *captured = roll.Captured();
                return true;
        }
    }
    return false;
}

}  // namespace roll
