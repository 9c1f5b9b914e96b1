// The roll session with no window: judging and answering a roll, and the lines held, joined and judged
// once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/FiveLineRoll.h"
#include "tests/roll/SessionFixture.h"

using namespace sessiontest;

namespace {

// One roll judged: every request in its order (the roll shown first), and the status it leaves.
struct JudgeCase {
    // Each name becomes the test's name through the lambda given to INSTANTIATE_TEST_SUITE_P, so
    // it must be unique in the table and made only of letters, digits and underscores.
    const char* name;
    std::string line;
    // These set form.m_bAutoAccept, form.m_bSendFileOnAccept and owner.sendGivesUp; when
    // sendGivesUp is true, the table expects the requests to end right after the send and the
    // status to fall back to "Ready".
    bool autoAccept, sendFile, sendGivesUp;
    // The expected requests are compared whole and in order after both lists go through Calls, so
    // any request that is added, dropped or moved fails the case.
    std::vector<std::string> calls;
    std::string status;
};

// Google Test uses PrintTo to show a parameter in failure output; printing only the name keeps the
// long roll strings out of the message.
void PrintTo(const JudgeCase& c, std::ostream* out) {
    *out << c.name;
}

// Total 90 is five stats at 18 (5 × 18), so Other's 18 is shown but not added to the total.
const std::string kQualifies = "Roll qualifies: Str 18, Int 18, Wis 18, Dex 18, Con 18, Other 18, Total 90";

// Each auto-accept case puts "send y", then "buttons off", where a waiting roll would start the
// reminder; "file" comes after a second push because m_bSendFileOnAccept is set.
const JudgeCase kJudgements[] = {
    {"low_roll_is_rerolled",
     kLow,
     false,
     false,
     false,
     {"pull", "push", "log server " + kLow, "pull", "send n\r\n", "push", "quiet"},
     "Rolling..."},
    {"reroll_that_gives_up_tells_nothing",
     kLow,
     false,
     false,
     true,
     {"pull", "push", "log server " + kLow, "pull", "send n\r\n"},
     "Ready"},
    {"qualifying_roll_waits",
     kHigh,
     false,
     false,
     false,
     {"pull", "push", "log server " + kHigh, "pull", "loud", "buttons on", "start reminder 60000", "gong",
      "push", "note " + kQualifies, "announce " + kQualifies + ". Keep roll?"},
     "Keep roll?"},
    {"auto_accept_sends_the_file",
     kHigh,
     true,
     true,
     false,
     {"pull", "push", "log server " + kHigh, "pull", "loud", "buttons on", "send y\r\n", "buttons off",
      "push", "file", "gong", "push", "note " + kQualifies, "announce " + kQualifies + ". Roll accepted"},
     "Roll accepted"},
    {"auto_accept_that_gives_up_stops",
     kHigh,
     true,
     true,
     true,
     {"pull", "push", "log server " + kHigh, "pull", "loud", "buttons on", "send y\r\n", "buttons off"},
     "Ready"},
};

class JudgeTest : public SessionTest, public ::testing::WithParamInterface<JudgeCase> {};

}  // namespace

TEST_P(JudgeTest, AsksItsOwnerInOrder) {
    const JudgeCase& c = GetParam();
    form.m_bAutoAccept = c.autoAccept;
    form.m_bSendFileOnAccept = c.sendFile;
    owner.sendGivesUp = c.sendGivesUp;
    // The line goes in as one piece of server text, so the pull and push each appear twice: once
    // to log the line and once to judge it.
    Deliver(c.line);
    EXPECT_EQ(Calls(owner.calls), Calls(c.calls));
    EXPECT_EQ(form.m_strStatus, c.status);
    // Every case counts exactly one roll, including those whose send gives up.
    EXPECT_EQ(form.m_nTotalRolls, 1u);
    EXPECT_EQ(session.Stats().Rolls(), 1u);
    // The clock is read once per judged roll, whatever the outcome.
    EXPECT_EQ(clockReads, 1);
    // The two pull/push rounds must not log the line twice.
    EXPECT_EQ(owner.serverLog, c.line) << "a judged line is shown once";
    // Only a roll that stops at "Keep roll?" stays held; an accepted roll or a run cut short by a
    // failed send leaves nothing held.
    EXPECT_EQ(session.RollHeld(), c.status == "Keep roll?");
}

