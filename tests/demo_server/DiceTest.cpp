#include <gtest/gtest.h>

#include <algorithm>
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

TEST(DiceTest, FormatsStatLines) {
    const FormatCase cases[] = {
        {"plain",
         StatFormat::Plain,
         {13, 9, 12, 15, 11, 10},
         "Str: 13 Int: 9 Wis: 12 Dex: 15 Con: 11 Cha: 10"},
        {"plain extremes",
         StatFormat::Plain,
         {3, 18, 3, 18, 3, 18},
         "Str: 3 Int: 18 Wis: 3 Dex: 18 Con: 3 Cha: 18"},
        {"upper",
         StatFormat::Upper,
         {13, 9, 12, 15, 11, 10},
         "STR: 13  INT: 9  WIS: 12  DEX: 15  CON: 11  CHA: 10"},
        {"paren",
         StatFormat::Paren,
         {13, 9, 12, 15, 11, 10},
         "Str(13) Int(9) Wis(12) Dex(15) Con(11) Cha(10)"},
        {"paren wide values",
         StatFormat::Paren,
         {0, 100, 7, 999, 1, 2},
         "Str(0) Int(100) Wis(7) Dex(999) Con(1) Cha(2)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatStats(c.stats, c.format), c.expected) << c.name;
    }
}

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
    EXPECT_EQ(parseColour("16"), Colour::Basic16);
    EXPECT_EQ(parseColour("256"), Colour::Xterm256);
    for (const char* bad : {"", "8", "88", "16 ", "true"})
        EXPECT_FALSE(parseColour(bad).has_value()) << bad;
}

TEST(DiceTest, ParsesFormatAndDiceNames) {
    EXPECT_EQ(parseFormat("plain"), StatFormat::Plain);
    EXPECT_EQ(parseFormat("upper"), StatFormat::Upper);
    EXPECT_EQ(parseFormat("paren"), StatFormat::Paren);
    EXPECT_EQ(parseDice("3d6"), DiceKind::ThreeD6);
    EXPECT_EQ(parseDice("4d6"), DiceKind::FourD6DropLowest);
    for (const char* bad : {"", "Plain", "upper ", "2d6", "4D6", "d6"}) {
        EXPECT_FALSE(parseFormat(bad).has_value()) << bad;
        EXPECT_FALSE(parseDice(bad).has_value()) << bad;
    }
}

TEST(DiceTest, DropLowestRemovesExactlyOneLowestDie) {
    struct Case {
        std::array<int, 4> dice;
        int expected;
    };
    const Case cases[] = {
        {{1, 2, 3, 4}, 9}, {{4, 3, 2, 1}, 9}, {{6, 6, 6, 6}, 18}, {{1, 1, 1, 1}, 3}, {{5, 1, 6, 1}, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sumDropLowest(c.dice), c.expected)
            << c.dice[0] << "," << c.dice[1] << "," << c.dice[2] << "," << c.dice[3];
    }
}

// Averages separate the dice kinds clearly: 3d6 is 10.5, 4d6 dropping the lowest about
// 12.24, while 4d6 without a drop would be 14 and dropping the highest about 8.8.
TEST(DiceTest, RollsStayInRangeWithExpectedAverage) {
    struct Case {
        const char* name;
        DiceKind dice;
        double minMean;
        double maxMean;
    };
    const Case cases[] = {
        {"3d6", DiceKind::ThreeD6, 10.3, 10.7},
        {"4d6 drop lowest", DiceKind::FourD6DropLowest, 12.0, 12.5},
    };
    for (const auto& c : cases) {
        Roller roller(12345, c.dice);
        constexpr int kRolls = 5000;
        std::vector<int> seen(19, 0);
        long long total = 0;
        for (int i = 0; i < kRolls; ++i) {
            for (int value : roller.next()) {
                ASSERT_GE(value, 3) << c.name;
                ASSERT_LE(value, 18) << c.name;
                ++seen[value];
                total += value;
            }
        }
        const double mean = static_cast<double>(total) / (kRolls * kStatCount);
        EXPECT_GT(mean, c.minMean) << c.name;
        EXPECT_LT(mean, c.maxMean) << c.name;
        EXPECT_GT(seen[3], 0) << c.name;
        EXPECT_GT(seen[18], 0) << c.name;
    }
}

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

TEST(DiceTest, ParsesSequences) {
    struct Case {
        const char* text;
        std::vector<Stats> expected;
    };
    const Case good[] = {
        {"13,9,12,15,11,10", {{13, 9, 12, 15, 11, 10}}},
        {"13,9,12,15,11,10;18,18,18,18,18,18", {{13, 9, 12, 15, 11, 10}, {18, 18, 18, 18, 18, 18}}},
        {" 3, 4 ,5,6,7,8 ; 9,10,11,12,13,14 ;", {{3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14}}},
        {"0,999,1,2,3,4", {{0, 999, 1, 2, 3, 4}}},
    };
    for (const auto& c : good) {
        const auto parsed = parseSequence(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
    const char* bad[] = {
        "",
        ";",
        "1,2,3,4,5",
        "1,2,3,4,5,6,7",
        "1,2,3,4,5,",
        "1,2,x,4,5,6",
        "1,2,-3,4,5,6",
        "1,2,1000,4,5,6",
        "1,2,3,4,5,6;;1,2,3,4,5,6",
        "1 2,3,4,5,6,7",
        "1,2,3,4,5,6;1,2",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(parseSequence(text).has_value()) << text;
    }
}

}  // namespace
