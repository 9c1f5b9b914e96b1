// The log's text with its styled runs: edits in the middle split and merge runs, deletions across lines
// join the runs of both ends, appends in the line's last style add none, and the capacity trim keeps
// the runs of what remains aligned with its text. Widths, in cells, follow every edit; a UTF-8 character
// is one cell (two for a wide one) however many bytes it takes, and any other byte one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "text/LogModel.h"

namespace {

using text::LogModel;
using text::Style;
using text::TextStyle;

// Styles by letter: default, red, bold, green on blue.
Style StyleOf(char letter) {
    // Any letter other than r, b and g gives the default style, so 'd' and an unknown letter both
    // mean default.
    TextStyle s;
    if (letter == 'r')
        s.foreground = TextStyle::Rgb(255, 0, 0);
    if (letter == 'b')
        s.bold = true;
    if (letter == 'g') {
        s.foreground = TextStyle::Rgb(0, 255, 0);
        s.background = TextStyle::Rgb(0, 0, 255);
    }
    return Style::Of(s);
}

// Tries the letters in a fixed order and returns the first whose style is equal. A style none of
// them gives prints as '?', so a run in an unexpected style shows up in the RunsOf string.
char LetterOf(const Style& style) {
    for (const char letter : {'d', 'r', 'b', 'g'})
        if (StyleOf(letter) == style)
            return letter;
    return '?';
}

// "0r 3d": a run of red from column 0, then the default style from column 3.
std::string RunsOf(const LogModel& model, int line) {
    std::string out;
    for (size_t i = 0; i < model.RunCount(line); ++i) {
        const text::Run run = model.RunAt(line, i);
        // Each run prints as its start column and style letter, with runs separated by one space,
        // so "0r 2b 4r" is red, then bold from column 2, then red again from column 4.
        out += (i ? " " : "") + std::to_string(run.column) + LetterOf(run.style);
    }
    return out;
}

struct Edit {
    long long start, end;  // -1, -1: at the end, as the program appends
    std::string text;
    char style;
};

// The expected state after all edits: the model's whole text and, for each line in order, its
// RunsOf string. The line count must match the number of run strings given.
struct EditCase {
    const char* name;
    std::vector<Edit> edits;
    std::string text;               // the whole text afterwards
    std::vector<std::string> runs;  // of each line
};

std::ostream& operator<<(std::ostream& os, const EditCase& c) {
    return os << c.name;
}

// Half the capacity in 'x'. In the first trim row, a red kHalf and then a bold kHalf plus 100 'y'
// pass kCapacity. What remains starts with 249,900 red 'x', so the bold run now begins at column
// 249,900 instead of at kHalf.
const std::string kHalf(text::kCapacity / 2, 'x');

class LogModelEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(LogModelEdits, RunsAfterTheEdits) {
    const EditCase& c = GetParam();
    LogModel model;
    for (const Edit& e : c.edits) {
        // Each edit first selects [start, end), or the end when both are -1, then replaces the
        // selection with its text in its style; for example {2, 4, ""} deletes the two bytes at
        // positions 2 and 3.
        model.SetSelection(e.start, e.end);
        model.ReplaceSelection(e.text, StyleOf(e.style));
    }
    EXPECT_EQ(model.Text(), c.text);
    ASSERT_EQ(model.LineCount(), static_cast<int>(c.runs.size()));
    long long widest = 0;
    for (int line = 0; line < model.LineCount(); ++line) {
        EXPECT_EQ(RunsOf(model, line), c.runs[static_cast<size_t>(line)]) << "line " << line;
        // Every row's text is ASCII, one cell per byte, so each line's width in cells must equal
        // its length.
        EXPECT_EQ(model.Width(line), model.LineLength(line)) << "line " << line << ": a cell a character";
        widest = std::max(widest, model.Width(line));
    }
    // MaxWidth must equal the widest line after every kind of edit in the table, deletions and
    // trims included.
    EXPECT_EQ(model.MaxWidth(), widest);
}

// Positions in "ab\r\ncd\r\nef": a0 b1 c4 d5 e8 f9.
const Edit kThreeLines[] = {{-1, -1, "ab", 'r'}, {-1, -1, "\r\ncd", 'b'}, {-1, -1, "\r\nef", 'g'}};

INSTANTIATE_TEST_SUITE_P(
    Table, LogModelEdits,
    ::testing::Values(
        EditCase{"append in the line's style adds no run",
                 {{-1, -1, "ab", 'r'}, {-1, -1, "cd", 'r'}},
                 "abcd",
                 {"0r"}},
        EditCase{"append in another style adds one run",
                 {{-1, -1, "ab", 'r'}, {-1, -1, "cd", 'd'}},
                 "abcd",
                 {"0r 2d"}},
        EditCase{"an empty append adds nothing", {{-1, -1, "ab", 'r'}, {-1, -1, "", 'b'}}, "ab", {"0r"}},
        EditCase{"insert in the middle of a run splits it",
                 {{-1, -1, "aaaa", 'r'}, {2, 2, "XY", 'b'}},
                 "aaXYaa",
                 {"0r 2b 4r"}},
        EditCase{"insert in the run's own style adds none",
                 {{-1, -1, "aaaa", 'r'}, {2, 2, "X", 'r'}},
                 "aaXaa",
                 {"0r"}},
        EditCase{"insert at a boundary in the next run's style joins it",
                 {{-1, -1, "aa", 'r'}, {-1, -1, "bb", 'b'}, {2, 2, "X", 'b'}},
                 "aaXbb",
                 {"0r 2b"}},
        EditCase{"insert at a boundary in the previous run's style joins it",
                 {{-1, -1, "aa", 'r'}, {-1, -1, "bb", 'b'}, {2, 2, "X", 'r'}},
                 "aaXbb",
                 {"0r 3b"}},
        EditCase{"replacing the head of a line starts it in the new style",
                 {{-1, -1, "abc", 'r'}, {0, 1, "Z", 'b'}},
                 "Zbc",
                 {"0b 1r"}},
        EditCase{"deleting a whole run joins its neighbours",
                 {{-1, -1, "aa", 'r'}, {-1, -1, "bb", 'b'}, {-1, -1, "cc", 'r'}, {2, 4, "", 'd'}},
                 "aacc",
                 {"0r"}},
        EditCase{"replace across lines keeps the runs of both ends",
                 {kThreeLines[0], kThreeLines[1], kThreeLines[2], {1, 9, "X", 'd'}},
                 "aXf",
                 {"0r 1d 2g"}},
        EditCase{"replace across lines in the head's style joins it",
                 {kThreeLines[0], kThreeLines[1], kThreeLines[2], {1, 9, "X", 'r'}},
                 "aXf",
                 {"0r 2g"}},
        EditCase{"delete across lines joins ends of one style",
                 {{-1, -1, "ab", 'r'}, {-1, -1, "\r\ncd", 'b'}, {-1, -1, "\r\nef", 'r'}, {1, 9, "", 'd'}},
                 "af",
                 {"0r"}},
        EditCase{"line breaks inserted in a line carry its tail to the last new line",
                 {{-1, -1, "aa", 'r'}, {-1, -1, "bb", 'b'}, {1, 1, "X\r\nY", 'g'}},
                 "aX\r\nYabb",
                 {"0r 1g", "0g 1r 2b"}},
        EditCase{"an empty line takes the style appended to it",
                 {{-1, -1, "ab\r\n", 'r'}, {-1, -1, "cd", 'b'}},
                 "ab\r\ncd",
                 {"0r", "0b"}},
        EditCase{"the trim cuts the head of a styled line and keeps its runs aligned",
                 {{-1, -1, kHalf, 'r'}, {-1, -1, kHalf + std::string(100, 'y'), 'b'}},
                 std::string(249'900, 'x') + kHalf + std::string(100, 'y'),
                 {"0r 249900b"}},
        EditCase{"the trim cut at a run's start begins the line in that run's style",
                 {{-1, -1, std::string(250'001, 'x'), 'r'}, {-1, -1, std::string(750'000, 'y'), 'b'}},
                 std::string(750'000, 'y'),
                 {"0b"}},
        EditCase{"the trim drops whole lines and keeps the runs of the rest",
                 {{-1, -1, std::string(600'000, 'x') + "\r\n", 'd'},
                  {-1, -1, std::string(300'000, 'x'), 'r'},
                  {-1, -1, std::string(200'000, 'y'), 'b'}},
                 std::string(300'000, 'x') + std::string(200'000, 'y'),
                 {"0r 300000b"}}),
    [](const ::testing::TestParamInfo<EditCase>& info) {
        // The same renaming as the other tables: characters gtest won't take in a name become '_'.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(LogModel, AKeepPromptGrowsOneRunForTheWholeSession) {
    LogModel model;
    model.ReplaceSelection("Str: 18\r\n", StyleOf('g'));
    const std::string prompt = "Keep? ";
    // kCapacity / 3 appends of the six-byte prompt add about twice kCapacity bytes, so the log
    // trims more than once during the loop.
    for (long long i = 0; i < text::kCapacity / 3; ++i) {
        model.SetSelection(-1, -1);
        model.ReplaceSelection(prompt, StyleOf('r'));
    }
    // Trimmed more than once on the way, the line keeps one run and no run list.
    EXPECT_EQ(model.LineCount(), 1);
    EXPECT_EQ(model.RunCount(0), 1u);
    EXPECT_EQ(RunsOf(model, 0), "0r");
    EXPECT_LE(model.Length(), text::kCapacity);
    EXPECT_EQ(model.Width(0), model.Length());
    // The trims cut from the head, so the latest prompt is still whole at the end.
    EXPECT_EQ(model.Text().substr(model.Text().size() - prompt.size()), prompt);
}

struct CharCase {
    const char* name;
    std::vector<std::pair<std::string, char>> appends;  // each at the end, in the style of that letter
    std::u32string shown;                               // the characters of the line
    long long width;
    std::vector<std::pair<size_t, long long>> cellsBefore;  // column, cells of the characters before it
};

std::ostream& operator<<(std::ostream& os, const CharCase& c) {
    return os << c.name;
}

class LogModelChars : public ::testing::TestWithParam<CharCase> {};

TEST_P(LogModelChars, CellsOfTheCharacters) {
    const CharCase& c = GetParam();
    LogModel model;
    std::string bytes;
    for (const auto& [text, style] : c.appends) {
        model.SetSelection(-1, -1);
        model.ReplaceSelection(text, StyleOf(style));
        bytes += text;
    }
    ASSERT_EQ(model.LineCount(), 1);
    // Decoding never rewrites bytes: LineText must equal the appended bytes joined, even where
    // they are not valid UTF-8.
    EXPECT_EQ(model.LineText(0), bytes) << "the bytes stay as they came";
    EXPECT_EQ(model.Length(), static_cast<long long>(bytes.size())) << "positions count bytes";
    std::u32string shown;
    model.ForEachChar(0, 0, bytes.size(),
                      [&](size_t, const text::Char& ch, const Style&) { shown += ch.code; });
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(model.Width(0), c.width);
    EXPECT_EQ(model.MaxWidth(), c.width);
    // A byte column inside a character counts that whole character: in "\xc3\x85rhus", column 1,
    // between the two bytes of Å, gives 1, the same as column 2.
    for (const auto& [column, cells] : c.cellsBefore)
        EXPECT_EQ(model.Cells(0, column), cells) << "before column " << column;
}

// Bytes that don't form a whole UTF-8 character in one style read as Latin-1, one character per
// byte. "a\xe2\x82" alone is a, U+00E2 and U+0082, three cells, and a lead and continuation byte
// split by a change of style stay two characters.
INSTANTIATE_TEST_SUITE_P(
    Table, LogModelChars,
    ::testing::Values(
        CharCase{"two bytes of UTF-8 are one character",
                 {{"\xc3\x85rhus", 'd'}},
                 U"\u00c5rhus",
                 5,
                 {{1, 1}, {2, 1}, {3, 2}}},
        CharCase{"other bytes are Latin-1", {{"\xe9t\xe9", 'd'}}, U"\u00e9t\u00e9", 3, {{1, 1}, {2, 2}}},
        CharCase{"a character cut across appends is one once whole",
                 {{"\xe2\x82", 'r'}, {"\xac!", 'r'}},
                 U"\u20ac!",
                 2,
                 {{1, 1}, {3, 1}}},
        CharCase{"until then its bytes show alone", {{"a\xe2\x82", 'r'}}, U"a\u00e2\u0082", 3, {}},
        CharCase{
            "a change of style ends a character", {{"\xc3", 'r'}, {"\x85", 'b'}}, U"\u00c3\u0085", 2, {}},
        CharCase{"wide characters take two cells",
                 {{"\xe6\x97\xa5\xe6\x9c\xac!", 'd'}},
                 U"\u65e5\u672c!",
                 5,
                 {{3, 2}, {6, 4}}},
        CharCase{
            "four bytes, an emoji, two cells", {{"\xf0\x9f\x98\x80x", 'g'}}, U"\U0001f600x", 3, {{4, 2}}},
        CharCase{"overlong forms and surrogates are bytes",
                 {{"\xc0\x80\xed\xa0\x80", 'd'}},
                 U"\u00c0\u0080\u00ed\u00a0\u0080",
                 5,
                 {}},
        CharCase{"continuation bytes alone are bytes",
                 {{"\x80\x80\x80\x80", 'd'}, {"\x80", 'd'}},
                 U"\u0080\u0080\u0080\u0080\u0080",
                 5,
                 {}}),
    [](const ::testing::TestParamInfo<CharCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(LogModel, ClicksLandOnCharacterBoundaries) {
    LogModel model;
    model.ReplaceSelection("a\xc3\x85\xe6\x97\xa5z", StyleOf('d'));  // cells: a 0, Å 1, 日 2-3, z 4
    // ColumnAt maps a cell position to the nearest character boundary, as a byte column. 'a' spans
    // cells 0 to 1, so 0.4 gives 0 and 0.6 gives 1. Å spans cells 1 to 2 and bytes 1 to 3, so 1.6
    // gives 3. 日 spans cells 2 to 4 and bytes 3 to 6, so 2.9 gives 3 and 3.1 gives 6. Past the
    // end, the result is the line's length, 7.
    EXPECT_EQ(model.ColumnAt(0, 0.4), 0u);
    EXPECT_EQ(model.ColumnAt(0, 0.6), 1u);
    EXPECT_EQ(model.ColumnAt(0, 1.6), 3u) << "after the two bytes of Å";
    EXPECT_EQ(model.ColumnAt(0, 2.9), 3u) << "left half of the wide character";
    EXPECT_EQ(model.ColumnAt(0, 3.1), 6u) << "right half";
    EXPECT_EQ(model.ColumnAt(0, 99), 7u);
}

TEST(LogModel, TheTrimCutsAtACharacterBoundary) {
    LogModel model;
    std::string text;
    for (int i = 0; i < 500'000; ++i)
        text += "\xc3\x85";
    model.ReplaceSelection(text, StyleOf('r'));
    model.ReplaceSelection("x", StyleOf('r'));  // 1,000,001 bytes: the cut falls inside a character
    // 749,999 bytes is an odd count: 374,999 whole Å plus the x. The cut skipped the split
    // character instead of keeping half of it, and the width is 374,999 + 1 = 375,000 cells.
    EXPECT_EQ(model.Length(), 749'999);
    EXPECT_EQ(model.LineText(0).substr(0, 2), "\xc3\x85") << "the line starts with a whole character";
    EXPECT_EQ(model.Width(0), 375'000);
    EXPECT_EQ(model.MaxWidth(), 375'000);
}

}  // namespace
