// Best within the limit over many games on the demo server's dice: the mean total kept comes near the
// plan's expectation, and above keeping the first roll that reaches the minimums, else the last.
#include <gtest/gtest.h>

#include <ostream>

#include "Dice.h"
#include "roll/BestWithin.h"

namespace {

constexpr int kChecked = 5;  // Str to Con, as the window checks them at first
constexpr unsigned kLimit = 10;

int Total(const quenlith::demo::Stats& stats) {
    int total = 0;
    for (int i = 0; i < kChecked; ++i)
        total += stats[static_cast<size_t>(i)];
    return total;
}

struct GamesCase {
    const char* name;
    quenlith::demo::DiceKind dice;
    int minimum;  // each checked stat's
};

void PrintTo(const GamesCase& c, std::ostream* out) {
    *out << c.name;
}

const GamesCase kGames[] = {
    {"3d6_minimums_out_of_reach", quenlith::demo::DiceKind::ThreeD6, 14},
    {"3d6_minimums_within_reach", quenlith::demo::DiceKind::ThreeD6, 10},
    {"4d6_drop_lowest", quenlith::demo::DiceKind::FourD6DropLowest, 13},
};

class BestWithinGamesTest : public ::testing::TestWithParam<GamesCase> {};

}  // namespace

TEST_P(BestWithinGamesTest, KeepsNearTheExpectationAndAboveTheMinimums) {
    const GamesCase& c = GetParam();
    // The totals as a game's statistics would have them after a long visit.
    quenlith::demo::Roller seen(7, c.dice);
    roll::Histogram totals;
    for (int i = 0; i < 100'000; ++i)
        ++totals[static_cast<unsigned>(Total(seen.next()))];
    const roll::BestPlan plan = roll::PlanBest(totals, kLimit - 1);

    quenlith::demo::Roller dice(20261218, c.dice);
    double best = 0, minimums = 0;
    const int games = 10'000;
    for (int game = 0; game < games; ++game) {
        bool bestKept = false, minimumKept = false;
        for (unsigned roll = 1; roll <= kLimit; ++roll) {
            const quenlith::demo::Stats stats = dice.next();
            const unsigned left = kLimit - roll;
            const int total = Total(stats);
            if (!bestKept && (left == 0 || unsigned(total) >= plan.threshold[left])) {
                best += total;
                bestKept = true;
            }
            bool reaches = true;
            for (int i = 0; i < kChecked; ++i)
                reaches = reaches && stats[static_cast<size_t>(i)] >= c.minimum;
            if (!minimumKept && (reaches || left == 0)) {
                minimums += total;
                minimumKept = true;
            }
        }
    }
    best /= games;
    minimums /= games;
    const double expected = plan.expected[kLimit - 1];
    EXPECT_NEAR(best, expected, expected * 0.01) << "minimums' strategy " << minimums;
    EXPECT_GT(best, minimums);
}

INSTANTIATE_TEST_SUITE_P(Games, BestWithinGamesTest, ::testing::ValuesIn(kGames),
                         [](const auto& info) { return std::string(info.param.name); });
