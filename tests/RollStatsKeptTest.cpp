// The roll statistics of each game kept across runs: a new window connecting to the same server and
// port starts from what the last one saw, another game starts empty, and a Clear is kept too; and Best
// within the limit, kept by game as well.
#include <string>

#include <gtest/gtest.h>

#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"
#include "ui/RollStatsDlg.h"

namespace {

constexpr char kLow[] = "Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n";
constexpr char kMid[] = "Str: 10 Int: 11 Wis: 12 Dex: 13 Con: 14 Cha: 15\r\n";

class RollStatsKeptTest : public DialogTest {
protected:
    // Connects a new window to `peer`, as a new run of the program would.
    roll::RollStats& Run(Peer& peer) {
        Open();
        ConnectTo(peer);
        return dlg->m_session.Stats();
    }
};

}  // namespace

TEST_F(RollStatsKeptTest, AGamesStatisticsStartFromTheLastRun) {
    Peer game;
    roll::RollStats* stats = &Run(game);
    for (const char* roll : {kLow, kMid, kLow}) {
        ASSERT_TRUE(game.Write(roll));
        ASSERT_EQ(game.Read(3), "n\r\n");
    }
    ASSERT_EQ(stats->Rolls(), 3u);

    stats = &Run(game);
    EXPECT_EQ(stats->Rolls(), 3u) << "the second run starts from the first";
    EXPECT_EQ(stats->Counts(roll::kStatStr), (roll::Histogram{{3, 2}, {10, 1}}));
    EXPECT_EQ(stats->Totals(static_cast<const roll::RollForm&>(*dlg)).size(), 2u)
        << "the rolls too, for the totals";
    ASSERT_TRUE(game.Write(kMid));
    ASSERT_EQ(game.Read(3), "n\r\n");

    Peer other;
    stats = &Run(other);
    EXPECT_EQ(stats->Rolls(), 0u) << "another port is another game";

    stats = &Run(game);
    EXPECT_EQ(stats->Rolls(), 4u);
    dlg->ShowRollStats();
    dlg->m_pStatsDlg->OnClear();
    stats = &Run(game);
    EXPECT_EQ(stats->Rolls(), 0u) << "a Clear forgets what was kept";
}

// Best within the limit is kept for the game it was set for.
TEST_F(RollStatsKeptTest, BestWithinTheLimitIsKeptForItsGame) {
    Peer game, other;
    Run(game);
    EXPECT_EQ(dlg->m_bBestWithin, 0) << "off at first";
    dlg->SetBestWithin(true);
    Run(other);
    EXPECT_EQ(dlg->m_bBestWithin, 0);
    Run(game);
    EXPECT_EQ(dlg->m_bBestWithin, 1);
    dlg->SetBestWithin(false);
    Run(game);
    EXPECT_EQ(dlg->m_bBestWithin, 0);
}
