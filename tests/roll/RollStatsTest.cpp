// Roll statistics: counts per value, the chance of a qualifying roll estimated from them, the pace.
#include <gtest/gtest.h>

#include <cmath>

#include "roll/RollStats.h"

using namespace roll;

namespace {

// Feeds one roll of each value 3..18 for every stat, so that each stat's distribution is uniform.
RollStats UniformStats() {
    RollStats stats;
    for (unsigned v = 3; v <= 18; ++v) {
        const unsigned roll[kStatCount] = {v, v, v, v, v, v};
        stats.Add(roll, 0);
    }
    return stats;
}

// The exact chance, by counting every combination of five stats uniform on 3..18.
double ExactFiveStatChance(unsigned wantedEach, unsigned wantedTotal) {
    long long hits = 0, all = 0;
    for (unsigned a = 3; a <= 18; ++a)
        for (unsigned b = 3; b <= 18; ++b)
            for (unsigned c = 3; c <= 18; ++c)
                for (unsigned d = 3; d <= 18; ++d)
                    for (unsigned e = 3; e <= 18; ++e) {
                        ++all;
                        hits += a >= wantedEach && b >= wantedEach && c >= wantedEach && d >= wantedEach &&
                                e >= wantedEach && a + b + c + d + e >= wantedTotal;
                    }
    return static_cast<double>(hits) / static_cast<double>(all);
}

}  // namespace

TEST(RollStats, EstimateMatchesTheExactChanceForKnownDistributions) {
    const RollStats stats = UniformStats();
    RollForm form;  // Str..Con checked at 8 each, Total checked at 80, Other not
    EXPECT_NEAR(stats.EstimatedChance(form), ExactFiveStatChance(8, 80), 1e-12);
    form.m_nWantedTotal = 60;
    EXPECT_NEAR(stats.EstimatedChance(form), ExactFiveStatChance(8, 60), 1e-12);
    form.m_bUseTotal = 0;
    EXPECT_NEAR(stats.EstimatedChance(form), std::pow(11.0 / 16.0, 5), 1e-12) << "minimums alone";
    form.m_nWanted[0] = 19;
    EXPECT_EQ(stats.EstimatedChance(form), 0.0) << "a minimum no roll has reached";
}

TEST(RollStats, CountsValuesAndTheShareOfKeptRollsThatQualify) {
    RollStats stats = UniformStats();
    EXPECT_EQ(stats.Rolls(), 16u);
    EXPECT_EQ(stats.Counts(kStatStr).at(3), 1u);
    RollForm form;
    std::uint64_t basedOn = 0;
    // Only the rolls of all 16s, 17s and 18s reach 80 over five stats.
    EXPECT_DOUBLE_EQ(stats.ObservedShare(form, basedOn), 3.0 / 16.0);
    EXPECT_EQ(basedOn, 16u);
    EXPECT_EQ(stats.Totals(form).at(90), 1u) << "five 18s";
    stats.Clear();
    EXPECT_EQ(stats.Rolls(), 0u);
    EXPECT_EQ(stats.EstimatedChance(form), 0.0);
}

TEST(RollStats, PaceIsTheRateOfTheLastMinute) {
    RollStats stats;
    const unsigned roll[kStatCount] = {10, 10, 10, 10, 10, 10};
    for (int i = 0; i < 200; ++i)
        stats.Add(roll, 100.0 + i * 0.1);  // 10 a second for 20 s
    EXPECT_NEAR(stats.Pace(), 10.0, 0.6);
    for (int i = 0; i < 60; ++i)
        stats.Add(roll, 200.0 + i);  // then one a second
    EXPECT_NEAR(stats.Pace(), 1.0, 0.1) << "the earlier burst has left the minute";
}

struct SteadyRolling {
    const char* name;
    double start;  // seconds on the clock of the first roll
    double perSecond;
    double lasting;  // seconds
};

class PaceAfterRollingStops : public testing::TestWithParam<SteadyRolling> {};