INSTANTIATE_TEST_SUITE_P(Rolls, JudgeTest, ::testing::ValuesIn(kJudgements),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Lines delivered one after another (kReleaseHeld lets the held-line timer fire): what reaches the
// server, the rolls judged, the server's lines in the log (each once, a roll's with it) and whether the
// hint came. A roll that
// qualifies is accepted by itself.
constexpr const char* kReleaseHeld = "<the hold ends>";
// The question ends the parse string, so a matching stat line is judged only once the question
// follows, on the same line or a later one.
constexpr const char* kQuestionParse = "Str %str Int %int Wis %wis Dex %dex Con %con Keep? (Y/N)";
const std::string kStats = "Str 14 Int 15 Wis 11 Dex 08 Con 15";
// kRoll is indexed 0 to 4 below, and kRoll[2] is split at 28, so kFiveLineRoll must hold at least
// five lines and its third must be at least 28 characters long.
const std::vector<std::string>& kRoll = kFiveLineRoll;

// The parse field replaces form.m_strParse. Pieces are delivered in order, and kReleaseHeld fires
// the held-line timer. Answers is all the text sent, rolls is m_nTotalRolls, shown is the server
// log, and hint is whether any remark was made.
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

// After "Str: 18 " this makes a roll with one 18 and five 3s, which does not qualify, so a whole
// judged line is answered "n\r\n".
const std::string kLowRest = "Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n";

const LinesCase kLineCases[] = {
    // A line cut by the network is judged on its whole text, or not at all when the rest comes late.
    {"cut_line_rest_comes", kSix, {"Str: 18 ", kLowRest}, "n\r\n", 1, "Str: 18 " + kLowRest, false},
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
    {"zero_byte_after_a_value",
     kSix,
     {std::string("Str: 18\0 ", 9) + kLowRest},
     "n\r\n",
     1,
     std::string("Str: 18\0 ", 9) + kLowRest,
     false},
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
     Joined(kRoll) + kFiveLineQuestion,
     false},
    {"five_lines_cut_mid_line",
     kFiveLineParse,
     {kRoll[0], kRoll[1], kRoll[2].substr(0, 28), kRoll[2].substr(28) + kRoll[3] + kRoll[4]},
     "y\r\n",
     1,
     Joined(kRoll),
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
     kRoll[0] + kRoll[1] + Joined(kRoll),
     false},
    {"five_lines_question_without_line_end_completes_when_the_hold_ends",
     std::string(kFiveLineParse) + "\\nAre you happy with these attributes?",
     {Joined(kRoll) + "Are you happy with these attributes?", kReleaseHeld},
     "y\r\n",
     1,
     Joined(kRoll) + "Are you happy with these attributes?",
     false},
    // A parse string that ends with the question: a stat line waits for it on the lines that follow.
    {"question_on_the_line",
     kQuestionParse,
     {kStats + "   Keep? (Y/N) "},
     "n\r\n",
     1,
     kStats + "   Keep? (Y/N) ",
     false},
    {"question_on_the_next_line",
     kQuestionParse,
     {kStats + "\r\nKeep? (Y/N) "},
     "n\r\n",
     1,
     kStats + "\r\nKeep? (Y/N) ",
     false},
    {"blank_line_before_the_question",
     kQuestionParse,
     {kStats + "\r\n\r\nKeep? (Y/N) "},
     "n\r\n",
     1,
     kStats + "\r\n\r\nKeep? (Y/N) ",
     false},
    {"question_cut_by_the_network",
     kQuestionParse,
     {kStats + "\r\n", "Kee", "p? (Y/N) "},
     "n\r\n",
     1,
     kStats + "\r\nKeep? (Y/N) ",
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
     "Str 3 Int 3 Wis 3 Dex 3 Con 3\r\n" + kStats + "   Keep? (Y/N) ",
     false},
};

class LinesTest : public SessionTest, public ::testing::WithParamInterface<LinesCase> {};

}  // namespace

TEST_P(LinesTest, AreHeldJoinedAndJudgedOnce) {
    const LinesCase& c = GetParam();
    form.m_strParse = c.parse;
    // With auto-accept on, a qualifying roll is answered "y\r\n" without a player step, which the
    // five-line cases expect.
    form.m_bAutoAccept = 1;
    for (const std::string& piece : c.pieces) {
        if (piece == kReleaseHeld) {
            // The timer is checked before it is fired, so a case that expects a held line fails
            // here instead of firing a timer that was never started.
            ASSERT_TRUE(owner.heldLineTimer) << "a line is held";
            session.OnTimer(SessionTimer::kHeldLine);
        } else {
            Deliver(piece);
        }
    }
    EXPECT_EQ(owner.sent, c.answers);
    EXPECT_EQ(form.m_nTotalRolls, c.rolls);
    EXPECT_EQ(owner.serverLog, c.shown);
    // A hint shows up as at least one remark; the late-rest cases expect one, and every other case
    // expects none.
    EXPECT_EQ(!owner.remarks.empty(), c.hint);
    // However a case ends, no timer may still be running and no partial line may still be held.
    EXPECT_FALSE(owner.heldLineTimer) << "nothing is held at the end";
    EXPECT_TRUE(session.HeldLine().empty());
}

INSTANTIATE_TEST_SUITE_P(Lines, LinesTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, AFiveLineRollReadsItsValues) {
    form.m_strParse = kFiveLineParse;
    Deliver(Joined(kRoll));
    ASSERT_EQ(form.m_nTotalRolls, 1u);
    // m_nCurrent is copied into a vector so that all kStatCount values are compared in one
    // expectation.
    const std::vector<unsigned> values(form.m_nCurrent, form.m_nCurrent + kStatCount);
    // Values above 18 are read as they appear, so the parse does not hold values to the 3..18
    // range.
    EXPECT_EQ(values, (std::vector<unsigned>{32, 77, 54, 33, 22, 20}));
}

// The parse string is the one the owner's pull brings in with the line, not the one before.
TEST_F(SessionTest, UsesTheParseStringPulledWithTheLine) {
    // "Nothing %str" would not match kLow, so the "n\r\n" expected below shows that the kSix
    // string set by onPull during the pull is the one used to judge the line.
    form.m_strParse = "Nothing %str";
    owner.onPull = [this] { form.m_strParse = kSix; };
    Deliver(kLow);
    EXPECT_EQ(owner.sent, "n\r\n");
}
