// Judging a recognised roll, and the answers it leads to.
#include "link/RollerSock.h"
#include "platform/Seams.h"
#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"

namespace {

struct RollCase {
    const char* name;
    UINT current[kStatCount];
    // Check boxes Str, Int, Wis, Dex, Con, Other, Total; -1 leaves the default.
    int use[7];
    UINT wantedTotal;
    bool qualifies;
    UINT total;
};

constexpr int D = -1;

const RollCase kRolls[] = {
    {"default form, every stat 16", {16, 16, 16, 16, 16, 3}, {D, D, D, D, D, D, D}, 80, true, 80},
    {"default form, total one short", {16, 16, 16, 16, 15, 18}, {D, D, D, D, D, D, D}, 80, false, 79},
    {"one checked stat below its minimum", {7, 18, 18, 18, 18, 18}, {D, D, D, D, D, D, D}, 80, false, 79},
    {"unchecked stat neither counts nor is tested",
     {3, 18, 18, 18, 18, 3},
     {0, D, D, D, D, D, D},
     70,
     true,
     72},
    {"Other checked counts toward the total", {16, 16, 16, 16, 16, 3}, {D, D, D, D, D, 1, D}, 83, false, 83},
    {"Total unchecked: only the minimums", {8, 8, 8, 8, 8, 0}, {D, D, D, D, D, D, 0}, 80, true, 40},
    {"no stat checked, total wanted 0", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 1}, 0, true, 0},
    {"no stat checked, total wanted 1", {18, 18, 18, 18, 18, 18}, {0, 0, 0, 0, 0, 0, 1}, 1, false, 0},
    {"no box checked at all", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0}, 80, true, 0},
    {"total wraps around", {4294967295u, 10, 8, 8, 8, 0}, {D, D, D, D, D, D, 0}, 80, true, 33},
};

class RollTest : public DialogTest {
protected:
    void Apply(const RollCase& c) {
        for (int i = 0; i < 7; ++i)
            if (c.use[i] != D)
                SetChecked(i < 6 ? IDC_USE_STR + i : IDC_USE_TOTAL, c.use[i] != 0);
        SetText(IDC_WANT_TOTAL, std::to_string(c.wantedTotal).c_str());
        for (int i = 0; i < kStatCount; ++i)
            SetText(IDC_CUR_STR + i, std::to_string(c.current[i]).c_str());
    }
};

}  // namespace

TEST_F(RollTest, JudgesRollsAgainstTheWantedValues) {
    for (const RollCase& c : kRolls) {
        Open();
        Apply(c);
        dlg->EvaluateRoll();
        EXPECT_EQ(dlg->m_nTotalRolls, 1u) << c.name;
        EXPECT_EQ(Text(IDC_CUR_TOTAL), std::to_string(c.total)) << c.name;
        EXPECT_EQ(Text(IDC_STATUS), c.qualifies ? "Keep roll?" : "Rolling...") << c.name;
        EXPECT_EQ(Enabled(IDC_ACCEPT), c.qualifies) << c.name;
        EXPECT_EQ(Enabled(IDC_DISCARD), c.qualifies) << c.name;
        EXPECT_EQ(seams::TakeSounds(),
                  c.qualifies ? std::vector<std::string>{"gong.wav|20001"} : std::vector<std::string>{})
            << c.name;
        for (int i = 0; i < kStatCount; ++i)
            EXPECT_EQ(dlg->m_nMax[i], c.current[i]) << c.name << ": every maximum is kept, checked or not";
    }
}

TEST_F(RollTest, CountersAndMaximaOnlyGrow) {
    Open();
    const UINT rolls[][kStatCount] = {{10, 11, 12, 13, 14, 15}, {3, 18, 3, 3, 3, 3}, {9, 9, 9, 9, 9, 9}};
    for (const auto& r : rolls) {
        for (int i = 0; i < kStatCount; ++i)
            SetText(IDC_CUR_STR + i, std::to_string(r[i]).c_str());
        dlg->EvaluateRoll();
    }
    EXPECT_EQ(Text(IDC_TOTAL_ROLLS), "3");
    const char* best[] = {"10", "18", "12", "13", "14", "15"};
    for (int i = 0; i < kStatCount; ++i)
        EXPECT_EQ(Text(IDC_MAX_STR + i), best[i]);
    EXPECT_EQ(Text(IDC_MAX_TOTAL), "60");
    EXPECT_EQ(Text(IDC_CUR_TOTAL), "45");
}

TEST_F(RollTest, AnswersOnTheWire) {
    Peer peer;
    Open();
    ConnectTo(peer);
    const RollCase low = kRolls[1], high = kRolls[0];

    Apply(low);
    dlg->EvaluateRoll();
    EXPECT_EQ(peer.Read(3), "n\r\n");

    // Held for the user: nothing is sent until a click.
    Apply(high);
    dlg->EvaluateRoll();
    EXPECT_EQ(Text(IDC_STATUS), "Keep roll?");
    Click(IDC_DISCARD);
    EXPECT_EQ(peer.Read(3), "n\r\n");
    EXPECT_FALSE(Enabled(IDC_ACCEPT));
    EXPECT_FALSE(Enabled(IDC_DISCARD));
    EXPECT_EQ(Text(IDC_STATUS), "Keep roll?") << "Discard leaves the status until the next roll";

    Apply(high);
    dlg->EvaluateRoll();
    Click(IDC_ACCEPT);
    EXPECT_EQ(peer.Read(3), "y\r\n");
    EXPECT_EQ(Text(IDC_STATUS), "Roll accepted");
    EXPECT_FALSE(Enabled(IDC_ACCEPT));

    // Auto accept answers at once, sounds the gong and leaves both buttons enabled.
    SetChecked(IDC_AUTO_ACCEPT, true);
    seams::TakeSounds();
    Apply(high);
    dlg->EvaluateRoll();
    EXPECT_EQ(peer.Read(3), "y\r\n");
    EXPECT_EQ(Text(IDC_STATUS), "Roll accepted");
    EXPECT_TRUE(Enabled(IDC_ACCEPT));
    EXPECT_TRUE(Enabled(IDC_DISCARD));
    EXPECT_EQ(seams::TakeSounds(), std::vector<std::string>{"gong.wav|20001"});
    Click(IDC_ACCEPT);
    EXPECT_EQ(peer.Read(3), "y\r\n") << "a later click accepts again";

    dlg->m_pSocket->Close();
    EXPECT_EQ(peer.ReadToEnd(), "") << "each answer is exactly three bytes";
}
