// Recognising stat lines through the window: whole lines against the parse string in the combo box.
#include <ostream>

#include "platform/LogSeam.h"
#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"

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
    {"line_runs_out_after_one_pair", "Str: %str", "Str:", true, {-1, -1, -1, -1, -1, -1}},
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
    {"matched_only_up_to_a_zero_byte",
     "Str: %str Int: %int",
     std::string("Str: 13\0 Int: 9", 15),
     true,
     {13, -1, -1, -1, -1, -1}},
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
    {"a_stat_past_511_characters_is_not_seen",
     "Str: %str Int: %int",
     "Str: 13" + std::string(510, ' ') + "Int: 9",
     true,
     {13, -1, -1, -1, -1, -1}},
    {"colour_codes_count_nothing_towards_511_characters",
     "Str: %str Int: %int",
     kResets + "Str: 13 Int: 9",
     true,
     {13, 9, -1, -1, -1, -1}},
    {"a_coloured_stat_past_511_characters_is_not_seen",
     "Str: %str Int: %int",
     "Str: 13" + kResets + std::string(510, ' ') + "Int: 9",
     true,
     {13, -1, -1, -1, -1, -1}},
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
    const CString line(c.line.data(), static_cast<int>(c.line.size()));

    EXPECT_EQ(dlg->ParseLine(line), c.isStatLine);
    for (int i = 0; i < kStatCount; ++i) {
        const UINT expected = c.current[i] < 0 ? static_cast<UINT>(i + 1) : static_cast<UINT>(c.current[i]);
        EXPECT_EQ(dlg->m_nCurrent[i], expected) << "stat " << i + 1;
        // A stat line is shown; a failed walk leaves the boxes as they were.
        const UINT shown = c.isStatLine ? expected : static_cast<UINT>(i + 1);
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
    EXPECT_EQ(log.find("Str:"), std::string::npos) << "a judged line stays out of the log";
    EXPECT_EQ(log.find('['), std::string::npos) << log;
    const text::LogModel& model = seams::LogModelOf(dlg->m_editOutput.m_hWnd);
    const int line = model.LineAt(static_cast<long long>(log.find("Welcome")));
    ASSERT_EQ(model.LineText(line), "Welcome");
    ASSERT_EQ(model.RunCount(line), 1u);
    EXPECT_TRUE(model.RunAt(line, 0).style.Bold());
}
