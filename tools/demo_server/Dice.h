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
enum class StatFormat { Plain, Upper, Paren };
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
std::string formatStats(const Stats& stats, StatFormat format, Colour colour = Colour::None);

// Hands out the scripted rolls first, then random ones. The die is derived from the raw
// mt19937 output rather than std::uniform_int_distribution so a seed gives the same rolls
// with every standard library.
class Roller {
public:
    Roller(std::uint32_t seed, DiceKind dice, std::vector<Stats> sequence = {});

    Stats next();
    int rollStat();
    int rollDie();

private:
    std::mt19937 engine_;
    DiceKind dice_;
    std::vector<Stats> sequence_;
    std::size_t nextScripted_ = 0;
};

}  // namespace quenlith::demo
