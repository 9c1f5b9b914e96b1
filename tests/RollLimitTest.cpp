// A server that limits the rerolls, end to end on the demo server: the last roll it allows waits for
// the player, from the entry's limit or from the server's own count, and no answer past it is sent.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "roll/RollSession.h"
#include "tests/support/CheckedGame.h"
#include "tests/support/DemoServer.h"
#include "tests/support/SpinUntil.h"
#include "tests/support/Window.h"
#include "ui/RollStatsDlg.h"
#include "ui/widgets/LogView.h"

namespace {

constexpr char kSixQuestion[] =
    "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth Keep these stats? (y/n)";

struct LimitRow {
    const char* name;
    std::vector<std::string> serverOptions;
    std::string entryTail;  // after the parse string
    int rerolls;            // the answers that reroll, sent before the last allowed roll
};

void PrintTo(const LimitRow& row, std::ostream* out) {
    *out << row.name;
}

const LimitRow kLimits[] = {
    {"limit_10_on_a_server_that_keeps_a_roll", {"--keep-after", "10", "--no-count"}, "\tn\ty\t10", 9},
    {"limit_51_on_a_server_that_hangs_up", {"--hang-up-after", "51", "--no-count"}, "\tn\ty\t51", 50},
    {"the_servers_count_with_no_limit_set", {"--hang-up-after", "20"}, "", 19},
    {"the_servers_count_below_the_limit_set", {"--keep-after", "8"}, "\tn\ty\t30", 7},
};

class RollLimitTest : public ::testing::TestWithParam<LimitRow> {};

std::string LogOf(CQuenlithDlg& dlg) {
    return dlg.m_editOutput->Text();
}

}  // namespace

TEST_P(RollLimitTest, TheLastAllowedRollWaitsForThePlayer) {
    const LimitRow& row = GetParam();
    const testsupport::TempFolder folder("quenlith-limit-");
    ASSERT_TRUE(folder.Made());
    const testsupport::InFolder in(folder);
    testsupport::AnswerEveryEffect();
    std::vector<std::string> options = {"--once", "--seed", "5"};
    options.insert(options.end(), row.serverOptions.begin(), row.serverOptions.end());
    DemoServer server(options);
    ASSERT_NE(server.Port(), 0);
    CQuenlithDlg dlg;
    ASSERT_TRUE(testsupport::OpenWindow(
        dlg, folder,
        "127.0.0.1\n" + std::to_string(server.Port()) + "\n" + kSixQuestion + row.entryTail + "\n",
        /*show=*/false));
    // Minimums no roll reaches.
    for (unsigned& wanted : dlg.m_nWanted)
        wanted = 19;
    dlg.m_bUseTotal = 0;
    dlg.m_bAutoAccept = 1;
    dlg.UpdateData(false);
    dlg.OnConnectButton();
    ASSERT_TRUE(SpinUntil([&] { return LogOf(dlg).find("known? ") != std::string::npos; })) << LogOf(dlg);
    dlg.m_strSendText = "Checker";
    dlg.UpdateData(false);
    dlg.OnSendButton();
    ASSERT_TRUE(SpinUntil([&] { return dlg.m_strStatus == "Last roll allowed: keep?"; }))
        << dlg.m_strStatus << "\n"
        << LogOf(dlg);

    std::string answers = "Checker\r\n";
    for (int i = 0; i < row.rerolls; ++i)
        answers += "n\r\n";
    EXPECT_EQ(dlg.m_nTotalRolls, unsigned(row.rerolls + 1));
    EXPECT_EQ(dlg.m_strRollsLeft, "0");
    EXPECT_TRUE(dlg.m_btnAccept->isEnabled());
    EXPECT_TRUE(dlg.m_bConnected);
    EXPECT_EQ(LogOf(dlg).find("Customize"), std::string::npos) << "the server kept no roll by itself";
    dlg.OnAcceptRoll();
    ASSERT_TRUE(server.WaitForTranscript(answers + "y\r\n")) << server.Transcript();
    EXPECT_EQ(server.Transcript(), answers + "y\r\n") << "no answer past the limit";
    dlg.OnDisconnectButton();
    testsupport::ForgetRecords();
}

INSTANTIATE_TEST_SUITE_P(Limits, RollLimitTest, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

// The statistics window gives the chance within the rolls left, and says when the minimums are out of
// reach for the limit.
TEST(RollLimitStatsTest, TheChanceWithinTheRollsLeft) {
    roll::RollStats stats;
    roll::RollForm form;
    form.m_bUseTotal = 0;
    for (int i = 0; i < roll::kStatCount; ++i)
        form.m_nWanted[i] = 0;
    form.m_nWanted[0] = 18;
    // One roll in four has Str 18.
    for (unsigned str : {18u, 3u, 10u, 12u}) {
        const unsigned roll[roll::kStatCount] = {str, 10, 10, 10, 10, 10};
        stats.Add(roll, 0);
    }
    const auto summary = [&](const char* left) {
        form.m_strRollsLeft = left;
        return CRollStatsDlg::Summary(stats, form);
    };
    EXPECT_EQ(summary("").find("left"), std::string::npos) << "no limit, no word of one";
    EXPECT_NE(summary("9").find("within the 9 rolls left: about 92.5%\n"), std::string::npos) << summary("9");
    EXPECT_NE(
        summary("2").find("within the 2 rolls left: about 43.8%; out of reach for this limit: lower the "
                          "minimums or keep the best"),
        std::string::npos)
        << summary("2");
    EXPECT_NE(summary("0").find("the roll shown is the last the server allows"), std::string::npos);
}

// With Best within the limit on, the window gives the least total kept for each number of rolls left,
// or says it keeps to the minimums until it has seen enough rolls.
TEST(RollLimitStatsTest, TheThresholdsOfBestWithinTheLimit) {
    roll::RollStats stats;
    roll::RollForm form;
    form.m_bBestWithin = 1;
    form.m_strRollsLeft = "2";
    // Totals of the five checked stats 15 and 50, alike.
    const unsigned low[roll::kStatCount] = {3, 3, 3, 3, 3, 3};
    const unsigned ten[roll::kStatCount] = {10, 10, 10, 10, 10, 10};
    for (unsigned i = 0; i + 1 < roll::RollSession::kRollsForBest; ++i)
        stats.Add(i % 2 ? low : ten, 0);
    EXPECT_NE(CRollStatsDlg::Summary(stats, form).find("Best within the limit: 299 of the 300 rolls"),
              std::string::npos);
    stats.Add(low, 0);
    // E[X] = 32.5, E[max(X, 32.5)] = 41.25, E[max(X, 41.25)] = 45.625.
    EXPECT_NE(
        CRollStatsDlg::Summary(stats, form)
            .find("keeps a total of at least 42 with 2 left, 33 with 1 left; expected total kept 45.6\n"),
        std::string::npos)
        << CRollStatsDlg::Summary(stats, form);
    form.m_bBestWithin = 0;
    EXPECT_EQ(CRollStatsDlg::Summary(stats, form).find("Best within"), std::string::npos);
}
