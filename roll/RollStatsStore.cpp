// The roll statistics as text, so that what was seen on a server is there on the next visit: every
// stat's counts whole, and the last rolls (for the totals and the share that would qualify) up to
// kSavedRolls. What is read back comes from a file anyone may edit: a line that does not read, or a
// number out of range, drops it all rather than leave half of it.
#include <algorithm>
#include <array>
#include <charconv>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "roll/RollStats.h"

namespace roll {

namespace {
constexpr std::string_view kHeader = "quenlith-roll-stats 1";

// The numbers of `line` after its first word `word`, or false when they do not read.
bool Numbers(std::string_view line, std::string_view word, std::vector<std::uint64_t>& out) {
    out.clear();
    if (line.substr(0, word.size()) != word)
        return false;
    line.remove_prefix(word.size());
    while (!line.empty()) {
        if (line.front() != ' ')
            return false;
        line.remove_prefix(1);
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (error != std::errc() || end == line.data())
            return false;
        out.push_back(value);
        line.remove_prefix(static_cast<size_t>(end - line.data()));
    }
    return true;
}
}  // namespace

std::string RollStats::Save() const {
    std::ostringstream out;
    out << kHeader << "\nrolls " << m_rolls << "\n";
    for (int i = 0; i < kStatCount; ++i)
        for (const auto& [value, count] : m_counts[static_cast<size_t>(i)])
            out << "count " << i + 1 << ' ' << value << ' ' << count << "\n";
    // Oldest first, so that a load keeps the newest when there are more than it keeps.
    const size_t kept = m_kept.size();
    const size_t first = kept < kKeptRolls ? 0 : m_nextKept;
    const size_t skip = kept > kSavedRolls ? kept - kSavedRolls : 0;
    for (size_t n = skip; n < kept; ++n) {
        const auto& roll = m_kept[(first + n) % kept];
        out << "kept";
        for (const unsigned value : roll)
            out << ' ' << value;
        out << "\n";
    }
    return out.str();
}

bool RollStats::Load(std::string_view text) {
    Clear();
    RollStats loaded;
    std::vector<std::uint64_t> numbers;
    bool header = false;
    size_t lines = 0;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty())
            continue;
        if (++lines > kSavedRolls + 100'000)
            return false;
        if (!header) {
            if (line != kHeader)
                return false;
            header = true;
        } else if (Numbers(line, "rolls", numbers) && numbers.size() == 1) {
            loaded.m_rolls = numbers[0];
        } else if (Numbers(line, "count", numbers) && numbers.size() == 3) {
            if (numbers[0] < 1 || numbers[0] > kStatCount || numbers[1] > 0xFFFFFFFFu)
                return false;
            loaded.m_counts[numbers[0] - 1][static_cast<unsigned>(numbers[1])] += numbers[2];
        } else if (Numbers(line, "kept", numbers) && numbers.size() == kStatCount) {
            if (loaded.m_kept.size() >= kSavedRolls)
                return false;
            std::array<unsigned, kStatCount> roll{};
            for (size_t i = 0; i < roll.size(); ++i) {
                if (numbers[i] > 0xFFFFFFFFu)
                    return false;
                roll[i] = static_cast<unsigned>(numbers[i]);
            }
            loaded.m_kept.push_back(roll);
        } else {
            return false;
        }
    }
    if (!header)
        return false;
    loaded.m_nextKept = loaded.m_kept.size() % kKeptRolls;
    *this = std::move(loaded);
    return true;
}

}  // namespace roll
