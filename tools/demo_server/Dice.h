#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quenlith::demo {

inline constexpr int kStatCount = 6;
// Str, Int, Wis, Dex, Con, Cha, in the order the stat line shows them.
using Stats = std::array<int, kStatCount>;

enum class DiceKind { ThreeD6, FourD6DropLowest };
// Plain, Upper and Paren show six stats on one line; Padded five on one line, zero-padded and without
// colons; Ten shows ten stats with their potentials over five lines.
enum class StatFormat { Plain, Upper, Paren, Padded, Ten };
inline constexpr int kTenStatCount = 10;

// A roll of the ten-stat format: each stat's value and its potential (the value at most), 20 to 100.
struct TenStats {
    std::array<int, kTenStatCount> values{};
    std::array<int, kTenStatCount> potentials{};
};
// ANSI colour codes in the server's text: none, the 16 basic colours, or xterm's 256.
enum class Colour { None, Basic16, Xterm256 };

std::optional<DiceKind> parseDice(std::string_view name);
std::optional<StatFormat> parseFormat(std::string_view name);
// "16" or "256".
std::optional<Colour> parseColour(std::string_view name);

// "13,9,12,15,11,10;18,18,18,18,18,18": six values per roll, rolls separated by ';'.
std::optional<std::vector<Stats>> parseSequence(std::string_view text);

int sumDropLowest(const std::array<int, 4>& dice);

// The stat line; with colour, each name and each value in a colour of its own (in 256 colours the value's
// colour goes from red for a poor one to green for a fine one), every stat followed by a reset.
// Padded shows the first five of the six stats. Ten is not a one-line format: this gives Plain for it.
std::string formatStats(const Stats& stats, StatFormat format, Colour colour = Colour::None);

// The ten-stat roll: five lines of two stats each, "Strength (ST): 32( 95)", values printed three wide,
// then a legend line, each line ended with `lineEnd`. With colour, every line begins with the private
// mode code ESC[7z and the codes sit between each number and the parenthesis after it.
std::string formatTenStats(const TenStats& roll, Colour colour, std::string_view lineEnd);

// Hands out the scripted rolls first, then random ones. The die is derived from the raw
// mt19937 output rather than std::uniform_int_distribution so a seed gives the same rolls
// with every standard library.
class Roller {
public:
    Roller(std::uint32_t seed, DiceKind dice, std::vector<Stats> sequence = {});

    Stats next();
    // A ten-stat roll, always from the dice (the scripted rolls are six-stat ones).
    TenStats nextTen();
    int rollStat();
    int rollDie();
    // Uniform in lo..hi.
    int rollRange(int lo, int hi);

private:
    std::mt19937 engine_;
    DiceKind dice_;
    std::vector<Stats> sequence_;
    std::size_t nextScripted_ = 0;
};

}  // namespace quenlith::demo
