/*
 * Parses the dice, format and colour names and the scripted roll lists from the command line,
 * formats rolled stats as the text the server sends, and rolls them. parseSequence splits its text
 * at each ';' and hands every group to parseGroup, which needs exactly six comma-separated values
 * that parseValue accepts. formatStats and formatTenStats each build one string per roll, wrapping
 * names and values in ANSI codes when a colour is chosen. Roller hands out the scripted rolls in
 * order and then draws from its mt19937, rejecting raw values in rollDie and rollRange so that
 * each outcome is equally likely.
 */
#include "Dice.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

namespace quenlith::demo {

namespace {

// Scripted values may run from 0 to this cap, well above anything the dice give, so a sequence can
// also test odd values.
constexpr int kMaxScriptedValue = 999;

// A string of only spaces and tabs, or an empty one, gives an empty view, which the callers treat
// as a missing value.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// The whole trimmed text must be the number: " 12 " gives 12, "12x" fails because ptr stops before
// end, and "-1" parses but is refused by the range check, as is "1000".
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

// The comma test makes the count exact: with "1,2,3,4,5" the fifth value is reached with no comma
// left while i is only 4, and with "1,2,3,4,5,6,7" a comma is still there at the sixth, so both
// give nullopt.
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

// Sixteen characters hold any int with its sign, so to_chars cannot run out of room here.
void appendNumber(std::string& out, int value) {
    char buf[16];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, ptr);
}

}  // namespace

// Names are matched exactly and with case, so "3D6" is refused.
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
    if (name == "padded") {
        return StatFormat::Padded;
    }
    if (name == "ten") {
        return StatFormat::Ten;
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

// Groups are trimmed before parsing. "1,1,1,1,1,1;" gives one roll, since only an empty last group
// after at least one roll is skipped, while an empty text, a lone ";" or ";;" between groups fail
// in parseGroup.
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

// Sums the four dice and takes away the smallest: {3,5,2,6} gives 16 - 2 = 14.
int sumDropLowest(const std::array<int, 4>& dice) {
    int sum = 0;
    for (int d : dice) {
        sum += d;
    }
    return sum - *std::min_element(dice.begin(), dice.end());
}

// Builds the line from two small lambdas that return the escape code for a name and for a value,
// both empty without colour, so the uncoloured line is the same code path with empty strings.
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
            // Four bands for a value: up to 8, 9 to 12, 13 to 15, and 16 or more.
            return value <= 8    ? "\x1b[38;5;196m"
                   : value <= 12 ? "\x1b[38;5;214m"
                   : value <= 15 ? "\x1b[38;5;226m"
                                 : "\x1b[38;5;46m";
        }
        return "";
    };
    const std::string_view reset = colour == Colour::None ? "" : "\x1b[0m";
    std::string out;
    // Only a capacity hint; the string grows past it if needed.
    out.reserve(colour == Colour::None ? 64 : 256);
    // Padded leaves out the sixth stat, uses no colon and one space between stats, and gives
    // one-digit values a leading zero, so a Dex of 8 shows as "Dex 08".
    if (format == StatFormat::Padded) {
        for (int i = 0; i < kStatCount - 1; ++i) {
            out += i > 0 ? " " : "";
            out += nameColour();
            out += kMixed[i];
            out += ' ';
            out += valueColour(stats[i]);
            // Only 0 to 9 get the zero; the scripted range never goes below 0, and values of 10 or
            // more are already two digits.
            if (stats[i] >= 0 && stats[i] < 10) {
                out += '0';
            }
            appendNumber(out, stats[i]);
            out += reset;
        }
        return out;
    }
    // Ten has no one-line form, so a six-stat roll asked for in it is shown as Plain.
    if (format == StatFormat::Ten) {
        format = StatFormat::Plain;
    }
    for (int i = 0; i < kStatCount; ++i) {
        if (i > 0) {
            out += format == StatFormat::Upper ? "  " : " ";
        }
        out += nameColour();
        // Upper also separates stats by two spaces rather than one; Paren gives "Str(13)" and
        // colours the closing parenthesis like the name.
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

// Builds five rows from kNames and kShort taken two at a time, index line * 2 + side, each stat as
// name, short name, value and potential in parentheses, then a legend row.
std::string formatTenStats(const TenStats& roll, Colour colour, std::string_view lineEnd) {
    // Two to a line: the left names padded to 9 characters, the right ones to 15.
    static constexpr std::array<std::string_view, kTenStatCount> kNames = {
        "Strength",        "Constitution", "Quickness", "Agility",  "Memory",
        "Self Discipline", "Reasoning",    "Intuition", "Presence", "Empathy"};
    static constexpr std::array<std::string_view, kTenStatCount> kShort = {"ST", "CO", "QU", "AG", "ME",
                                                                           "SD", "RE", "IN", "PR", "EM"};
    const bool coloured = colour != Colour::None;
    const auto valueColour = [colour](int value) -> std::string_view {
        if (colour == Colour::Basic16) {
            return "\x1b[1;37m";
        }
        if (colour == Colour::Xterm256) {
            // Three bands here because the values run from 20 to 100: below 50, 50 to 89, and 90
            // or more.
            return value < 50 ? "\x1b[38;5;196m" : value < 90 ? "\x1b[38;5;226m" : "\x1b[38;5;46m";
        }
        return "";
    };
    // "%3d" right-aligns in three columns, so 95 becomes " 95" and 100 stays "100", keeping the
    // columns level.
    const auto threeWide = [](std::string& out, int value) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%3d", value);
        out += buf;
    };
    std::string out;
    out.reserve(coloured ? 1024 : 512);
    for (int line = 0; line < kTenStatCount / 2; ++line) {
        if (coloured) {
            out += "\x1b[7z";
        }
        out += "            ";
        for (int side = 0; side < 2; ++side) {
            const int i = line * 2 + side;
            if (side == 1) {
                out += "   ";
            }
            out += kNames[i];
            // Every left name is at most 9 characters and every right name at most 15, so the
            // count never goes below zero: "Constitution" (12) gets 3 spaces, "Self Discipline"
            // (15) gets none.
            out.append((side == 0 ? 9 : 15) - kNames[i].size(), ' ');
            out.append("(").append(kShort[i]).append("):");
            out += valueColour(roll.values[i]);
            threeWide(out, roll.values[i]);
            out += coloured ? "\x1b[0m" : "";
            out += '(';
            out += valueColour(roll.potentials[i]);
            threeWide(out, roll.potentials[i]);
            out += coloured ? "\x1b[0m" : "";
            out += ')';
        }
        out += lineEnd;
    }
    if (coloured) {
        out += "\x1b[7z";
    }
    out += "            Each stat shows its value now and, in parentheses, the most it can grow to.";
    out += lineEnd;
    return out;
}

