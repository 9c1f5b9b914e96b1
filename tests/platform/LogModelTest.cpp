// The log's text with its styled runs: edits in the middle split and merge runs, deletions across lines
// join the runs of both ends, appends in the line's last style add none, and the capacity trim keeps
// the runs of what remains aligned with its text. Widths follow every edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "platform/impl/LogModel.h"

namespace {

using logview::LogModel;
using logview::Style;

// Styles by letter: default, red, bold, green on blue.
Style StyleOf(char letter) {
    // Letters other than r, b and g keep the default TextStyle, so 'd' means default; LetterOf
    // maps a style back by comparing it with each of the four.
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

char LetterOf(const Style& style) {
    for (const char letter : {'d', 'r', 'b', 'g'})
        if (StyleOf(letter) == style)
            return letter;
    // '?' stands for a style none of the four letters makes, so an unexpected style shows in the
    // run string instead of matching by chance.
    return '?';
}

// "0r 3d": a run of red from column 0, then the default style from column 3.
std::string RunsOf(const LogModel& model, int line) {
    std::string out;
    for (size_t i = 0; i < model.RunCount(line); ++i) {
        const logview::Run run = model.RunAt(line, i);
        // Each run prints as its start column and letter, with runs separated by spaces; a line of
        // one red run from column 0 gives "0r".
        out += (i ? " " : "") + std::to_string(run.column) + LetterOf(run.style);
    }
    return out;
}

// One pixel per character, two for bold ones.
logview::Advances TestAdvances() {
    logview::Advances a;
    // Both tables are filled whole, so every character measures the same whatever its code.
    a.regular.fill(1);
    a.bold.fill(2);
    return a;
}

long long ExpectedWidth(const LogModel& model, int line) {
    long long width = 0;
    for (size_t i = 0; i < model.RunCount(line); ++i) {
        // A run ends where the next one begins, and the last at the line's length. For example,
        // runs 0d 2b 4r over "abcde" give 2*1 + 2*2 + 1*1 = 7.
        const size_t end = i + 1 < model.RunCount(line) ? model.RunAt(line, i + 1).column
                                                        : static_cast<size_t>(model.LineLength(line));
        width += static_cast<long long>(end - model.RunAt(line, i).column) *
                 (model.RunAt(line, i).style.Bold() ? 2 : 1);
    }
    return width;
}

struct Edit {
    long long start, end;  // -1, -1: at the end, as the program appends
    std::string text;
    // One of the letters StyleOf knows.
    char style;
};

struct EditCase {
    const char* name;
    std::vector<Edit> edits;
    std::string text;               // the whole text afterwards
    std::vector<std::string> runs;  // of each line
};

std::ostream& operator<<(std::ostream& os, const EditCase& c) {
    return os << c.name;
}

// Half the capacity: two appends of this plus 100 more characters go just past it, so the trim has
// to cut the head of the first line.
const std::string kHalf(logview::kCapacity / 2, 'x');

class LogModelEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(LogModelEdits, RunsAfterTheEdits) {
    const EditCase& c = GetParam();
    LogModel model;
    model.SetAdvances(TestAdvances());
    for (const Edit& e : c.edits) {
        // The selection comes first, then the replace; each Edit gives both the range replaced and
        // the style of the new text.
        model.SetSelection(e.start, e.end);
        model.ReplaceSelection(e.text, StyleOf(e.style));
    }
    EXPECT_EQ(model.Text(), c.text);
    ASSERT_EQ(model.LineCount(), static_cast<int>(c.runs.size()));
    long long widest = 0;
    for (int line = 0; line < model.LineCount(); ++line) {
        EXPECT_EQ(RunsOf(model, line), c.runs[static_cast<size_t>(line)]) << "line " << line;
        // Each line's width must equal the one rebuilt from its runs after the whole sequence of
        // edits, not only after appends.
        EXPECT_EQ(model.Width(line), ExpectedWidth(model, line)) << "line " << line;
        widest = std::max(widest, model.Width(line));
    }
    // MaxWidth must follow the widest line as it is now, not the widest seen before later edits.
    EXPECT_EQ(model.MaxWidth(), widest);
}

// Positions in "ab\r\ncd\r\nef": a0 b1 c4 d5 e8 f9.
const Edit kThreeLines[] = {{-1, -1, "ab", 'r'}, {-1, -1, "\r\ncd", 'b'}, {-1, -1, "\r\nef", 'g'}};

// Positions count \r\n as two characters. In the cross-line cases, {1, 9} removes b through e and
// leaves a (red), X and f (green) on one line. That gives "0r 1d 2g" when X is default and "0r 2g"
// when X joins the red head.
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
        // Parameter names may hold only letters, digits and underscores, so spaces and apostrophes
        // become '_'.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(LogModel, AKeepPromptGrowsOneRunForTheWholeSession) {
    LogModel model;
    model.SetAdvances(TestAdvances());
    // No SetSelection first: the test expects this text to start an empty model.
    model.ReplaceSelection("Str: 18\r\n", StyleOf('g'));
    const std::string prompt = "Keep? ";
    // kCapacity / 3 appends of six characters add about twice the capacity, so the trim runs more
    // than once and the first line is dropped whole.
    for (long long i = 0; i < logview::kCapacity / 3; ++i) {
        model.SetSelection(-1, -1);
        model.ReplaceSelection(prompt, StyleOf('r'));
    }
    // Trimmed more than once on the way, the line keeps one run and no run list.
    EXPECT_EQ(model.LineCount(), 1);
    EXPECT_EQ(model.RunCount(0), 1u);
    EXPECT_EQ(RunsOf(model, 0), "0r");
    EXPECT_LE(model.Length(), logview::kCapacity);
    // Red is not bold, so at one pixel per character the width equals the length.
    EXPECT_EQ(model.Width(0), model.Length());
    EXPECT_EQ(model.Text().substr(model.Text().size() - prompt.size()), prompt);
}

TEST(LogModel, BoldTextIsMeasuredInTheBoldFace) {
    LogModel model;
    model.SetAdvances(TestAdvances());
    // No selection is set between the three calls; the expected width of "abcde" shows that each
    // call lands after the last.
    model.ReplaceSelection("ab", StyleOf('d'));
    model.ReplaceSelection("cd", StyleOf('b'));
    model.ReplaceSelection("e", StyleOf('r'));
    EXPECT_EQ(model.Width(0), 2 + 4 + 1);
    // Columns 0 to 3 span a, b and bold c: 1 + 1 + 2 = 4.
    EXPECT_EQ(model.Advance(0, 3), 2 + 2);
    // c covers pixels 2 to 4 with its middle at 3. Pixel 2 falls before the middle and maps to
    // column 2; pixel 3 maps to column 3.
    EXPECT_EQ(model.ColumnAt(0, 2), 2u) << "left of the middle of c";
    EXPECT_EQ(model.ColumnAt(0, 3), 3u) << "from the middle of c on";
    // New advances measure every line again, runs included.
    logview::Advances wide = TestAdvances();
    wide.bold.fill(5);
    model.SetAdvances(wide);
    // Bold is now 5 per character: 2 + 2*5 + 1 = 13.
    EXPECT_EQ(model.Width(0), 2 + 10 + 1);
    EXPECT_EQ(model.MaxWidth(), 13);
}

}  // namespace
