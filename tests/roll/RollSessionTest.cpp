// The roll session with no window: a fake owner records what the session asks of it, in order, and a
// fake clock stands for the statistics' time. Lines come as the link delivers them: one line at a time,
// whole when it ends in CR or LF.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "roll/RollSession.h"
#include "tests/FiveLineRoll.h"

using namespace roll;

namespace {

constexpr const char* kSix = "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth";
const std::string kLow = "Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n";
const std::string kHigh = "Str: 18 Int: 18 Wis: 18 Dex: 18 Con: 18 Cha: 18\r\n";

// Records every request as one text, and keeps the sends and the server's lines apart as well.
class FakeOwner : public SessionOwner {
public:
    std::vector<std::string> calls;
    std::string sent;
    std::string serverLog;
    std::vector<std::string> remarks;
    std::vector<std::string> notices;  // title: body
    bool sendGivesUp = false;
    bool away = false;
    bool connected = true;
    bool midLine = false;
    bool heldLineTimer = false;
    bool reminderTimer = false;
    std::function<void()> onPull;

    void PullForm() override {
        calls.push_back("pull");
        if (onPull)
            onPull();
    }
    void PushForm() override { calls.push_back("push"); }
    bool Send(std::string_view bytes) override {
        calls.push_back("send " + std::string(bytes));
        if (sendGivesUp)
            return false;
        sent += bytes;
        return true;
    }
    void SendTextFile() override { calls.push_back("file"); }
    void ShowInLog(std::string_view text, LogOrigin origin) override {
        const char* from = origin == LogOrigin::kServer   ? "server"
                           : origin == LogOrigin::kRemark ? "remark"
                                                          : "program";
        calls.push_back(std::string("log ") + from + " " + std::string(text));
        if (origin == LogOrigin::kServer)
            serverLog += text;
        else if (origin == LogOrigin::kRemark)
            remarks.emplace_back(text);
        midLine = !text.empty() && text.back() != '\n';
    }
    bool LogEndsMidLine() override { return midLine; }
    void SetQuietRepeats(bool quiet) override { calls.push_back(quiet ? "quiet" : "loud"); }
    void EnableAnswerButtons(bool enable) override { calls.push_back(enable ? "buttons on" : "buttons off"); }
    void NoteStatus(std::string_view note) override { calls.push_back("note " + std::string(note)); }
    void Announce(std::string_view text) override { calls.push_back("announce " + std::string(text)); }
    void Gong() override { calls.push_back("gong"); }
    bool PlayerAway() override { return away; }
    void NotifyPlayer(std::string_view title, std::string_view body) override {
        notices.push_back(std::string(title) + ": " + std::string(body));
    }
    bool Connected() override { return connected; }
    void StartTimer(SessionTimer timer, unsigned ms) override {
        (timer == SessionTimer::kHeldLine ? heldLineTimer : reminderTimer) = true;
        calls.push_back((timer == SessionTimer::kHeldLine ? "start held " : "start reminder ") +
                        std::to_string(ms));
    }
    void StopTimer(SessionTimer timer) override {
        (timer == SessionTimer::kHeldLine ? heldLineTimer : reminderTimer) = false;
    }
};

// A session over a form with the six-stat parse string, connected.
class SessionTest : public ::testing::Test {
protected:
    SessionTest() { form.m_strParse = kSix; }

    // Delivers `text` as the link would: line by line, each ending after LF or after a CR that no LF
    // follows; a last piece without a line end comes as it is.
    void Deliver(const std::string& text) {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
                end += 2;
            else
                ++end;
            session.ReceiveLine(text.substr(start, end - start), false);
            start = end;
        }
    }

    RollForm form;
    FakeOwner owner;
    double now = 100;
    int clockReads = 0;
    RollSession session{form, owner, [this] {
                            ++clockReads;
                            return now;
                        }};
};

std::string Calls(const std::vector<std::string>& calls) {
    std::string all;
    for (const std::string& call : calls)
        all += "[" + call + "]";
    return all;
}

// One roll judged: every request in its order, and the status it leaves.
struct JudgeCase {
    const char* name;
    std::string line;
    bool autoAccept, sendFile, sendGivesUp;
    std::vector<std::string> calls;
    std::string status;
};

