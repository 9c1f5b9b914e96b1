// Recognising stat lines through the window: whole lines against the parse string in the combo box.
#include <sys/ioctl.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "tests/DialogFixture.h"
#include "tests/FiveLineRoll.h"
#include "tests/support/Connection.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"
#include "ui/widgets/LogView.h"

namespace {

struct LineCase {
    const char* name;
    std::string parse;
    std::string line;
    bool isStatLine;
    // Current stats afterwards, in the members; -1 means "as before" (the boxes start at 1..6).
    int current[kStatCount];
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kLong(600, 'x');
// 520 bytes of colour resets.
std::string Resets() {
    std::string resets;
    for (int i = 0; i < 130; ++i)
        resets += "\x1b[0m";
    return resets;
}
const std::string kResets = Resets();

const LineCase kLines[] = {
    {"two_stats", "Str: %str Int: %int", "Str: 13 Int: 9\r\n", true, {13, 9, -1, -1, -1, -1}},
    {"demo_server_format",
     "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth",
     "Str: 13 Int: 9 Wis: 12 Dex: 15 Con: 11 Cha: 10\r\n",
     true,
     {13, 9, 12, 15, 11, 10}},
    {"upper_case_format_double_spaces",
     "STR: %str  INT: %int",
     "STR: 18  INT: 3",
     true,
     {18, 3, -1, -1, -1, -1}},
    {"empty_parse_string", "", "Str: 13 Int: 9", false, {-1, -1, -1, -1, -1, -1}},
    {"empty_line", "Str: %str", "", false, {-1, -1, -1, -1, -1, -1}},
    {"whitespace_only", "Str: %str", " \t\r\n", false, {-1, -1, -1, -1, -1, -1}},
    {"line_ends_before_a_checked_stat_is_no_roll", "Str: %str", "Str:", false, {-1, -1, -1, -1, -1, -1}},
    {"line_ends_before_an_unchecked_stat", "Str: %str Cha: %oth", "Str: 14", true, {14, -1, -1, -1, -1, -1}},
    {"extra_line_words_are_ignored", "Str: %str", "Str: 14 Int: 9 Wis: 3", true, {14, -1, -1, -1, -1, -1}},
    {"a_later_pair_fails_captured_not_a_stat_line",
     "Str: %str Int: %int",
     "Str: 13 Wis: 9",
     false,
     {13, -1, -1, -1, -1, -1}},
    {"unknown_placeholder_skips_a_number",
     "Gold: %xyz Str: %str",
     "Gold: 55 Str: 12",
     true,
     {12, -1, -1, -1, -1, -1}},
    {"a_zero_byte_does_not_end_the_line",
     "Str: %str Int: %int",
     std::string("Str: 13\0 Int: 9", 15),
     true,
     {13, 9, -1, -1, -1, -1}},
    {"zero_padded_and_three_digit_values",
     "Str: %str Int: %int Wis(%wis)",
     "Str: 08 Int: 100 Wis(017)",
     true,
     {8, 100, 17, -1, -1, -1}},
    {"colour_codes_are_no_part_of_the_words",
     "Str: %str",
     "\x1b[1mStr: 13\x1b[0m",
     true,
     {13, -1, -1, -1, -1, -1}},
    {"a_coloured_number_inside_a_word",
     "Str: %str Int: %int",
     "Str: \x1b[1;32m13\x1b[0m Int:\x1b[31m \x1b[38;5;196m9\x1b[m\r\n",
     true,
     {13, 9, -1, -1, -1, -1}},
    {"ESC_ESC_before_the_words_the_first_stands_alone",
     "Str: %str",
     "\x1b\x1b[1mStr: 13\r\n",
     true,
     {13, -1, -1, -1, -1, -1}},
    {"an_ESC_ends_an_unterminated_title",
     "Str: %str",
     "\x1b]0;The realm\x1b[1mStr: 13",
     true,
     {13, -1, -1, -1, -1, -1}},
    {"colour_codes_in_the_parse_string_too",
     "\x1b[1mStr:\x1b[0m %str",
     "Str: 17",
     true,
     {17, -1, -1, -1, -1, -1}},
    {"bytes_0xFF_are_plain_characters", "Str: %str", "\xff\xff Str: 13", false, {-1, -1, -1, -1, -1, -1}},
    {"a_stat_past_511_characters_is_seen",
     "Str: %str Int: %int",
     "Str: 13" + std::string(510, ' ') + "Int: 9",
     true,
     {13, 9, -1, -1, -1, -1}},
    {"a_line_past_64_KiB_matches_nothing",
     "Str: %str Int: %int",
     "Str: 13 Int: 9" + std::string(64 * 1024, ' '),
     false,
     {-1, -1, -1, -1, -1, -1}},
    {"colour_codes_count_nothing_towards_511_characters",
     "Str: %str Int: %int",
     kResets + "Str: 13 Int: 9",
     true,
     {13, 9, -1, -1, -1, -1}},
    {"a_coloured_stat_past_511_characters_is_seen",
     "Str: %str Int: %int",
     "Str: 13" + kResets + std::string(510, ' ') + "Int: 9",
     true,
     {13, 9, -1, -1, -1, -1}},
    {"an_overlong_word", "Str: %str", kLong + " 13", false, {-1, -1, -1, -1, -1, -1}},
    {"an_overlong_parse_string", "Str: %str " + kLong, "Str: 16", true, {16, -1, -1, -1, -1, -1}},
};

class ParseLineTest : public DialogTest, public ::testing::WithParamInterface<LineCase> {};

}  // namespace

TEST_P(ParseLineTest, WalksTemplateAndLineTogether) {
    const LineCase& c = GetParam();
    Open("");
    for (int i = 0; i < kStatCount; ++i)
        SetText(IDC_CUR_STR + i, std::to_string(i + 1).c_str());
    SetText(IDC_PARSE, c.parse.c_str());
    EXPECT_EQ(dlg->ParseLine(c.line), c.isStatLine);
    for (int i = 0; i < kStatCount; ++i) {
        const unsigned expected =
            c.current[i] < 0 ? static_cast<unsigned>(i + 1) : static_cast<unsigned>(c.current[i]);
        EXPECT_EQ(dlg->m_nCurrent[i], expected) << "stat " << i + 1;
        // A stat line is shown; a failed walk leaves the boxes as they were.
        const unsigned shown = c.isStatLine ? expected : static_cast<unsigned>(i + 1);
        EXPECT_EQ(Text(IDC_CUR_STR + i), std::to_string(shown)) << "box " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ParseLineTest, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, NextParseDiscardsValuesCapturedByAFailedWalk) {
    Open("");
    SetText(IDC_PARSE, "Str: %str Int: %int");
    ASSERT_FALSE(dlg->ParseLine("Str: 17 Wis: 9"));
    EXPECT_EQ(dlg->m_nCurrent[0], 17u);
    ASSERT_FALSE(dlg->ParseLine("You feel lucky."));
    EXPECT_EQ(dlg->m_nCurrent[0], 0u) << "the pull at the start reads the box back";
}

TEST_F(DialogTest, ParseUsesTheParseStringShownNow) {
    Open();  // the first settings entry is selected
    EXPECT_TRUE(dlg->ParseLine("Str: 13 Int: 9 Wis: 12 Dex: 15 Con: 11 Cha: 10"));
    SetText(IDC_PARSE, "STR: %str  INT: %int");
    EXPECT_FALSE(dlg->ParseLine("Str(13) Int(9)"));
    EXPECT_TRUE(dlg->ParseLine("STR: 4  INT: 5"));
    EXPECT_EQ(dlg->m_nCurrent[1], 5u);
}

// The matcher and the log read escape codes alike: after ESC ESC [1m (the first ESC stands alone) a stat
// line is judged and answered, and other text shows bold.
TEST_F(DialogTest, AStatLineAfterEscEscIsAnswered) {
    Peer peer;
    Open();  // the first parse string, "Str: %str Int: %int ..."
    ConnectTo(peer);
    peer.Write(
        "\x1b\x1b[1mWelcome\r\n"
        "\x1b\x1b[1mStr: 10 Int: 11 Wis: 12 Dex: 13 Con: 14 Cha: 15\r\n");
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_TOTAL_ROLLS) == "1"; })) << Log();
    EXPECT_EQ(peer.Read(3), "n\r\n");
    EXPECT_EQ(Text(IDC_CUR_STR), "10");
    EXPECT_EQ(Text(IDC_CUR_STR + 5), "15");

    const std::string log = Log();
    EXPECT_NE(log.find("Str: 10 Int: 11"), std::string::npos) << "a judged line is shown, as text";
    EXPECT_EQ(log.find('['), std::string::npos) << log;
    const text::LogModel& model = dlg->m_editOutput->Model();
    const int line = model.LineAt(static_cast<long long>(log.find("Welcome")));
    ASSERT_EQ(model.LineText(line), "Welcome");
    ASSERT_EQ(model.RunCount(line), 1u);
    EXPECT_TRUE(model.RunAt(line, 0).style.Bold());
}

