/*
 * Unit tests for the demo server's dice module, mostly gtest value-parameterised suites whose case
 * structs carry a label, inputs and the expected result. They cover stat-line formatting with and
 * without colour, the ten-stat layout and its value ranges, and parsing of format, colour, dice
 * and roll-sequence text. They also cover dropping the lowest of four dice, the means of the two
 * dice kinds, and how a Roller's seed and scripted rolls decide what next() returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "Dice.h"

using namespace quenlith::demo;

namespace {

struct FormatCase {
    const char* name;
    StatFormat format;
    Stats stats;
    const char* expected;
};

// gtest prints a failing parameter with this instead of its raw bytes, so a failure shows only the
// case name.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

// Plain separates stats with one blank and Upper with two; Paren puts no width on values, so 0 and
// 999 print as they are; Padded prints only the first five stats, each as two digits, so 8 becomes
// 08 and Cha is left out.
const FormatCase kFormats[] = {
    {"plain", StatFormat::Plain, {13, 9, 12, 15, 11, 10}, "Str: 13 Int: 9 Wis: 12 Dex: 15 Con: 11 Cha: 10"},
    {"plain_extremes",
     StatFormat::Plain,
     {3, 18, 3, 18, 3, 18},
     "Str: 3 Int: 18 Wis: 3 Dex: 18 Con: 3 Cha: 18"},
    {"upper",
     StatFormat::Upper,
     {13, 9, 12, 15, 11, 10},
     "STR: 13  INT: 9  WIS: 12  DEX: 15  CON: 11  CHA: 10"},
    {"paren", StatFormat::Paren, {13, 9, 12, 15, 11, 10}, "Str(13) Int(9) Wis(12) Dex(15) Con(11) Cha(10)"},
    {"paren_wide_values",
     StatFormat::Paren,
     {0, 100, 7, 999, 1, 2},
     "Str(0) Int(100) Wis(7) Dex(999) Con(1) Cha(2)"},
    {"padded_five_zero_padded",
     StatFormat::Padded,
     {14, 8, 11, 3, 15, 10},
     "Str 14 Int 08 Wis 11 Dex 03 Con 15"},
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, FormatsStatLines) {
    EXPECT_EQ(formatStats(GetParam().stats, GetParam().format), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// Basic16 uses one escape for each name and its brackets, another for the value, and resets after
// each stat, so the blank between stats is uncoloured; in the Xterm256 call 16 and 18 share one
// value escape and 9 and 12 another, so the value's colour goes by bands rather than one per
// value.
TEST(DiceTest, ColoursEachNameAndValue) {
    const Stats stats = {3, 9, 13, 16, 18, 12};
    EXPECT_EQ(formatStats(stats, StatFormat::Paren, Colour::Basic16),
              "\x1b[32mStr(\x1b[1;37m3\x1b[32m)\x1b[0m \x1b[32mInt(\x1b[1;37m9\x1b[32m)\x1b[0m "
              "\x1b[32mWis(\x1b[1;37m13\x1b[32m)\x1b[0m \x1b[32mDex(\x1b[1;37m16\x1b[32m)\x1b[0m "
              "\x1b[32mCon(\x1b[1;37m18\x1b[32m)\x1b[0m \x1b[32mCha(\x1b[1;37m12\x1b[32m)\x1b[0m");
    // From red for a poor value to green for a fine one.
    EXPECT_EQ(formatStats(stats, StatFormat::Upper, Colour::Xterm256),
              "\x1b[38;5;110mSTR: \x1b[38;5;196m3\x1b[0m  \x1b[38;5;110mINT: \x1b[38;5;214m9\x1b[0m  "
              "\x1b[38;5;110mWIS: \x1b[38;5;226m13\x1b[0m  \x1b[38;5;110mDEX: \x1b[38;5;46m16\x1b[0m  "
              "\x1b[38;5;110mCON: \x1b[38;5;46m18\x1b[0m  \x1b[38;5;110mCHA: \x1b[38;5;214m12\x1b[0m");
    // Only the exact texts 16 and 256 parse; an empty text, other numbers, a trailing blank or a
    // word give no value.
    EXPECT_EQ(parseColour("16"), Colour::Basic16);
    EXPECT_EQ(parseColour("256"), Colour::Xterm256);
    for (const char* bad : {"", "8", "88", "16 ", "true"})
        EXPECT_FALSE(parseColour(bad).has_value()) << bad;
}

// The ten stats over five lines, three wide: a value of 100 closes the gap before it.
TEST(DiceTest, TenStatsOverFiveLines) {
    // Values come first, then potentials, in reading order across each line: Strength 32,
    // Constitution 22, Quickness 20 and so on. Figures are right-aligned three wide, labels are
    // padded to the widest in their column, and a legend line closes the text, six lines in all,
    // each ended by the line end passed in.
    const TenStats roll{{32, 22, 20, 21, 67, 100, 45, 58, 23, 80}, {95, 92, 30, 50, 88, 100, 71, 60, 97, 99}};
    EXPECT_EQ(formatTenStats(roll, Colour::None, "\r\n"),
              "            Strength (ST): 32( 95)   Constitution   (CO): 22( 92)\r\n"
              "            Quickness(QU): 20( 30)   Agility        (AG): 21( 50)\r\n"
              "            Memory   (ME): 67( 88)   Self Discipline(SD):100(100)\r\n"
              "            Reasoning(RE): 45( 71)   Intuition      (IN): 58( 60)\r\n"
              "            Presence (PR): 23( 97)   Empathy        (EM): 80( 99)\r\n"
              "            Each stat shows its value now and, in parentheses, the most it can grow to.\r\n");
    // With colour, every line gets the same leading escape and each figure, its padding included,
    // its own escape and reset, while labels stay uncoloured.
    const std::string coloured = formatTenStats(roll, Colour::Basic16, "\n");
    EXPECT_EQ(coloured.substr(0, coloured.find('\n') + 1),
              "\x1b[7z            Strength (ST):\x1b[1;37m 32\x1b[0m(\x1b[1;37m 95\x1b[0m)   "
              "Constitution   (CO):\x1b[1;37m 22\x1b[0m(\x1b[1;37m 92\x1b[0m)\n");
    // Steps from one line start to the next; the loop ends when the last '\n' puts at on size(),
    // so the count of six holds only if every line, the legend included, ends in '\n'.
    std::size_t lines = 0;
    for (std::size_t at = 0; at < coloured.size(); at = coloured.find('\n', at) + 1, ++lines)
        EXPECT_EQ(coloured.compare(at, 4, "\x1b[7z"), 0) << "line " << lines;
    EXPECT_EQ(lines, 6u);
}

// Over 2000 ten-stat rolls each value stays from 20 up to its potential, each potential stays at
// most 100, and both 20 and 100 must turn up as values.
TEST(DiceTest, TenStatRollsStayWithinTheirRange) {
    Roller roller(11, DiceKind::ThreeD6);
    bool hundred = false, twenty = false;
    for (int i = 0; i < 2000; ++i) {
        const TenStats roll = roller.nextTen();
        for (int s = 0; s < kTenStatCount; ++s) {
            ASSERT_GE(roll.values[s], 20);
            ASSERT_LE(roll.potentials[s], 100);
            ASSERT_LE(roll.values[s], roll.potentials[s]);
            hundred = hundred || roll.values[s] == 100;
            twenty = twenty || roll.values[s] == 20;
        }
    }
    EXPECT_TRUE(hundred && twenty) << "both ends come up";
}

TEST(DiceTest, ParsesFormatAndDiceNames) {
    EXPECT_EQ(parseFormat("plain"), StatFormat::Plain);
    EXPECT_EQ(parseFormat("upper"), StatFormat::Upper);
    EXPECT_EQ(parseFormat("paren"), StatFormat::Paren);
    EXPECT_EQ(parseFormat("padded"), StatFormat::Padded);
    EXPECT_EQ(parseFormat("ten"), StatFormat::Ten);
    EXPECT_EQ(parseDice("3d6"), DiceKind::ThreeD6);
    EXPECT_EQ(parseDice("4d6"), DiceKind::FourD6DropLowest);
}

struct BadName {
    const char* name;
    const char* text;
};

void PrintTo(const BadName& c, std::ostream* out) {
    *out << c.name;
}

class BadNameTest : public ::testing::TestWithParam<BadName> {};

// Matching is exact and case-sensitive with no trimming, so Plain, upper with a trailing blank,
// 4D6 and d6 are refused by both parsers.
TEST_P(BadNameTest, IsNeitherAFormatNorDice) {
    EXPECT_FALSE(parseFormat(GetParam().text).has_value());
    EXPECT_FALSE(parseDice(GetParam().text).has_value());
}

INSTANTIATE_TEST_SUITE_P(Names, BadNameTest,
                         ::testing::Values(BadName{"empty", ""}, BadName{"capital_first_letter", "Plain"},
                                           BadName{"trailing_blank", "upper "}, BadName{"two_dice", "2d6"},
                                           BadName{"capital_D", "4D6"}, BadName{"no_count", "d6"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DropCase {
    const char* name;
    std::array<int, 4> dice;
    int expected;
};

void PrintTo(const DropCase& c, std::ostream* out) {
    *out << c.name;
}

class DropLowestTest : public ::testing::TestWithParam<DropCase> {};

// Only one die is removed even when two share the lowest value: {5, 1, 6, 1} sums to 13 and loses
// a single 1, giving 12; all ones give 3.
TEST_P(DropLowestTest, RemovesExactlyOneLowestDie) {
    EXPECT_EQ(sumDropLowest(GetParam().dice), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Dice, DropLowestTest,
                         ::testing::Values(DropCase{"rising", {1, 2, 3, 4}, 9},
                                           DropCase{"falling", {4, 3, 2, 1}, 9},
                                           DropCase{"all_sixes", {6, 6, 6, 6}, 18},
                                           DropCase{"all_ones", {1, 1, 1, 1}, 3},
                                           DropCase{"two_lowest_alike", {5, 1, 6, 1}, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AverageCase {
    const char* name;
    DiceKind dice;
    double minMean;
    double maxMean;
};

void PrintTo(const AverageCase& c, std::ostream* out) {
    *out << c.name;
}

class AverageTest : public ::testing::TestWithParam<AverageCase> {};

// Averages separate the dice kinds clearly: 3d6 is 10.5, 4d6 dropping the lowest about
// 12.24, while 4d6 without a drop would be 14 and dropping the highest about 8.8.
TEST_P(AverageTest, RollsStayInRangeWithExpectedAverage) {
    const AverageCase& c = GetParam();
    Roller roller(12345, c.dice);
    constexpr int kRolls = 5000;
    // Nineteen slots, so each value from 3 to 18 indexes its own counter directly.
    std::vector<int> seen(19, 0);
    long long total = 0;
    for (int i = 0; i < kRolls; ++i) {
        for (int value : roller.next()) {
            ASSERT_GE(value, 3);
            ASSERT_LE(value, 18);
            ++seen[value];
            total += value;
        }
    }
    // Every stat of every roll counts, so the mean divides by rolls times kStatCount, the stats
    // per roll.
    const double mean = static_cast<double>(total) / (kRolls * kStatCount);
    EXPECT_GT(mean, c.minMean);
    EXPECT_LT(mean, c.maxMean);
    EXPECT_GT(seen[3], 0);
    EXPECT_GT(seen[18], 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AverageTest,
                         ::testing::Values(AverageCase{"three_d6", DiceKind::ThreeD6, 10.3, 10.7},
                                           AverageCase{"four_d6_drop_lowest", DiceKind::FourD6DropLowest,
                                                       12.0, 12.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DiceTest, SeedRepeatsRolls) {
    Roller a(99, DiceKind::ThreeD6);
    Roller b(99, DiceKind::ThreeD6);
    Roller other(100, DiceKind::ThreeD6);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        const Stats fromA = a.next();
        ASSERT_EQ(fromA, b.next());
        differs = differs || fromA != other.next();
    }
    EXPECT_TRUE(differs);
}

// Scripted rolls come out first in the order given; after them the roller goes on exactly as an
// unscripted roller with the same seed starts, so the script uses no draws from the seed.
TEST(DiceTest, ScriptedRollsComeFirstThenRandomFromTheSeed) {
    const Stats first = {13, 9, 12, 15, 11, 10};
    const Stats second = {18, 18, 18, 18, 18, 18};
    Roller scripted(7, DiceKind::ThreeD6, {first, second});
    Roller unscripted(7, DiceKind::ThreeD6);
    EXPECT_EQ(scripted.next(), first);
    EXPECT_EQ(scripted.next(), second);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(scripted.next(), unscripted.next());
    }
}

struct SequenceCase {
    const char* name;
    const char* text;
    std::vector<Stats> expected;
};

void PrintTo(const SequenceCase& c, std::ostream* out) {
    *out << c.name;
}

// Blanks around numbers and one trailing semicolon are allowed, and any value of one to three
// digits is taken, 0 and 999 included, with no check against the dice's 3 to 18.
const SequenceCase kSequences[] = {
    {"one_roll", "13,9,12,15,11,10", {{13, 9, 12, 15, 11, 10}}},
    {"two_rolls", "13,9,12,15,11,10;18,18,18,18,18,18", {{13, 9, 12, 15, 11, 10}, {18, 18, 18, 18, 18, 18}}},
    {"blanks_and_a_final_semicolon",
     " 3, 4 ,5,6,7,8 ; 9,10,11,12,13,14 ;",
     {{3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14}}},
    {"zero_and_three_digits", "0,999,1,2,3,4", {{0, 999, 1, 2, 3, 4}}},
};

class SequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(SequenceTest, ParsesIntoRolls) {
    const auto parsed = parseSequence(GetParam().text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sequences, SequenceTest, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

// Each roll needs exactly six comma-separated values of one to three digits; a sign, a letter, a
// blank in place of a comma or an empty roll between two semicolons fails the whole text, even
// after a good roll.
const BadName kBadSequences[] = {
    {"empty", ""},
    {"only_a_semicolon", ";"},
    {"five_stats", "1,2,3,4,5"},
    {"seven_stats", "1,2,3,4,5,6,7"},
    {"trailing_comma", "1,2,3,4,5,"},
    {"a_letter", "1,2,x,4,5,6"},
    {"a_negative_stat", "1,2,-3,4,5,6"},
    {"four_digits", "1,2,1000,4,5,6"},
    {"empty_roll_between_two", "1,2,3,4,5,6;;1,2,3,4,5,6"},
    {"blank_in_place_of_a_comma", "1 2,3,4,5,6,7"},
    {"short_second_roll", "1,2,3,4,5,6;1,2"},
};

class BadSequenceTest : public ::testing::TestWithParam<BadName> {};

TEST_P(BadSequenceTest, IsRejected) {
    EXPECT_FALSE(parseSequence(GetParam().text).has_value());
}

INSTANTIATE_TEST_SUITE_P(Sequences, BadSequenceTest, ::testing::ValuesIn(kBadSequences),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