void PrintTo(const JudgeCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kQualifies = "Roll qualifies: Str 18, Int 18, Wis 18, Dex 18, Con 18, Other 18, Total 90";

const JudgeCase kJudgements[] = {
    {"low_roll_is_rerolled",
     kLow,
     false,
     false,
     false,
     {"pull", "push", "pull", "send n\r\n", "push", "quiet"},
     "Rolling..."},
    {"reroll_that_gives_up_tells_nothing",
     kLow,
     false,
     false,
     true,
     {"pull", "push", "pull", "send n\r\n"},
     "Ready"},
    {"qualifying_roll_waits",
     kHigh,
     false,
     false,
     false,
     {"pull", "push", "pull", "loud", "buttons on", "start reminder 60000", "gong", "push",
      "note " + kQualifies, "announce " + kQualifies + ". Keep roll?"},
     "Keep roll?"},
    {"auto_accept_sends_the_file",
     kHigh,
     true,
     true,
     false,
     {"pull", "push", "pull", "loud", "buttons on", "send y\r\n", "buttons off", "push", "file", "gong",
      "push", "note " + kQualifies, "announce " + kQualifies + ". Roll accepted"},
     "Roll accepted"},
    {"auto_accept_that_gives_up_stops",
     kHigh,
     true,
     true,
     true,
     {"pull", "push", "pull", "loud", "buttons on", "send y\r\n", "buttons off"},
     "Ready"},
};

class JudgeTest : public SessionTest, public ::testing::WithParamInterface<JudgeCase> {};

}  // namespace

TEST_P(JudgeTest, AsksItsOwnerInOrder) {
    const JudgeCase& c = GetParam();
    form.m_bAutoAccept = c.autoAccept;
    form.m_bSendFileOnAccept = c.sendFile;
    owner.sendGivesUp = c.sendGivesUp;
    Deliver(c.line);
    EXPECT_EQ(Calls(owner.calls), Calls(c.calls));
    EXPECT_EQ(form.m_strStatus, c.status);
    EXPECT_EQ(form.m_nTotalRolls, 1u);
    EXPECT_EQ(session.Stats().Rolls(), 1u);
    EXPECT_EQ(clockReads, 1);
    EXPECT_EQ(owner.serverLog, "") << "a judged line stays out of the log";
    EXPECT_EQ(session.RollHeld(), c.status == "Keep roll?");
}

