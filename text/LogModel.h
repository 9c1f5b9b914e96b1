// The text of the log with the style of every run, as plain data. Lines are
// 8-bit text; positions count bytes as the program sees the text, with every line break CR LF. What is
// shown of a run is its characters (Chars.h: UTF-8, or Latin-1 for any other byte), and widths count
// the cells of a fixed-pitch face.
// A line in one style keeps that style inline and has no run list, and text appended in the style the
// line ends in only extends its last run: a keep-prompt without a line end, which grows one line for the
// whole session, costs its bytes and nothing more.
// Each line is shown in rows as wide as the view (see SetColumns); where its rows start is kept with it
// and worked out again only from the row an edit touches, so an append re-wraps the line's last rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "text/Chars.h"
#include "text/TextStyle.h"

namespace text {

// The log keeps at most this many characters. When an append passes the limit, whole lines are
// dropped from the top down to three quarters of it (the head of one line longer than that), so the
// log stays quick and its memory bounded however long the session runs.
constexpr long long kCapacity = 1'000'000;

// A TextStyle in two words: each colour 0xRRGGBB or kDefault, bold in the top bit of the foreground.
struct Style {
    static constexpr std::uint32_t kDefault = 0x01000000u;
    static constexpr std::uint32_t kBold = 0x80000000u;

    std::uint32_t fg = kDefault;
    std::uint32_t bg = kDefault;

    static Style Of(const TextStyle& style);
    TextStyle Unpacked() const;
    bool Bold() const { return (fg & kBold) != 0; }
    bool operator==(const Style&) const = default;
};

// Text in one style from `column` up to the next run or the end of the line.
struct Run {
    std::uint32_t column = 0;
    Style style;
};

class LogModel {
public:
    LogModel();

    int LineCount() const { return static_cast<int>(m_lines.size()); }
    // Position of the first character of `line`, or -1.
    long long LineStart(int line) const;
    // The line holding position `pos` (positions past the end give the last line).
    int LineAt(long long pos) const;
    int LineLength(int line) const { return static_cast<int>(At(line).text.size()); }
    long long Length() const;
    const std::string& LineText(int line) const { return At(line).text; }
    // A line's runs in column order; the first starts at column 0, and an empty line has one.
    size_t RunCount(int line) const { return RunCount(At(line)); }
    Run RunAt(int line, size_t index) const { return RunAt(At(line), index); }

    // Widths in cells. A run's characters end with it: a character cut by a change of style shows as
    // its bytes, each one Latin-1.
    long long Width(int line) const { return At(line).width; }
    // The line holds only one-byte characters, each in a cell of its own.
    bool ByteWide(int line) const { return At(line).ByteWide(); }
    long long MaxWidth() const { return m_maxWidth; }
    // Cells of the characters of `line` that start before `column` (a column inside a character stands
    // after it).
    long long Cells(int line, size_t column) const { return Cells(At(line), column); }
    // The column of the character boundary nearest to `x` cells into `line`.
    size_t ColumnAt(int line, double x) const;
    // Calls `visit(column, Char, Style)` for each character of `line` that starts in [from, to), in
    // order; a visitor that returns bool stops the walk by returning false.
    template <class Visit>
    void ForEachChar(int line, size_t from, size_t to, Visit visit) const;

    // Rows. A line is shown in rows of at most `columns` cells: a row that would be wider breaks after
    // its last blank (a blank that does not fit stays at the end of its row, unseen), or where no blank is,
    // at the width. A tab reaches the next multiple of kTabStop cells of its row. With 0 columns, as at
    // first, every line is one row.
    static constexpr int kTabStop = 8;
    void SetColumns(int columns);
    int Columns() const { return m_columns; }
    long long RowCount() const;
    // The row `line` starts on, counted from the top.
    long long FirstRow(int line) const { return At(line).row - OriginRow(); }
    int Rows(int line) const { return RowsOf(At(line)); }
    // The line shown on `row` (rows past the end give the last line).
    int LineOfRow(long long row) const;
    // The column where row `row` of `line` starts, and where it ends (the next one's start or the line's
    // end).
    size_t RowStart(int line, int row) const { return RowStartOf(At(line), row); }
    size_t RowEnd(int line, int row) const;
    // The row of `line` holding `column`: a row's start is on it, so the end of a row that is not the last
    // is shown at the next one's start.
    int RowOf(int line, size_t column) const { return RowOf(At(line), column); }
    // The cells a character takes at `x` cells into its row.
    static long long Advance(const Char& c, long long x) {
        return c.code == '\t' ? kTabStop - x % kTabStop : c.cells;
    }
    // Calls `visit(column, Char, Style, x, cells)` for each character of row `row` of `line`, x counted
    // in cells from the row's start; a visitor that returns bool stops the walk by returning false.
    template <class Visit>
    void ForEachInRow(int line, int row, Visit visit) const;

    void SetSelection(long long start, long long end);
    void Selection(long long& start, long long& end) const;
    // Moves the caret end of the selection, keeping its anchor.
    void ExtendSelection(long long pos);
    int CaretLine() const { return LineAt(m_selEnd - Origin()); }
    size_t CaretColumn() const;