Roller::Roller(std::uint32_t seed, DiceKind dice, std::vector<Stats> sequence)
    : engine_(seed), dice_(dice), sequence_(std::move(sequence)) {}

// Scripted rolls come out in order, once each, as nextScripted_ only ever grows; after the last
// one every roll comes from the dice.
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

// The potential is drawn from the value up to 100, so it is never below the value.
TenStats Roller::nextTen() {
    TenStats roll;
    for (int i = 0; i < kTenStatCount; ++i) {
        roll.values[i] = rollRange(20, 100);
        roll.potentials[i] = rollRange(roll.values[i], 100);
    }
    return roll;
}

// Needs lo <= hi. For lo = 20, hi = 100 the span is 81; 2^32 mod 81 is 49, so limit is 4294967247
// and the 49 raw values at or above it are drawn again, leaving each of the 81 results exactly
// 53024287 raw values.
int Roller::rollRange(int lo, int hi) {
    // As rollDie: the top sliver of the 32-bit range is rejected so that every value is equally likely.
    const auto span = static_cast<std::uint64_t>(hi - lo + 1);
    constexpr std::uint64_t kRange = std::uint64_t{1} << 32;
    const std::uint64_t limit = kRange - kRange % span;
    std::uint64_t r = 0;
    do {
        r = static_cast<std::uint64_t>(engine_()) & 0xffffffffu;
    } while (r >= limit);
    return lo + static_cast<int>(r % span);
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
    // 2^32 mod 6 is 4, so kLimit is 4294967292 and only the four highest raw values are drawn
    // again.
    constexpr std::uint64_t kLimit = kRange - kRange % 6;
    std::uint64_t r = 0;
    do {
        r = static_cast<std::uint64_t>(engine_()) & 0xffffffffu;
    } while (r >= kLimit);
    return static_cast<int>(r % 6) + 1;
}

}  // namespace quenlith::demo