INSTANTIATE_TEST_SUITE_P(Rolls, JudgeTest, ::testing::ValuesIn(kJudgements),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Lines delivered one after another (kReleaseHeld lets the held-line timer fire): what reaches the
// server, the rolls judged, the server's lines in the log and whether the hint came. A roll that
// qualifies is accepted by itself.
constexpr const char* kReleaseHeld = "<the hold ends>";
constexpr const char* kQuestionParse = "Str %str Int %int Wis %wis Dex %dex Con %con Keep? (Y/N)";
const std::string kStats = "Str 14 Int 15 Wis 11 Dex 08 Con 15";
const std::vector<std::string>& kRoll = kFiveLineRoll;

struct LinesCase {
    const char* name;
    std::string parse;
    std::vector<std::string> pieces;
    std::string answers;
    unsigned rolls;
    std::string shown;
    bool hint;
};

void PrintTo(const LinesCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kLowRest = "Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n";

const LinesCase kLineCases[] = {
    // A line cut by the network is judged on its whole text, or not at all when the rest comes late.
    {"cut_line_rest_comes", kSix, {"Str: 18 ", kLowRest}, "n\r\n", 1, "", false},
    {"cut_line_rest_comes_late",
     kSix,
     {"Str: 18 ", kReleaseHeld, kLowRest},
     "",
     0,
     "Str: 18 " + kLowRest,
     true},
    {"good_roll_cut_after_int",
     kSix,
     {"Str: 18 Int: 18 ", kReleaseHeld, "Wis: 18 Dex: 18 Con: 18 Cha: 18\r\n"},
     "",
     0,
     "Str: 18 Int: 18 Wis: 18 Dex: 18 Con: 18 Cha: 18\r\n",
     true},
    {"zero_byte_after_a_value", kSix, {std::string("Str: 18\0 ", 9) + kLowRest}, "n\r\n", 1, "", false},
    {"unrelated_text_is_shown",
     kSix,
     {"Welcome\r\n", "You hear a bell.\r\n"},
     "",
     0,
     "Welcome\r\nYou hear a bell.\r\n",
     false},
    // A roll over several lines: judged once its last line has come; else its lines are shown in order.
    {"five_lines_line_by_line",
     kFiveLineParse,
     {Joined(kRoll) + kFiveLineQuestion},
     "y\r\n",
     1,
     kFiveLineQuestion,
     false},
    {"five_lines_cut_mid_line",
     kFiveLineParse,
     {kRoll[0], kRoll[1], kRoll[2].substr(0, 28), kRoll[2].substr(28) + kRoll[3] + kRoll[4]},
     "y\r\n",
     1,
     "",
     false},
    {"five_lines_hold_ends_before_the_rest",
     kFiveLineParse,
     {kRoll[0], kRoll[1], kRoll[2], kReleaseHeld, kRoll[3], kRoll[4]},
     "",
     0,
     Joined(kRoll),
     false},
    {"five_lines_an_unrelated_line_in_the_middle",
     kFiveLineParse,
     {kRoll[0], kRoll[1], "You hear a bell.\r\n", kRoll[2], kRoll[3], kRoll[4]},
     "",
     0,
     kRoll[0] + kRoll[1] + "You hear a bell.\r\n" + kRoll[2] + kRoll[3] + kRoll[4],
     false},
    {"five_lines_broken_then_whole",
     kFiveLineParse,
     {kRoll[0], kRoll[1], Joined(kRoll)},
     "y\r\n",
     1,
     kRoll[0] + kRoll[1],
     false},
    {"five_lines_question_without_line_end_completes_when_the_hold_ends",
     std::string(kFiveLineParse) + "\\nAre you happy with these attributes?",
     {Joined(kRoll) + "Are you happy with these attributes?", kReleaseHeld},
     "y\r\n",
     1,
     "",
     false},
    // A parse string that ends with the question: a stat line waits for it on the lines that follow.
    {"question_on_the_line", kQuestionParse, {kStats + "   Keep? (Y/N) "}, "n\r\n", 1, "", false},
    {"question_on_the_next_line",
     kQuestionParse,
     {kStats + "\r\nKeep? (Y/N) "},
     "n\r\n",
     1,
     "Keep? (Y/N) ",
     false},
    {"blank_line_before_the_question",
     kQuestionParse,
     {kStats + "\r\n\r\nKeep? (Y/N) "},
     "n\r\n",
     1,
     "\r\nKeep? (Y/N) ",
     false},
    {"question_cut_by_the_network",
     kQuestionParse,
     {kStats + "\r\n", "Kee", "p? (Y/N) "},
     "n\r\n",
     1,
     "Keep? (Y/N) ",
     false},
    {"roll_kept_by_the_server_is_not_answered",
     kQuestionParse,
     {kStats + "\r\nYou have no rerolls left: these stats are yours.\r\nCustomize (Y/N)? "},
     "",
     0,
     kStats + "\r\nYou have no rerolls left: these stats are yours.\r\nCustomize (Y/N)? ",
     false},
    {"hold_ends_before_the_question",
     kQuestionParse,
     {kStats + "\r\n", kReleaseHeld, "Keep? (Y/N) "},
     "",
     0,
     kStats + "\r\nKeep? (Y/N) ",
     false},
    {"another_roll_instead",
     kQuestionParse,
     {"Str 3 Int 3 Wis 3 Dex 3 Con 3\r\n", kStats + "   Keep? (Y/N) "},
     "n\r\n",
     1,
     "Str 3 Int 3 Wis 3 Dex 3 Con 3\r\n",
     false},
};

class LinesTest : public SessionTest, public ::testing::WithParamInterface<LinesCase> {};

}  // namespace

TEST_P(LinesTest, AreHeldJoinedAndJudgedOnce) {
    const LinesCase& c = GetParam();
    form.m_strParse = c.parse;
    form.m_bAutoAccept = 1;
    for (const std::string& piece : c.pieces) {
        if (piece == kReleaseHeld) {
            ASSERT_TRUE(owner.heldLineTimer) << "a line is held";
            session.OnTimer(SessionTimer::kHeldLine);
        } else {
            Deliver(piece);
        }
    }
    EXPECT_EQ(owner.sent, c.answers);
    EXPECT_EQ(form.m_nTotalRolls, c.rolls);
    EXPECT_EQ(owner.serverLog, c.shown);
    EXPECT_EQ(!owner.remarks.empty(), c.hint);
    EXPECT_FALSE(owner.heldLineTimer) << "nothing is held at the end";
    EXPECT_TRUE(session.HeldLine().empty());
}

INSTANTIATE_TEST_SUITE_P(Lines, LinesTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, AFiveLineRollReadsItsValues) {
    form.m_strParse = kFiveLineParse;
    Deliver(Joined(kRoll));
    ASSERT_EQ(form.m_nTotalRolls, 1u);
    const std::vector<unsigned> values(form.m_nCurrent, form.m_nCurrent + kStatCount);
    EXPECT_EQ(values, (std::vector<unsigned>{32, 77, 54, 33, 22, 20}));
}

// The parse string is the one the owner's pull brings in with the line, not the one before.
TEST_F(SessionTest, UsesTheParseStringPulledWithTheLine) {
    form.m_strParse = "Nothing %str";
    owner.onPull = [this] { form.m_strParse = kSix; };
    Deliver(kLow);
    EXPECT_EQ(owner.sent, "n\r\n");
}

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
    ASSERT_EQ(owner.serverLog, kLow);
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

    // On a new connection it comes again, on a line of its own.
    session.BeginConnection();
    owner.midLine = true;
    owner.calls.clear();
    session.HintUnmatchedStatLine("Str: 5 Int: 5 Wis: 5");
    ASSERT_EQ(owner.remarks.size(), 2u);
    EXPECT_EQ(owner.calls.at(0), "log program \r\n");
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
