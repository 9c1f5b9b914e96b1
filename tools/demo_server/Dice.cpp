#include "Dice.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace quenlith::demo {

namespace {

constexpr int kMaxScriptedValue = 999;

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::optional<int> parseValue(std::string_view text) {
    text = trim(text);
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < 0 || value > kMaxScriptedValue) {
        return std::nullopt;
    }
    return value;
}

std::optional<Stats> parseGroup(std::string_view group) {
    Stats stats{};
    for (int i = 0; i < kStatCount; ++i) {
        const auto comma = group.find(',');
        const bool last = i == kStatCount - 1;
        if (last != (comma == std::string_view::npos)) {
            return std::nullopt;  // too few or too many values
        }
        const auto value = parseValue(group.substr(0, comma));
        if (!value) {
            return std::nullopt;
        }
        stats[i] = *value;
        group = last ? std::string_view{} : group.substr(comma + 1);
    }
    return stats;
}

void appendNumber(std::string& out, int value) {
    char buf[16];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, ptr);
}

}  // namespace

std::optional<DiceKind> parseDice(std::string_view name) {
    if (name == "3d6") {
        return DiceKind::ThreeD6;
    }
    if (name == "4d6") {
        return DiceKind::FourD6DropLowest;
    }
    return std::nullopt;
}

std::optional<StatFormat> parseFormat(std::string_view name) {
    if (name == "plain") {
        return StatFormat::Plain;
    }
    if (name == "upper") {
        return StatFormat::Upper;
    }
    if (name == "paren") {
        return StatFormat::Paren;
    }
    return std::nullopt;
}

std::optional<Colour> parseColour(std::string_view name) {
    if (name == "16") {
        return Colour::Basic16;
    }
    if (name == "256") {
        return Colour::Xterm256;
    }
    return std::nullopt;
}

std::optional<std::vector<Stats>> parseSequence(std::string_view text) {
    std::vector<Stats> rolls;
    for (;;) {
        const auto semi = text.find(';');
        const bool last = semi == std::string_view::npos;
        const auto group = trim(text.substr(0, semi));
        // A trailing ';' is harmless; an empty group anywhere else is a typo.
        if (!(last && group.empty() && !rolls.empty())) {
            auto stats = parseGroup(group);
            if (!stats) {
                return std::nullopt;
            }
            rolls.push_back(*stats);
        }
        if (last) {
            return rolls;
        }
        text = text.substr(semi + 1);
    }
}

int sumDropLowest(const std::array<int, 4>& dice) {
    int sum = 0;
    for (int d : dice) {
        sum += d;
    }
    return sum - *std::min_element(dice.begin(), dice.end());
}

std::string formatStats(const Stats& stats, StatFormat format, Colour colour) {
    static constexpr std::array<std::string_view, kStatCount> kMixed = {"Str", "Int", "Wis",
                                                                        "Dex", "Con", "Cha"};
    static constexpr std::array<std::string_view, kStatCount> kUpper = {"STR", "INT", "WIS",
                                                                        "DEX", "CON", "CHA"};
    const auto nameColour = [colour]() -> std::string_view {
        return colour == Colour::Basic16 ? "\x1b[32m" : colour == Colour::Xterm256 ? "\x1b[38;5;110m" : "";
    };
    const auto valueColour = [colour](int value) -> std::string_view {
        if (colour == Colour::Basic16) {
            return "\x1b[1;37m";
        }
        if (colour == Colour::Xterm256) {
            return value <= 8    ? "\x1b[38;5;196m"
                   : value <= 12 ? "\x1b[38;5;214m"
                   : value <= 15 ? "\x1b[38;5;226m"
                                 : "\x1b[38;5;46m";
        }
        return "";
    };
    const std::string_view reset = colour == Colour::None ? "" : "\x1b[0m";
    std::string out;
    out.reserve(colour == Colour::None ? 64 : 256);
    for (int i = 0; i < kStatCount; ++i) {
        if (i > 0) {
            out += format == StatFormat::Upper ? "  " : " ";
        }
        out += nameColour();
        out += format == StatFormat::Upper ? kUpper[i] : kMixed[i];
        out += format == StatFormat::Paren ? "(" : ": ";
        out += valueColour(stats[i]);
        appendNumber(out, stats[i]);
        if (format == StatFormat::Paren) {
            out += nameColour();
            out += ')';
        }
        out += reset;
    }
    return out;
}

Roller::Roller(std::uint32_t seed, DiceKind dice, std::vector<Stats> sequence)
    : engine_(seed), dice_(dice), sequence_(std::move(sequence)) {}

Stats Roller::next() {
    if (nextScripted_ < sequence_.size()) {
        return sequence_[nextScripted_++];
    }
    Stats stats{};
    for (int& value : stats) {
        value = rollStat();
    }
    return stats;
}

int Roller::rollStat() {
    if (dice_ == DiceKind::ThreeD6) {
        return rollDie() + rollDie() + rollDie();
    }
    return sumDropLowest({rollDie(), rollDie(), rollDie(), rollDie()});
}

int Roller::rollDie() {
    // Reject the top sliver of the 32-bit range so every face is equally likely.
    constexpr std::uint64_t kRange = std::uint64_t{1} << 32;
    constexpr std::uint64_t kLimit = kRange - kRange % 6;
    std::uint64_t r = 0;
    do {
        r = static_cast<std::uint64_t>(engine_()) & 0xffffffffu;
    } while (r >= kLimit);
    return static_cast<int>(r % 6) + 1;
}

}  // namespace quenlith::demo
