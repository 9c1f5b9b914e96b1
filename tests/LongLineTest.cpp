// Long lines from the server: a stat line laid out wide is judged whole, and no part of a line past the
// bound is judged, however it arrives.
#include <ostream>
#include <string>
#include <thread>

#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"
#include "text/LogModel.h"

namespace {

const std::string kGood = "Int: 18 Wis: 18 Dex: 18 Con: 18 Cha: 18\r\n";
const std::string kLow = "Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n";

struct LongCase {
    const char* name;
    std::string line;
    std::string answers;  // what reaches the server
    bool judged;
};

void PrintTo(const LongCase& c, std::ostream* out) {
    *out << c.name;
}

const LongCase kLongLines[] = {
    {"wide_good_roll", "Str: 18" + std::string(600, ' ') + kGood, "y\r\n", true},
    {"wide_bad_roll", "Str: 18" + std::string(600, ' ') + kLow, "n\r\n", true},
    {"roll_just_inside_the_bound", "Str: 18" + std::string(60000, ' ') + kGood, "y\r\n", true},
    {"stat_line_at_the_end_of_a_2_MiB_line", std::string(2 << 20, ' ') + "Str: 18 " + kGood, "", false},
    {"stat_line_after_64_KiB_of_text", std::string(64 << 10, 'x') + " Str: 18 " + kLow, "", false},
};

class LongLineTest : public DialogTest, public ::testing::WithParamInterface<LongCase> {
protected:
    Peer peer;
};

}  // namespace

TEST_P(LongLineTest, IsJudgedWholeOrNotAtAll) {
    const LongCase& c = GetParam();
    Open();
    ConnectTo(peer);
    SetChecked(IDC_AUTO_ACCEPT, true);  // a qualifying roll is answered at once
    // The window reads while the server writes: a line this long fills every buffer on the way.
    std::thread server([&] { peer.Write(c.line + "END\n\r"); });
    const bool ended = SpinUntil([&] { return Log().find("END\r\n") != std::string::npos; });
    server.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(peer.TakeWaiting(), c.answers);
    EXPECT_EQ(dlg->m_nTotalRolls, c.judged ? 1U : 0U);
    // A line longer than the log holds is dropped from it whole, however much of it came: only one that
    // fits shows its end.
    if (!c.judged && static_cast<long long>(c.line.size()) < text::kCapacity) {
        EXPECT_NE(Log().find("Str: 18 Int: "), std::string::npos) << "the line's end is shown";
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LongLineTest, ::testing::ValuesIn(kLongLines),
                         [](const auto& info) { return std::string(info.param.name); });
