// Judging a recognised roll, and the answers it leads to.
#include <ostream>

#include "link/RollerSock.h"
#include "sys/Seams.h"
#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"

namespace {

// One row of the judging table: the six stat values entered, the seven check boxes, the wanted
// total, and the outcome expected (whether the roll qualifies and the total shown).
struct RollCase {
    const char* name;
    unsigned current[kStatCount];
    // Check boxes Str, Int, Wis, Dex, Con, Other, Total; -1 leaves the default.
    int use[7];
    unsigned wantedTotal;
    bool qualifies;
    unsigned total;
};

void PrintTo(const RollCase& c, std::ostream* out) {
    *out << c.name;
}

// Marks a check box that Apply leaves alone, so the form's default state for that box is used.
constexpr int D = -1;

const RollCase kRolls[] = {
    {"default_form_every_stat_16", {16, 16, 16, 16, 16, 3}, {D, D, D, D, D, D, D}, 80, true, 80},
    {"default_form_total_one_short", {16, 16, 16, 16, 15, 18}, {D, D, D, D, D, D, D}, 80, false, 79},
    {"one_checked_stat_below_its_minimum", {7, 18, 18, 18, 18, 18}, {D, D, D, D, D, D, D}, 80, false, 79},
    {"unchecked_stat_neither_counts_nor_is_tested",
     {3, 18, 18, 18, 18, 3},
     {0, D, D, D, D, D, D},
     70,
     true,
     72},
    {"Other_checked_counts_toward_the_total", {16, 16, 16, 16, 16, 3}, {D, D, D, D, D, 1, D}, 83, false, 83},
    {"Total_unchecked_only_the_minimums", {8, 8, 8, 8, 8, 0}, {D, D, D, D, D, D, 0}, 80, true, 40},
    {"no_stat_checked_total_wanted_0", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 1}, 0, true, 0},
    {"no_stat_checked_total_wanted_1", {18, 18, 18, 18, 18, 18}, {0, 0, 0, 0, 0, 0, 1}, 1, false, 0},
    {"no_box_checked_at_all", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0}, 80, true, 0},
    {"total_wraps_around", {4294967295u, 10, 8, 8, 8, 0}, {D, D, D, D, D, D, 0}, 80, true, 33},
};

class RollTest : public DialogTest {
protected:
    void Apply(const RollCase& c) {
        // Indexes 0 to 5 map onto consecutive control ids from IDC_USE_STR, and index 6 maps to
        // IDC_USE_TOTAL.
        for (int i = 0; i < 7; ++i)
            if (c.use[i] != D)
                SetChecked(i < 6 ? IDC_USE_STR + i : IDC_USE_TOTAL, c.use[i] != 0);
        // The wanted total is written for every row, including rows where Total is unchecked and
        // it has no effect.
        SetText(IDC_WANT_TOTAL, std::to_string(c.wantedTotal).c_str());
        for (int i = 0; i < kStatCount; ++i)
            SetText(IDC_CUR_STR + i, std::to_string(c.current[i]).c_str());
    }
};

class EvaluateRollTest : public RollTest, public ::testing::WithParamInterface<RollCase> {};

}  // namespace

TEST_P(EvaluateRollTest, JudgesRollsAgainstTheWantedValues) {
    const RollCase& c = GetParam();
    Open();
    Apply(c);
    dlg->EvaluateRoll();
    // A roll is counted once whether or not it qualifies.
    EXPECT_EQ(dlg->m_nTotalRolls, 1u);
    EXPECT_EQ(Text(IDC_CUR_TOTAL), std::to_string(c.total));
    EXPECT_EQ(Text(IDC_STATUS), c.qualifies ? "Keep roll?" : "Rolling...");
    EXPECT_EQ(Enabled(IDC_ACCEPT), c.qualifies);
    EXPECT_EQ(Enabled(IDC_DISCARD), c.qualifies);
    // TakeSounds clears what it returns, so only this evaluation's sounds are compared; only a
    // qualifying roll sounds the gong.
    EXPECT_EQ(sys::seams::TakeSounds(),
              c.qualifies ? std::vector<std::string>{"gong.wav"} : std::vector<std::string>{});
    for (int i = 0; i < kStatCount; ++i)
        EXPECT_EQ(dlg->m_nMax[i], c.current[i]) << "every maximum is kept, checked or not";
}

INSTANTIATE_TEST_SUITE_P(Rolls, EvaluateRollTest, ::testing::ValuesIn(kRolls),
                         [](const auto& info) { return std::string(info.param.name); });

// The totals show that the maximum total is the best total of any single roll, not the sum of the
// per-stat maxima. The rolls total 60, 30 and 45 over the five default-checked stats, so the
// maximum is 60 rather than 10+18+12+13+14 = 67.
TEST_F(RollTest, CountersAndMaximaOnlyGrow) {
    Open();
    const unsigned rolls[][kStatCount] = {{10, 11, 12, 13, 14, 15}, {3, 18, 3, 3, 3, 3}, {9, 9, 9, 9, 9, 9}};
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
    // Row 1 totals 79 against 80 and is answered no at once; row 0 qualifies and waits for a
    // click.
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

    // Auto accept answers at once, sounds the gong and leaves both buttons disabled, as a click does:
    // the roll is answered, so a click could only answer the server's next question.
    SetChecked(IDC_AUTO_ACCEPT, true);
    // Clears the gong from the earlier qualifying rolls so that the check below sees only the
    // auto-accepted one.
    sys::seams::TakeSounds();
    Apply(high);
    dlg->EvaluateRoll();
    EXPECT_EQ(peer.Read(3), "y\r\n");
    EXPECT_EQ(Text(IDC_STATUS), "Roll accepted");
    EXPECT_FALSE(Enabled(IDC_ACCEPT));
    EXPECT_FALSE(Enabled(IDC_DISCARD));
    EXPECT_EQ(sys::seams::TakeSounds(), std::vector<std::string>{"gong.wav"});
    // Clicks on the disabled buttons must send nothing; ReadToEnd below proves it.
    Click(IDC_ACCEPT);
    Click(IDC_DISCARD);

    // Closing the socket ends the stream, so ReadToEnd returns only bytes that were never read.
    dlg->m_pSocket->Close();
    EXPECT_EQ(peer.ReadToEnd(), "")
        << "each answer is exactly three bytes, and the greyed buttons sent nothing";
}