namespace {

// A roll is judged only on values its line holds. Each row starts after an accepted roll of 18s, so a
// stat the line lacks would otherwise keep 18.
constexpr const char* kReleaseHeld = "<the hold ends>";

struct ShortCase {
    const char* name;
    std::vector<std::string> pieces;  // each arrives on its own; kReleaseHeld runs the hold's timer
    std::string answers;              // what reaches the server
    std::string shown;                // a text the log holds afterwards
    bool hint;                        // the hint for an unmatched stat line follows (the rest alone)
};

void PrintTo(const ShortCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kLow = "Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n";

const ShortCase kShortLines[] = {
    {"cut_line_stays_short",
     {"Str: 18 ", kReleaseHeld, kLow},
     "",
     "Str: 18 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3",
     true},
    {"cut_line_rest_comes_late", {"Str: 18 ", kLow}, "n\r\n", "", false},
    {"good_roll_cut_after_int",
     {"Str: 18 Int: 18 ", kReleaseHeld, "Wis: 18 Dex: 18 Con: 18 Cha: 18\r\n"},
     "",
     "Str: 18 Int: 18 Wis: 18",
     true},
    {"zero_byte_after_a_value", {std::string("Str: 18\0 ", 9) + kLow}, "n\r\n", "", false},
};

class FedByPeer : public DialogTest {
protected:
    // Sends a piece and waits until the window has read all of it.
    void Feed(const std::string& piece) {
        ASSERT_TRUE(peer.Write(piece));
        ASSERT_TRUE(testsupport::WaitForBytes(*dlg, piece.size()));
        ASSERT_TRUE(SpinUntil([&] {
            int waiting = 0;
            ::ioctl(dlg->m_pSocket->Socket().Descriptor(), FIONREAD, &waiting);
            return waiting == 0 && !dlg->m_pSocket->IsReadable();
        }));
    }
    // Feeds the pieces in order, kReleaseHeld ending the hold, then a last line, and waits for it in the
    // log: everything before it has been handled.
    void FeedAll(const std::vector<std::string>& pieces) {
        for (const std::string& piece : pieces) {
            if (piece == kReleaseHeld)
                dlg->OnTimer(CQuenlithDlg::kHeldLineTimer);
            else
                Feed(piece);
        }
        ASSERT_TRUE(peer.Write("END\n\r"));
        ASSERT_TRUE(SpinUntil([&] { return Log().find("END\r\n") != std::string::npos; })) << Log();
    }
    Peer peer;
};

class ShortLineTest : public FedByPeer, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortLineTest, IsNotJudged) {
    const ShortCase& c = GetParam();
    Open();
    ConnectTo(peer);
    SetChecked(IDC_AUTO_ACCEPT, true);
    Feed("Str: 18 Int: 18 Wis: 18 Dex: 18 Con: 18 Cha: 18\r\n");
    ASSERT_EQ(peer.Read(3), "y\r\n");
    FeedAll(c.pieces);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(peer.TakeWaiting(), c.answers);
    EXPECT_NE(Log().find(c.shown), std::string::npos) << Log();
    EXPECT_EQ(Log().find("[Quenlith]") != std::string::npos, c.hint)
        << "a line that the parse string matches, though short, gets no hint";
}

INSTANTIATE_TEST_SUITE_P(Lines, ShortLineTest, ::testing::ValuesIn(kShortLines),
                         [](const auto& info) { return std::string(info.param.name); });

// A roll over several lines, through the window: judged once, when its last line has come, and
// answered once; its lines are shown once, whole. When the rest does not come or does not match, the lines
// held go to the log in their order and nothing is answered.
const std::vector<std::string>& kRoll = kFiveLineRoll;
const std::string& kQuestion = kFiveLineQuestion;

struct RollOverLinesCase {
    const char* name;
    std::vector<std::string> pieces;  // each arrives on its own; kReleaseHeld runs the hold's timer
    std::string answers;
    unsigned rolls;
    std::string shown;  // the log's text from the connection on, but for the last line
};

void PrintTo(const RollOverLinesCase& c, std::ostream* out) {
    *out << c.name;
}

const RollOverLinesCase kRollsOverLines[] = {
    {"line_by_line",
     {kRoll[0], kRoll[1], kRoll[2], kRoll[3], kRoll[4], kQuestion},
     "y\r\n",
     1,
     Joined(kRoll) + kQuestion},
    {"in_one_packet", {Joined(kRoll) + kQuestion}, "y\r\n", 1, Joined(kRoll) + kQuestion},
    {"cut_mid_line_while_lines_are_held",
     {kRoll[0], kRoll[1], kRoll[2].substr(0, 28), kRoll[2].substr(28) + kRoll[3] + kRoll[4]},
     "y\r\n",
     1,
     Joined(kRoll)},
    {"the_hold_ends_before_the_rest",
     {kRoll[0], kRoll[1], kRoll[2], kReleaseHeld, kRoll[3], kRoll[4]},
     "",
     0,
     Joined(kRoll)},
    {"the_hold_ends_on_a_cut_line",
     {kRoll[0], kRoll[1], kRoll[2].substr(0, 28), kReleaseHeld, kRoll[2].substr(28)},
     "",
     0,
     kRoll[0] + kRoll[1] + kRoll[2]},
    {"an_unrelated_line_in_the_middle",
     {kRoll[0], kRoll[1], "You hear a bell.\r\n", kRoll[2], kRoll[3], kRoll[4]},
     "",
     0,
     kRoll[0] + kRoll[1] + "You hear a bell.\r\n" + kRoll[2] + kRoll[3] + kRoll[4]},
    {"a_broken_roll_then_a_whole_one",
     {kRoll[0], kRoll[1], Joined(kRoll)},
     "y\r\n",
     1,
     kRoll[0] + kRoll[1] + Joined(kRoll)},
    {"the_last_line_lacks_a_checked_value",
     {kRoll[0], kRoll[1], kRoll[2], kRoll[3], "           Intuition (IN):\r\n"},
     "",
     0,
     kRoll[0] + kRoll[1] + kRoll[2] + kRoll[3] + "           Intuition (IN):\r\n"},
};

// Plays a table row with the parse string given: the answers on the wire, the rolls judged and the log.
class HeldRollTest : public FedByPeer, public ::testing::WithParamInterface<RollOverLinesCase> {
protected:
    void Play(const char* parse) {
        const RollOverLinesCase& c = GetParam();
        Open();
        ConnectTo(peer);
        SetChecked(IDC_AUTO_ACCEPT, true);
        SetText(IDC_PARSE, parse);
        const size_t from = Log().size();
        FeedAll(c.pieces);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(peer.TakeWaiting(), c.answers);
        EXPECT_EQ(dlg->m_nTotalRolls, c.rolls);
        EXPECT_EQ(Log().substr(from), c.shown + "END\r\n");
    }
};

using RollOverLinesTest = HeldRollTest;

TEST_P(RollOverLinesTest, IsJudgedOnceWhole) {
    Play(kFiveLineParse);
    if (HasFatalFailure())
        return;
    if (GetParam().rolls > 0) {
        const std::array<unsigned, 6> values = {dlg->m_nCurrent[0], dlg->m_nCurrent[1], dlg->m_nCurrent[2],
                                                dlg->m_nCurrent[3], dlg->m_nCurrent[4], dlg->m_nCurrent[5]};
        EXPECT_EQ(values, (std::array<unsigned, 6>{32, 77, 54, 33, 22, 20}));
        EXPECT_EQ(Text(IDC_CUR_STR + 5), "20");
    }
}

INSTANTIATE_TEST_SUITE_P(Rolls, RollOverLinesTest, ::testing::ValuesIn(kRollsOverLines),
                         [](const auto& info) { return std::string(info.param.name); });

// A parse string that ends with the server's question, after the stats: a whole line that holds the
// stats but not the question waits for it on the lines that follow. A server that keeps the roll by
// itself prints it without the question and asks another, which no answer may reach.
constexpr const char* kQuestionParse = "Str %str Int %int Wis %wis Dex %dex Con %con Keep? (Y/N)";
const std::string kStats = "Str 14 Int 15 Wis 11 Dex 08 Con 15";

const RollOverLinesCase kQuestionsAfter[] = {
    {"question_on_the_line", {kStats + "   Keep? (Y/N) "}, "n\r\n", 1, kStats + "   Keep? (Y/N) "},
    {"question_on_the_next_line", {kStats + "\r\n", "Keep? (Y/N) "}, "n\r\n", 1, kStats + "\r\nKeep? (Y/N) "},
    {"in_one_packet", {kStats + "\r\nKeep? (Y/N) "}, "n\r\n", 1, kStats + "\r\nKeep? (Y/N) "},
    {"a_blank_line_before_the_question",
     {kStats + "\r\n", "\r\n", "Keep? (Y/N) "},
     "n\r\n",
     1,
     kStats + "\r\n\r\nKeep? (Y/N) "},
    {"question_cut_by_the_network",
     {kStats + "\r\n", "Kee", "p? (Y/N) "},
     "n\r\n",
     1,
     kStats + "\r\nKeep? (Y/N) "},
    {"kept_by_the_server",
     {kStats + "\r\nYou have no rerolls left: these stats are yours.\r\nCustomize (Y/N)? "},
     "",
     0,
     kStats + "\r\nYou have no rerolls left: these stats are yours.\r\nCustomize (Y/N)? "},
    {"the_hold_ends_before_the_question",
     {kStats + "\r\n", kReleaseHeld, "Keep? (Y/N) "},
     "",
     0,
     kStats + "\r\nKeep? (Y/N) "},
    {"another_roll_instead",
     {"Str 3 Int 3 Wis 3 Dex 3 Con 3\r\n", kStats + "   Keep? (Y/N) "},
     "n\r\n",
     1,
     "Str 3 Int 3 Wis 3 Dex 3 Con 3\r\n" + kStats + "   Keep? (Y/N) "},
};

using QuestionAfterTest = HeldRollTest;

TEST_P(QuestionAfterTest, TheRollIsAnsweredOnceItsQuestionHasCome) {
    Play(kQuestionParse);  // no roll qualifies: a total of 63 is under the wanted 80
    if (HasFatalFailure())
        return;
    if (GetParam().rolls > 0) {
        EXPECT_EQ(Text(IDC_CUR_STR + 3), "8");
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, QuestionAfterTest, ::testing::ValuesIn(kQuestionsAfter),
                         [](const auto& info) { return std::string(info.param.name); });

// The question, with no line end after it, as the roll's last line: when the hold ends it completes the
// roll, which is judged then.
TEST_F(FedByPeer, AQuestionWithNoLineEndCompletesTheRollWhenTheHoldEnds) {
    Open();
    ConnectTo(peer);
    SetChecked(IDC_AUTO_ACCEPT, true);
    SetText(IDC_PARSE, (std::string(kFiveLineParse) + "\\nAre you happy with these attributes?").c_str());
    Feed(Joined(kRoll) + "Are you happy with these attributes?");
    EXPECT_EQ(peer.TakeWaiting(), "") << "the question may go on";
    dlg->OnTimer(CQuenlithDlg::kHeldLineTimer);
    EXPECT_EQ(peer.Read(3), "y\r\n");
    EXPECT_EQ(dlg->m_nTotalRolls, 1u);
    const std::string log = Log();
    EXPECT_NE(log.find("Strength"), std::string::npos) << "the roll is shown";
    EXPECT_EQ(log.find("Strength"), log.rfind("Strength")) << "once";
}

// A parse string with no placeholder for a checked stat reads it as 0, and the log says so once.
TEST_F(DialogTest, AParseStringWithoutACheckedStatSaysSoOnce) {
    Peer peer;
    // The short one first: the combo box would take it for the first entry it begins.
    const std::string full = "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth";
    Open("127.0.0.1\n4449\nStr: %str\n" + full + "\n");
    ConnectTo(peer);
    SetChecked(IDC_AUTO_ACCEPT, true);
    SetText(IDC_PARSE, full.c_str());
    const std::string good = "Str: 18 Int: 18 Wis: 18 Dex: 18 Con: 18 Cha: 18\r\n";
    peer.Write(good);
    ASSERT_EQ(peer.Read(3), "y\r\n");
    SetText(IDC_PARSE, "Str: %str");
    peer.Write(good + good);
    EXPECT_EQ(peer.Read(6), "n\r\nn\r\n") << Log();
    EXPECT_EQ(Text(IDC_CUR_STR + 1), "0");
    const std::string remark =
        "[Quenlith] The parse string has no placeholder for Int, Wis, Dex and Con, which are checked: it "
        "cannot read them, so no roll can qualify. Add their placeholders to the parse string, or untick "
        "them.\r\n";
    const std::string log = Log();
    ASSERT_NE(log.find(remark), std::string::npos) << log;
    EXPECT_EQ(log.find(remark, log.find(remark) + 1), std::string::npos) << "once per connection";
    const text::LogModel& model = dlg->m_editOutput->Model();
    const int line = model.LineAt(static_cast<long long>(log.find(remark)));
    EXPECT_EQ(model.RunAt(line, 0).style.Unpacked().background, text::TextStyle::Rgb(0xFF, 0xEC, 0xB3))
        << "in the hint's colours";

    SetChecked(IDC_USE_STR + 1, false);
    SetChecked(IDC_USE_STR + 2, false);
    SetChecked(IDC_USE_STR + 3, false);
    SetChecked(IDC_USE_STR + 4, false);
    SetChecked(IDC_USE_TOTAL, false);
    peer.Write(good);
    EXPECT_EQ(peer.Read(3), "y\r\n") << "with only Str checked it qualifies";
}

}  // namespace
