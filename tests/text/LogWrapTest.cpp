// The log's lines in rows as wide as the view: breaks after the last blank that fits, at the width where a
// row has none, tabs to the next stop of eight cells, wide characters whole; rows kept right through
// appends piece by piece, edits at the end, a change of width and the capacity trim.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "text/LogModel.h"

namespace {

using text::LogModel;
using text::Style;

// The rows of `line`, as the text each shows, joined by '|'.
std::string RowsOf(const LogModel& model, int line) {
    std::string rows;
    for (int row = 0; row < model.Rows(line); ++row) {
        const size_t from = model.RowStart(line, row);
        rows += (row ? "|" : "") + model.LineText(line).substr(from, model.RowEnd(line, row) - from);
    }
    return rows;
}

std::string AllRows(const LogModel& model) {
    std::string rows;
    for (int line = 0; line < model.LineCount(); ++line)
        rows += (line ? "/" : "") + RowsOf(model, line);
    return rows;
}

struct WrapCase {
    const char* name;
    int columns;
    std::string line;
    std::string rows;
};

void PrintTo(const WrapCase& c, std::ostream* out) {
    *out << c.name;
}

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksRowsAsAGameClientDoes) {
    const WrapCase& c = GetParam();
    LogModel model;
    model.SetColumns(c.columns);
    model.ReplaceSelection(c.line, Style{});
    EXPECT_EQ(RowsOf(model, 0), c.rows);
    EXPECT_EQ(model.RowCount(), model.Rows(0));
    EXPECT_EQ(model.Text(), c.line) << "the text is as it came";

    // The same line laid out at another width first, then at this one, and grown a byte at a time.
    LogModel resized;
    resized.SetColumns(c.columns + 3);
    resized.ReplaceSelection(c.line, Style{});
    resized.SetColumns(c.columns);
    EXPECT_EQ(RowsOf(resized, 0), c.rows) << "after a resize";
    LogModel grown;
    grown.SetColumns(c.columns);
    for (const char byte : c.line)
        grown.ReplaceSelection(std::string(1, byte), Style{});
    EXPECT_EQ(RowsOf(grown, 0), c.rows) << "appended a byte at a time";
}

const WrapCase kWrapCases[] = {
    {"a line that fits is one row", 20, "You stand in a hall.", "You stand in a hall."},
    {"breaks after the last blank that fits", 10, "the quick brown fox", "the quick |brown fox"},
    {"a blank past the width stays at its row's end", 9, "the quick brown", "the quick |brown"},
    {"no blank: cut at the width", 4, "abcdefghij", "abcd|efgh|ij"},
    {"a word longer than a row after a blank", 5, "ab cdefghij", "ab |cdefg|hij"},
    {"blanks in a row are kept", 6, "a    b    c", "a    b |   c"},
    {"a tab reaches the next stop of eight", 12, "a\tb\tc", "a\tb\t|c"},
    {"tabs count from the row's start", 10, "abcdefgh ij\tk", "abcdefgh |ij\tk"},
    {"a stat line laid out wide", 20, "Str: 18" + std::string(25, ' ') + "Int: 17",
     "Str: 18" + std::string(14, ' ') + "|" + std::string(11, ' ') + "Int: 17"},
    {"wide characters take two cells", 5, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xa7\xe3\x81\x99",
     "\xe6\x97\xa5\xe6\x9c\xac|\xe8\xaa\x9e\xe3\x81\xa7|\xe3\x81\x99"},
    {"a wide character that does not fit goes on whole", 3, "a\xe6\x97\xa5\xe6\x9c\xac",
     "a\xe6\x97\xa5|\xe6\x9c\xac"},
    {"an accented letter is one cell", 4, "caf\xc3\xa9 noir", "caf\xc3\xa9 |noir"},
    {"no width yet: one row", 0, std::string(300, 'x'), std::string(300, 'x')},
};

INSTANTIATE_TEST_SUITE_P(Rows, WrapTest, ::testing::ValuesIn(kWrapCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// Rows are counted across lines, follow edits at the end (the program replaces the roll shown there), and
// the rows dropped with lines from the top are reported so the view keeps its place.
TEST(LogWrap, RowsFollowEditsAndTheTrim) {
    LogModel model;
    model.SetColumns(10);
    model.ReplaceSelection("one\r\nthe quick brown fox\r\nKeep? ", Style{});
    EXPECT_EQ(AllRows(model), "one/the quick |brown fox/Keep? ");
    EXPECT_EQ(model.RowCount(), 4);
    EXPECT_EQ(model.FirstRow(2), 3);
    EXPECT_EQ(model.LineOfRow(2), 1);
    EXPECT_EQ(model.RowOf(1, 9), 0);
    EXPECT_EQ(model.RowOf(1, 10), 1) << "a row's start is on it";

    // The last two lines replaced by longer ones, as a new roll replaces the one shown.
    model.SetSelection(model.LineStart(1), model.Length());
    model.ReplaceSelection("Str: 18 Int: 17 Wis: 16\r\nKeep these stats? ", Style{});
    EXPECT_EQ(AllRows(model), "one/Str: 18 |Int: 17 |Wis: 16/Keep these |stats? ");
    EXPECT_EQ(model.RowCount(), 6);

    model.SetColumns(0);
    EXPECT_EQ(model.RowCount(), 3) << "a row a line";
    model.SetColumns(10);
    EXPECT_EQ(model.TakeDroppedRows(), 0);

    // Past the capacity whole lines go from the top, and their rows with them.
    model.SetText("");
    std::string lines;
    int count = 0;
    for (; static_cast<long long>(lines.size()) < text::kCapacity; ++count)
        lines += "abcdefghijklmnopqrstu\r\n";  // three rows each
    model.ReplaceSelection(lines, Style{});
    const long long dropped = model.TakeDroppedRows();
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(dropped, 3 * (count + 1 - model.LineCount())) << "the rows of the lines dropped";
    long long rows = 0;
    for (int line = 0; line < model.LineCount(); ++line) {
        EXPECT_EQ(model.FirstRow(line), rows) << "line " << line;
        rows += model.Rows(line);
    }
    EXPECT_EQ(model.RowCount(), rows);
    EXPECT_EQ(model.FirstRow(0), 0);
}

// A prompt line that grows with every roll re-wraps only its last rows, and stays as a fresh layout would
// make it, also where the head of a line too long for the log is cut.
TEST(LogWrap, AGrowingLineKeepsTheRowsAFreshLayoutGives) {
    LogModel model;
    model.SetColumns(23);
    std::string line;
    for (int i = 0; i < 2000; ++i) {
        const std::string piece = i % 7 ? "Keep these stats? (y/n) " : i % 2 ? "\tpause..." : "\xc3\x85rhus ";
        model.ReplaceSelection(piece, i % 3 ? Style{} : Style{0xFF0000, Style::kDefault});  // runs of colour
        line += piece;
    }
    LogModel fresh;
    fresh.SetColumns(23);
    fresh.ReplaceSelection(line, Style{});
    EXPECT_EQ(RowsOf(model, 0), RowsOf(fresh, 0));

    const std::string huge(text::kCapacity, 'x');
    model.ReplaceSelection(huge, Style{});
    EXPECT_EQ(model.RowStart(0, 1), 23u) << "the cut line's rows start at its new start";
    EXPECT_EQ(model.RowCount(), (model.Length() + 22) / 23);
}

}  // namespace
