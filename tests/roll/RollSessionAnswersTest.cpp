// The roll session with no window: the recent lines, its remarks, the answers from the entry, the
// notifications of a roll that waits and the count told while rolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/roll/SessionFixture.h"

using namespace sessiontest;

namespace {

// The recent lines end with a roll that a new parse string matches: it is judged at once, unless the
// program has answered since, a roll waits for the player, or the connection is gone.
struct RecentCase {
    const char* name;
    std::function<void(RollSession&, FakeOwner&)> between;
    std::string answers;
};

void PrintTo(const RecentCase& c, std::ostream* out) {
    *out << c.name;
}

const RecentCase kRecentCases[] = {
    {"judged_at_once", [](RollSession&, FakeOwner&) {}, "n\r\n"},
    {"not_after_the_program_sent", [](RollSession& s, FakeOwner&) { s.ForgetRecentLines(); }, ""},
    {"not_when_disconnected", [](RollSession&, FakeOwner& o) { o.connected = false; }, ""},
    {"not_after_a_new_connection", [](RollSession& s, FakeOwner&) { s.BeginConnection(); }, ""},
};

class RecentTest : public SessionTest, public ::testing::WithParamInterface<RecentCase> {};

}  // namespace

TEST_P(RecentTest, JudgesTheRollTheServerWaitsOn) {
    form.m_strParse = "Strength %str";
    Deliver("Welcome\r\nStr: 3 Int: 3 Wis: 3\r\nDex: 3 Con: 3 Cha: 3\r\n");
    ASSERT_EQ(owner.sent, "");
    GetParam().between(session, owner);
    form.m_strParse = "Str: %str Int: %int Wis: %wis\\nDex: %dex Con: %con Cha: %oth";
    session.JudgeRecentRoll();
    EXPECT_EQ(owner.sent, GetParam().answers);
    EXPECT_EQ(form.m_nTotalRolls, GetParam().answers.empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Recent, RecentTest, ::testing::ValuesIn(kRecentCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, ARollThatWaitsIsNotJudgedAgainFromTheRecentLines) {
    Deliver(kHigh);
    ASSERT_TRUE(session.RollHeld());
    form.m_strParse = "Strength %str";
    Deliver(kLow);
    ASSERT_EQ(owner.serverLog, kHigh + kLow);
    form.m_strParse = kSix;
    session.JudgeRecentRoll();
    EXPECT_EQ(form.m_nTotalRolls, 1u) << "the roll that waits is answered first";
    EXPECT_EQ(owner.sent, "");
}

// The hint for an unmatched stat line comes once per connection, after a line end in the log.
TEST_F(SessionTest, TheHintComesOncePerConnection) {
    form.m_strParse = "Strength %str";
    Deliver("Str: 3 Int: 3 Wis: 3\r\n");
    Deliver("Str: 4 Int: 4 Wis: 4\r\n");
    ASSERT_EQ(owner.remarks.size(), 1u);
    EXPECT_EQ(owner.remarks[0].rfind("[Quenlith] Right-click the stat line above", 0), 0u);
    const auto remark = std::find_if(owner.calls.begin(), owner.calls.end(), [](const std::string& call) {
        return call.rfind("log remark", 0) == 0;
    });
    ASSERT_NE(remark, owner.calls.begin());
    EXPECT_EQ(*(remark - 1), "log server Str: 3 Int: 3 Wis: 3\r\n") << "right after the line";

    // On a new connection it comes again.
    session.BeginConnection();
    session.HintUnmatchedStatLine("Str: 5 Int: 5 Wis: 5");
    ASSERT_EQ(owner.remarks.size(), 2u);
    session.HintUnmatchedStatLine("Str: 6 Int: 6 Wis: 6");
    EXPECT_EQ(owner.remarks.size(), 2u);
}

// A checked stat the parse string has no placeholder for reads 0, so nothing qualifies; said once.
TEST_F(SessionTest, ACheckedStatWithoutPlaceholderReadsZeroAndIsRemarkedOnce) {
    form.m_strParse = "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con";
    form.m_bUseOther = 1;
    form.m_bUseCon = 0;
    form.m_nCurrent[5] = 18;
    Deliver(kHigh);
    Deliver(kHigh);
    EXPECT_EQ(form.m_nCurrent[5], 0u);
    EXPECT_EQ(owner.sent, "n\r\nn\r\n");
    ASSERT_EQ(owner.remarks.size(), 1u);
    EXPECT_NE(owner.remarks[0].find("no placeholder for Other, which is checked"), std::string::npos)
        << owner.remarks[0];
}

namespace {

// The answers come from the entry: reroll and accept after its TABs, or n and y.
struct AnswerCase {
    const char* name;
    std::string entry;
    std::string line;
    std::function<void(RollSession&)> player;
    std::string answers;
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

const AnswerCase kAnswerCases[] = {
    {"default_reroll", kSix, kLow, [](RollSession&) {}, "n\r\n"},
    {"own_reroll", std::string(kSix) + "\treroll\tkeep", kLow, [](RollSession&) {}, "reroll\r\n"},
    {"accept_click", std::string(kSix) + "\treroll\tkeep", kHigh, [](RollSession& s) { s.AcceptRoll(); },
     "keep\r\n"},
    {"discard_click", std::string(kSix) + "\treroll\tkeep", kHigh, [](RollSession& s) { s.DiscardRoll(); },
     "reroll\r\n"},
    {"default_accept", std::string(kSix) + "\tr", kHigh, [](RollSession& s) { s.AcceptRoll(); }, "y\r\n"},
};

class AnswerTest : public SessionTest, public ::testing::WithParamInterface<AnswerCase> {};

}  // namespace

TEST_P(AnswerTest, ComeFromTheEntry) {
    const AnswerCase& c = GetParam();
    form.m_strParse = c.entry;
    Deliver(c.line);
    GetParam().player(session);
    EXPECT_EQ(owner.sent, c.answers);
    EXPECT_FALSE(session.RollHeld());
}

INSTANTIATE_TEST_SUITE_P(Answers, AnswerTest, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, AnAcceptClickSendsTheFileAndAnnouncesIt) {
    form.m_bSendFileOnAccept = 1;
    Deliver(kHigh);
    owner.calls.clear();
    session.AcceptRoll();
    EXPECT_EQ(Calls(owner.calls), "[send y\r\n][buttons off][push][announce Roll accepted][file]");
    EXPECT_EQ(form.m_strStatus, "Roll accepted");
}

namespace {

// A roll that waits: the notification when the player is away, and the reminder a minute on unless
// it has been answered, the player is back or the connection is gone.
struct ReminderCase {
    const char* name;
    bool away;
    std::function<void(RollSession&, FakeOwner&)> meanwhile;
    std::vector<std::string> notices;
};

void PrintTo(const ReminderCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kValues = "Str 18, Int 18, Wis 18, Dex 18, Con 18, Other 18, total 90";
const std::string kWaits = "Keep roll?: " + kValues + ". The roll waits for Accept Roll or Discard Roll.";
const std::string kReminder = "Keep roll? It has waited a minute: " + kValues +
                              ". The roll still waits for Accept Roll or Discard Roll; the game may drop an "
                              "idle connection.";

const ReminderCase kReminderCases[] = {
    {"away_is_told_and_reminded", true, [](RollSession&, FakeOwner&) {}, {kWaits, kReminder}},
    {"present_player_is_not", false, [](RollSession&, FakeOwner&) {}, {}},
    {"player_came_back", true, [](RollSession&, FakeOwner& o) { o.away = false; }, {kWaits}},
    {"answered_meanwhile", true, [](RollSession& s, FakeOwner&) { s.DiscardRoll(); }, {kWaits}},
    {"connection_gone", true, [](RollSession& s, FakeOwner&) { s.ForgetHeldRoll(); }, {kWaits}},
};

class ReminderTest : public SessionTest, public ::testing::WithParamInterface<ReminderCase> {};

}  // namespace

TEST_P(ReminderTest, RemindsOfAHeldRoll) {
    const ReminderCase& c = GetParam();
    owner.away = c.away;
    Deliver(kHigh);
    ASSERT_TRUE(owner.reminderTimer);
    c.meanwhile(session, owner);
    session.OnTimer(SessionTimer::kReminder);
    EXPECT_FALSE(owner.reminderTimer) << "the reminder comes once";
    EXPECT_EQ(owner.notices, c.notices);
}

INSTANTIATE_TEST_SUITE_P(Reminders, ReminderTest, ::testing::ValuesIn(kReminderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, AnAutoAcceptedRollIsToldToAnAbsentPlayer) {
    owner.away = true;
    form.m_bAutoAccept = 1;
    Deliver(kHigh);
    EXPECT_EQ(owner.notices, std::vector<std::string>{"Roll accepted: " + kValues + ". Quenlith kept it."});
    EXPECT_FALSE(owner.reminderTimer);
}

// While rolling, the count is told every hundredth roll; the statistics count each roll at the clock's
// time.
TEST_F(SessionTest, TellsTheCountEveryHundredRolls) {
    std::vector<std::string> told;
    for (int i = 0; i < 250; ++i) {
        now += 0.25;
        owner.calls.clear();
        Deliver(kLow);
        for (const std::string& call : owner.calls)
            if (call.rfind("announce ", 0) == 0)
                told.push_back(call);
    }
    EXPECT_EQ(told, (std::vector<std::string>{"announce 100 rolls", "announce 200 rolls"}));
    EXPECT_EQ(session.Stats().Rolls(), 250u);
    EXPECT_EQ(clockReads, 250);
    EXPECT_NEAR(session.Stats().Pace(), 4.0, 0.1);
}
