// Best within the limit: the plan worked out backwards against a case done by hand, and the session that
// keeps a roll reaching the plan's threshold.
#include <gtest/gtest.h>

#include <string>

#include "roll/BestWithin.h"
#include "tests/roll/SessionFixture.h"

using namespace sessiontest;

// Totals 1, 2 and 3, equally likely. The last roll is kept: 2 expected. With one roll after it, keep a
// total of at least 2: E[max(X, 2)] = 7/3. With two after it (three rolls left), keep at least
// ceil(7/3) = 3: E[max(X, 7/3)] = 23/9.
TEST(BestWithin, ThreeRollsLeftByHand) {
    const BestPlan plan = PlanBest({{1, 1}, {2, 1}, {3, 1}}, 2);
    ASSERT_EQ(plan.expected.size(), 3u);
    EXPECT_DOUBLE_EQ(plan.expected[0], 2.0);
    EXPECT_DOUBLE_EQ(plan.expected[1], 7.0 / 3);
    EXPECT_DOUBLE_EQ(plan.expected[2], 23.0 / 9);
    EXPECT_EQ(plan.threshold, (std::vector<unsigned>{0, 2, 3}));
    // Uneven counts: a total equal to what going on brings is kept.
    EXPECT_EQ(PlanBest({{2, 1}, {4, 1}}, 1).threshold, (std::vector<unsigned>{0, 3}));
    EXPECT_EQ(PlanBest({{1, 1}, {3, 1}}, 1).threshold, (std::vector<unsigned>{0, 2}));
    EXPECT_TRUE(PlanBest({}, 3).expected.empty());
}

// With the option on and enough rolls seen, a roll under the minimums whose total reaches the threshold
// for the rolls left is held as a qualifying one; with too few rolls seen, only the minimums count.
TEST_F(SessionTest, BestWithinTheLimitKeepsARollReachingTheThreshold) {
    const std::string mid = "Str: 10 Int: 10 Wis: 10 Dex: 10 Con: 10 Cha: 10\r\n";
    const std::string good = "Str: 15 Int: 15 Wis: 15 Dex: 15 Con: 15 Cha: 15\r\n";
    form.m_strParse = std::string(kSix) + "\tn\ty\t4";
    form.m_bBestWithin = 1;
    form.m_bUseTotal = 0;
    for (unsigned& wanted : form.m_nWanted)
        wanted = 18;
    session.BeginConnection();
    Deliver(good);
    EXPECT_FALSE(session.RollHeld()) << "no totals known yet: the minimums alone";
    // Totals of the five checked stats: 15 and 50 alike.
    for (unsigned i = 0; i < RollSession::kRollsForBest; ++i) {
        const unsigned low[kStatCount] = {3, 3, 3, 3, 3, 3};
        const unsigned ten[kStatCount] = {10, 10, 10, 10, 10, 10};
        session.Stats().Add(i % 2 ? low : ten, 0);
    }
    Deliver(mid);
    // Two rolls left after it: keep at least ceil(E[max(X, E[X])]) = 42.
    EXPECT_TRUE(session.RollHeld()) << "50 reaches what going on would bring";
    EXPECT_EQ(form.m_strStatus, "Keep roll?");
    EXPECT_NE(Calls(owner.calls).find("[announce Best within the limit: Str 10"), std::string::npos);
    session.DiscardRoll();
    Deliver(kLow);
    EXPECT_FALSE(session.RollHeld()) << "15 does not, with a roll left after it";
    EXPECT_EQ(owner.sent, "n\r\nn\r\nn\r\n");
}
