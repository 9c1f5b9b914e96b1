// The rolls a server allows: the count left after each roll, from the entry's limit or the server's own
// count, and the hold of the last allowed roll, so that no answer past the limit is sent unasked.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/roll/SessionFixture.h"

using namespace sessiontest;

namespace {

std::string Lows(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += kLow;
    return text;
}

std::string Count(int left) {
    return "You have " + std::to_string(left) + " re-rolls remaining.\r\n";
}

std::string Rerolls(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "n\r\n";
    return text;
}

struct LimitCase {
    const char* name;
    std::string entryTail;  // after the parse string
    std::string lines;
    bool autoAccept;
    std::string sent;
    std::string status;
    std::string left;
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

const char* const kLast = RollSession::kLastRollStatus;

const LimitCase kLimitCases[] = {
    {"no_limit_rerolls_on", "", Lows(12), false, Rerolls(12), "Rolling...", ""},
    {"limit_1_holds_the_first_roll", "\tn\ty\t1", Lows(1), false, "", kLast, "0"},
    {"limit_2_holds_the_second", "\tn\ty\t2", Lows(2), false, Rerolls(1), kLast, "0"},
    {"limit_10_holds_the_tenth", "\tn\ty\t10", Lows(10), false, Rerolls(9), kLast, "0"},
    {"limit_10_counts_down", "\tn\ty\t10", Lows(6), false, Rerolls(6), "Rolling...", "4"},
    {"a_qualifying_roll_before_the_limit", "\tn\ty\t10", Lows(3) + kHigh, false, Rerolls(3), "Keep roll?",
     "6"},
    {"auto_accept_takes_no_roll_that_does_not_qualify", "\tn\ty\t2", Lows(2), true, Rerolls(1), kLast, "0"},
    {"auto_accept_starts_the_count_again", "\tn\ty\t10", Lows(2) + kHigh, true, Rerolls(2) + "y\r\n",
     "Roll accepted", "10"},
    {"the_answers_of_the_entry", "\tr\tk\t3", Lows(3), false, "r\r\nr\r\n", kLast, "0"},
    {"the_servers_count_read_between_rolls", "", kLow + Count(2) + kLow + Count(1) + kLow + Count(0) + kLow,
     false, Rerolls(3), kLast, "0"},
    {"the_servers_count_in_colour", "",
     kLow + "\x1b[1m" + Count(1) + "\x1b[0m" + kLow + "\x1b[1m" + Count(0) + "\x1b[0m" + kLow, false,
     Rerolls(2), kLast, "0"},
    {"the_servers_count_below_the_limit", "\tn\ty\t10", kLow + Count(1) + kLow + Count(0) + kLow, false,
     Rerolls(2), kLast, "0"},
    {"a_number_that_does_not_fall_is_no_count", "",
     kLow + "HP 20\r\n" + kLow + "HP 20\r\n" + kLow + "Gold 5\r\n" + kLow, false, Rerolls(4), "Rolling...",
     ""},
    {"a_number_that_rises_is_no_count", "", kLow + "Room 1\r\n" + kLow + "Room 2\r\n" + kLow, false,
     Rerolls(3), "Rolling...", ""},
};

class LimitTest : public SessionTest, public ::testing::WithParamInterface<LimitCase> {};

}  // namespace

TEST_P(LimitTest, NeverRerollsPastTheLimit) {
    const LimitCase& c = GetParam();
    form.m_strParse = std::string(kSix) + c.entryTail;
    form.m_bAutoAccept = c.autoAccept;
    session.BeginConnection();
    Deliver(c.lines);
    EXPECT_EQ(owner.sent, c.sent);
    EXPECT_EQ(form.m_strStatus, c.status);
    EXPECT_EQ(form.m_strRollsLeft, c.left);
    EXPECT_EQ(session.RollHeld(), c.status == kLast || c.status == std::string("Keep roll?"));
}

INSTANTIATE_TEST_SUITE_P(Limits, LimitTest, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The last roll is held as a qualifying one: the buttons, the gong, the announcement, the reminder and a
// notification for a player who is away; an answer the player gives past it is sent, and the roll after
// it waits again.
TEST_F(SessionTest, TheLastAllowedRollWaitsForThePlayer) {
    form.m_strParse = std::string(kSix) + "\tn\ty\t2";
    owner.away = true;
    session.BeginConnection();
    Deliver(kLow);
    owner.calls.clear();
    Deliver(kLow);
    const std::string calls = Calls(owner.calls);
    EXPECT_EQ(calls.find("[send"), std::string::npos) << calls;
    for (const char* call : {"[loud]", "[buttons on]", "[start reminder 60000]", "[gong]",
                             "[announce Last roll allowed: Str 3, Int 3, Wis 3, Dex 3, Con 3, Other 3, total "
                             "15. Last roll allowed: keep?]"})
        EXPECT_NE(calls.find(call), std::string::npos) << call << " in " << calls;
    ASSERT_EQ(owner.notices.size(), 1u);
    EXPECT_EQ(owner.notices[0].rfind("Last roll allowed: keep?: Str 3", 0), 0u) << owner.notices[0];

    session.DiscardRoll();
    EXPECT_EQ(owner.sent, "n\r\nn\r\n") << "the player's own answer";
    Deliver(kLow);
    EXPECT_EQ(owner.sent, "n\r\nn\r\n");
    EXPECT_TRUE(session.RollHeld());
    session.AcceptRoll();
    EXPECT_EQ(owner.sent, "n\r\nn\r\ny\r\n");
    EXPECT_EQ(form.m_strRollsLeft, "2") << "a new character";
}

// The count is read from the server once it has fallen by one; the player is told once a connection how
// to keep it with the parse string, and a new connection starts the count again.
TEST_F(SessionTest, TheServersCountIsOfferedForTheEntry) {
    session.BeginConnection();
    Deliver(kLow + Count(8) + kLow + Count(7) + kLow);
    EXPECT_EQ(form.m_strRollsLeft, "7");
    ASSERT_EQ(owner.remarks.size(), 1u);
    EXPECT_NE(owner.remarks[0].find("set Rolls allowed to 10 in Answers"), std::string::npos)
        << owner.remarks[0];
    Deliver(Count(6) + kLow);
    EXPECT_EQ(form.m_strRollsLeft, "6");
    EXPECT_EQ(owner.remarks.size(), 1u);

    form.m_strParse = std::string(kSix) + "\tn\ty\t10";
    session.BeginConnection();
    EXPECT_EQ(form.m_strRollsLeft, "10");
    Deliver(kLow + Count(8) + kLow + Count(7) + kLow);
    EXPECT_EQ(form.m_strRollsLeft, "7");
    EXPECT_EQ(owner.remarks.size(), 1u) << "the entry's limit says as much already";
}