// The pace is taken up to the last roll, so that the time shown to a qualifying roll does not grow while
// a roll is held or after the accept; rolling at a steady rate, it is that rate however the rolls fall
// on the clock's whole seconds.
TEST_P(PaceAfterRollingStops, StaysTheRollingRate) {
    const SteadyRolling& c = GetParam();
    RollStats stats;
    const unsigned roll[kStatCount] = {10, 10, 10, 10, 10, 10};
    const int rolls = static_cast<int>(c.perSecond * c.lasting);
    for (int i = 0; i < rolls; ++i)
        stats.Add(roll, c.start + i / c.perSecond);
    // Within 2%, and within one roll in the minute counted.
    EXPECT_NEAR(stats.Pace(), c.perSecond, c.perSecond * 0.02 + 1.0 / 60);
}

INSTANTIATE_TEST_SUITE_P(
    RollStats, PaceAfterRollingStops,
    testing::Values(SteadyRolling{"four_a_second_for_40_minutes", 5000.0, 4.0, 2400.0},
                    SteadyRolling{"four_a_second_off_the_whole_second", 5000.37, 4.0, 90.0},
                    SteadyRolling{"less_than_a_minute_of_rolling", 5000.0, 4.0, 20.0},
                    SteadyRolling{"a_slow_server_every_3_seconds", 5000.5, 1.0 / 3, 600.0},
                    SteadyRolling{"thousands_a_second", 5000.0, 5000.0, 65.0}),
    [](const testing::TestParamInfo<SteadyRolling>& info) { return info.param.name; });

TEST(RollsForChance, GeometricWaiting) {
    EXPECT_NEAR(RollsForChance(0.01, 0.5), std::log(0.5) / std::log(0.99), 1e-9);
    EXPECT_EQ(RollsForChance(0, 0.5), 0);
}

// The chance of a qualifying roll within the rolls a server still allows.
TEST(RollStats, ChanceWithinTheRollsLeft) {
    EXPECT_DOUBLE_EQ(ChanceWithin(0.5, 1), 0.5);
    EXPECT_DOUBLE_EQ(ChanceWithin(0.5, 3), 0.875);
    EXPECT_NEAR(ChanceWithin(1.0 / 300, 9), 1 - std::pow(1 - 1.0 / 300, 9), 1e-15);
    EXPECT_NEAR(ChanceWithin(1e-12, 10), 1e-11, 1e-20) << "a small chance is not rounded away";
    EXPECT_EQ(ChanceWithin(0, 10), 0);
    EXPECT_EQ(ChanceWithin(0.3, 0), 0);
    EXPECT_EQ(ChanceWithin(1, 2), 1);
}

// The statistics read back from their text are the ones saved: the counts whole, the newest rolls up
// to kSavedRolls; a text that does not read whole leaves none.
TEST(RollStats, SavedAndReadBack) {
    RollStats stats;
    for (unsigned i = 0; i < RollStats::kSavedRolls + 10; ++i) {
        const unsigned roll[kStatCount] = {3 + i % 16, 8, 9, 10, 11, i};
        stats.Add(roll, i);
    }
    RollStats read;
    ASSERT_TRUE(read.Load(stats.Save()));
    EXPECT_EQ(read.Rolls(), stats.Rolls());
    for (int stat = 1; stat <= kStatCount; ++stat)
        EXPECT_EQ(read.Counts(stat), stats.Counts(stat)) << stat;
    RollForm form;
    form.m_bUseStr = form.m_bUseInt = form.m_bUseWis = form.m_bUseDex = form.m_bUseCon = 0;
    form.m_bUseOther = 1;
    const Histogram totals = read.Totals(form);
    std::uint64_t kept = 0;
    for (const auto& [total, count] : totals)
        kept += count;
    EXPECT_EQ(kept, RollStats::kSavedRolls);
    EXPECT_EQ(totals.begin()->first, 10u) << "the oldest ten left out";
    EXPECT_DOUBLE_EQ(read.EstimatedChance(form), stats.EstimatedChance(form));
    EXPECT_EQ(read.Save(), RollStats(read).Save());

    const std::string good = stats.Save();
    for (const std::string& bad :
         {std::string(), std::string("rolls 3\n"), good + "count 7 3 1\n", good + "kept 1 2 3\n",
          good + "count 1 -3 1\n", good + "kept 1 2 3 4 5 99999999999\n", good + "other\n"}) {
        RollStats spoiled = stats;
        EXPECT_FALSE(spoiled.Load(bad)) << bad.substr(bad.size() > 40 ? bad.size() - 40 : 0);
        EXPECT_EQ(spoiled.Rolls(), 0u);
    }
}