    // Replaces the selection with `text` (line breaks given as CR LF) in `style` and puts the caret
    // after it; then keeps the capacity.
    void ReplaceSelection(std::string_view text, const Style& style);
    std::string Text() const;
    // The whole text anew, in the default style, with the caret at the start.
    void SetText(std::string_view text);

    // Rows dropped from the top to keep the capacity since the last call.
    long long TakeDroppedRows();

private:
    struct Line {
        std::string text;
        long long start = 0;                     // counted from the start of the session
        long long width = 0;                     // in cells
        Style first;                             // the style of the text from column 0
        std::unique_ptr<std::vector<Run>> more;  // runs after the first; none while the line has one style
        long long row = 0;                       // its first row, counted from the start of the session
        std::unique_ptr<std::vector<std::uint32_t>> breaks;  // where its rows after the first start
        // As wide in cells as it is long in bytes: one-byte characters only, a cell for each byte.
        bool ByteWide() const { return width == static_cast<long long>(text.size()); }
    };

    const Line& At(int line) const { return m_lines[static_cast<size_t>(line)]; }
    long long Origin() const { return m_lines.front().start; }
    long long OriginRow() const { return m_lines.front().row; }
    static int RowsOf(const Line& line) {
        return 1 + (line.breaks ? static_cast<int>(line.breaks->size()) : 0);
    }
    static size_t RowStartOf(const Line& line, int row) {
        return row <= 0 ? 0 : (*line.breaks)[static_cast<size_t>(row - 1)];
    }
    // Works out the rows of `line` again from the row holding `column`, or a row before it whose break
    // the text at `column` may have decided.
    void Wrap(Line& line, size_t column) const;
    // Gives every line from `first` on its first row after the line before it.
    void Renumber(size_t first);
    // As ForEachChar, the walk starting at `boundary`, a character's start at or before `from` (a row's
    // start) rather than at the start of the run holding `from`.
    template <class Visit>
    static void ForEachCharOf(const Line& line, size_t from, size_t to, Visit visit, size_t boundary);
    static int RowOf(const Line& line, size_t column);
    // Absolute position of `pos`, within the text and never between CR and LF; -1 is the end.
    long long Clamp(long long pos) const;
    static size_t RunCount(const Line& line) { return 1 + (line.more ? line.more->size() : 0); }
    static Run RunAt(const Line& line, size_t index) {
        return index == 0 ? Run{0, line.first} : (*line.more)[index - 1];
    }
    static size_t RunEnd(const Line& line, size_t index);
    static long long Measure(const Line& line);
    static long long Cells(const Line& line, size_t column);
    // The first character boundary at or after `column`.
    static size_t CharBoundary(const Line& line, size_t column);
    static void Append(Line& line, std::string_view text, const Style& style);
    static void Append(Line& line, Line&& tail);
    static Line SplitOff(Line& line, size_t column);
    // Drops the first `column` bytes of `line`, a character boundary.
    static void CutHead(Line& line, size_t column);
    void Trim();
    void MeasureMaxWidth();

    std::deque<Line> m_lines;
    long long m_selStart = 0, m_selEnd = 0;  // counted from the start of the session
    long long m_maxWidth = 0;
    int m_columns = 0;
    long long m_droppedRows = 0;
};

template <class Visit>
void LogModel::ForEachChar(int index, size_t from, size_t to, Visit visit) const {
    // Every row starts a character: a long line is walked from the row `from` is on.
    const Line& line = At(index);
    ForEachCharOf(line, from, to, visit, RowStartOf(line, RowOf(line, from)));
}

template <class Visit>
void LogModel::ForEachCharOf(const Line& line, size_t from, size_t to, Visit visit, size_t boundary) {
    to = std::min(to, line.text.size());
    const std::string_view text(line.text);
    // A line of one-byte characters may be walked from `from` rather than from its run's start: the
    // prompts that no line end follows make the last line as long as the log, and a view scrolled to
    // its end starts far in.
    const size_t start = line.ByteWide() ? from : boundary;
    for (size_t r = 0, n = RunCount(line); r < n; ++r) {
        const Run run = RunAt(line, r);
        const size_t end = RunEnd(line, r);
        if (end <= from)
            continue;
        if (run.column >= to)
            break;
        const std::string_view piece = text.substr(0, end);
        for (size_t i = std::max<size_t>(run.column, start); i < end && i < to;) {
            const Char c = CharAt(piece, i);
            if (i >= from) {
                if constexpr (std::is_same_v<decltype(visit(i, c, run.style)), bool>) {
                    if (!visit(i, c, run.style))
                        return;
                } else {
                    visit(i, c, run.style);
                }
            }
            i += c.length;
        }
    }
}

template <class Visit>
void LogModel::ForEachInRow(int line, int row, Visit visit) const {
    long long x = 0;
    const auto walk = [&](size_t i, const Char& c, const Style& style) {
        const long long cells = Advance(c, x);
        if constexpr (std::is_same_v<decltype(visit(i, c, style, x, cells)), bool>) {
            if (!visit(i, c, style, x, cells))
                return false;
        } else {
            visit(i, c, style, x, cells);
        }
        x += cells;
        return true;
    };
    ForEachCharOf(At(line), RowStart(line, row), RowEnd(line, row), walk, RowStart(line, row));
}

}  // namespace text
