// Recognising stat lines: one template word against one line word, and whole lines against the parse
// string in the combo box.
#include <climits>

#include "tests/DialogFixture.h"

TEST(MatchToken, ComparesOneWordPair) {
    const struct {
        const char* name;
        const char* templ;
        const char* line;
        bool matches;
        int value;
        int stat;
    } cases[] = {
        {"equal words, other case", "Str:", "sTR:", true, 0, kStatNone},
        {"equal words win even with a placeholder", "%str", "%STR", true, 0, kStatNone},
        {"prefix and suffix folded for case", "Str(%str)", "str(17)", true, 17, kStatStr},
        {"one-digit value", "Str(%str)", "Str(7)", true, 7, kStatStr},
        {"three-digit value breaks the suffix", "Str(%str)", "Str(100)", false, 0, 0},
        {"zero never matches", "Str:%str", "Str:0", false, 0, 0},
        {"leading zero leaves a suffix", "Str:%str", "Str:07", false, 0, 0},
        {"no placeholder, different words", "Str:", "Str:13", false, 0, 0},
        {"line shorter than the prefix", "Strength:%str", "Str", false, 0, 0},
        {"unknown placeholder captures nothing", "%XYZ", "55", true, 55, kStatNone},
        {"upper-case placeholder", "%STR", "18", true, 18, kStatStr},
        {"int", "%int", "9", true, 9, kStatInt},
        {"wis", "%Wis", "10", true, 10, kStatWis},
        {"dex", "%dex", "11", true, 11, kStatDex},
        {"con", "%con", "12", true, 12, kStatCon},
        {"other", "%oth", "13", true, 13, kStatOther},
        {"short placeholder at the word's end", "%s", "12", true, 12, kStatNone},
        {"suffix after the placeholder", "Str:%stry", "Str:12Y", true, 12, kStatStr},
        {"a later % is plain text", "%str%int", "1213", false, 0, 0},
        {"negative counts one character", "%str", "-5", false, 0, 0},
        {"non-digit after the number", "x%str", "x9a", false, 0, 0},
        {"beyond int range reads as INT_MAX", "%str", "99999999999", false, 0, 0},
    };
    for (const auto& c : cases) {
        int value = -1, stat = -1;
        EXPECT_EQ(CQuenlithDlg::MatchToken(c.templ, c.line, value, stat), c.matches) << c.name;
        if (c.matches) {
            EXPECT_EQ(value, c.value) << c.name;
            EXPECT_EQ(stat, c.stat) << c.name;
        }
    }
    int value = 0, stat = 0;
    CQuenlithDlg::MatchToken("%str", "99999999999", value, stat);
    EXPECT_EQ(value, INT_MAX) << "an overlong number has a defined value";
}

namespace {

struct LineCase {
    const char* name;
    std::string parse;
    std::string line;
    bool isStatLine;
    // Current stats afterwards, in the members; -1 means "as before" (the boxes start at 1..6).
    int current[kStatCount];
};

const std::string kLong(600, 'x');

const LineCase kLines[] = {
    {"two stats", "Str: %str Int: %int", "Str: 13 Int: 9\r\n", true, {13, 9, -1, -1, -1, -1}},
    {"demo server format",
     "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth",
     "Str: 13 Int: 9 Wis: 12 Dex: 15 Con: 11 Cha: 10\r\n",
     true,
     {13, 9, 12, 15, 11, 10}},
    {"upper-case format, double spaces",
     "STR: %str  INT: %int",
     "STR: 18  INT: 3",
     true,
     {18, 3, -1, -1, -1, -1}},
    {"empty parse string", "", "Str: 13 Int: 9", false, {-1, -1, -1, -1, -1, -1}},
    {"empty line", "Str: %str", "", false, {-1, -1, -1, -1, -1, -1}},
    {"whitespace only", "Str: %str", " \t\r\n", false, {-1, -1, -1, -1, -1, -1}},
    {"line runs out after one pair", "Str: %str", "Str:", true, {-1, -1, -1, -1, -1, -1}},
    {"extra line words are ignored", "Str: %str", "Str: 14 Int: 9 Wis: 3", true, {14, -1, -1, -1, -1, -1}},
    {"a later pair fails: captured, not a stat line",
     "Str: %str Int: %int",
     "Str: 13 Wis: 9",
     false,
     {13, -1, -1, -1, -1, -1}},
    {"unknown placeholder skips a number",
     "Gold: %xyz Str: %str",
     "Gold: 55 Str: 12",
     true,
     {12, -1, -1, -1, -1, -1}},
    {"matched only up to a zero byte",
     "Str: %str Int: %int",
     std::string("Str: 13\0 Int: 9", 15),
     true,
     {13, -1, -1, -1, -1, -1}},
    {"escape codes are plain characters",
     "Str: %str",
     "\x1b[1mStr: 13\x1b[0m",
     false,
     {-1, -1, -1, -1, -1, -1}},
    {"0xFF bytes are plain characters", "Str: %str", "\xff\xff Str: 13", false, {-1, -1, -1, -1, -1, -1}},
    {"a stat past 511 characters is not seen",
     "Str: %str Int: %int",
     "Str: 13" + std::string(510, ' ') + "Int: 9",
     true,
     {13, -1, -1, -1, -1, -1}},
    {"an overlong word", "Str: %str", kLong + " 13", false, {-1, -1, -1, -1, -1, -1}},
    {"an overlong parse string", "Str: %str " + kLong, "Str: 16", true, {16, -1, -1, -1, -1, -1}},
};

}  // namespace

TEST_F(DialogTest, ParseLineWalksTemplateAndLineTogether) {
    for (const LineCase& c : kLines) {
        Open("");
        for (int i = 0; i < kStatCount; ++i)
            SetText(IDC_CUR_STR + i, std::to_string(i + 1).c_str());
        SetText(IDC_PARSE, c.parse.c_str());
        const CString line(c.line.data(), static_cast<int>(c.line.size()));

        EXPECT_EQ(dlg->ParseLine(line), c.isStatLine) << c.name;
        for (int i = 0; i < kStatCount; ++i) {
            const UINT expected =
                c.current[i] < 0 ? static_cast<UINT>(i + 1) : static_cast<UINT>(c.current[i]);
            EXPECT_EQ(dlg->m_nCurrent[i], expected) << c.name << ", stat " << i + 1;
            // A stat line is shown; a failed walk leaves the boxes as they were.
            const UINT shown = c.isStatLine ? expected : static_cast<UINT>(i + 1);
            EXPECT_EQ(Text(IDC_CUR_STR + i), std::to_string(shown)) << c.name << ", box " << i + 1;
        }
    }
}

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
