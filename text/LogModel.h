// The text of the log with the style of every run, as plain data. Lines are
// 8-bit text; positions count bytes as the program sees the text, with every line break CR LF. What is
// shown of a run is its characters (Chars.h: UTF-8, or Latin-1 for any other byte), and widths count
// the cells of a fixed-pitch face.
// A line in one style keeps that style inline and has no run list, and text appended in the style the
// line ends in only extends its last run: a keep-prompt without a line end, which grows one line for the
// whole session, costs its bytes and nothing more.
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

    // Lines dropped from the top to keep the capacity since the last call.
    int TakeDroppedLines();

private:
    struct Line {
        std::string text;
        long long start = 0;                     // counted from the start of the session
        long long width = 0;                     // in cells
        Style first;                             // the style of the text from column 0
        std::unique_ptr<std::vector<Run>> more;  // runs after the first; none while the line has one style
        // As wide in cells as it is long in bytes: one-byte characters only, a cell for each byte.
        bool ByteWide() const { return width == static_cast<long long>(text.size()); }
    };

    const Line& At(int line) const { return m_lines[static_cast<size_t>(line)]; }
    long long Origin() const { return m_lines.front().start; }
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
    int m_dropped = 0;
};

template <class Visit>
void LogModel::ForEachChar(int index, size_t from, size_t to, Visit visit) const {
    const Line& line = At(index);
    to = std::min(to, line.text.size());
    const std::string_view text(line.text);
    // A line of one-byte characters may be walked from `from` rather than from its run's start: the
    // prompts that no line end follows make the last line as long as the log, and a view scrolled to
    // its end starts far in.
    const bool byteWide = line.ByteWide();
    for (size_t r = 0, n = RunCount(line); r < n; ++r) {
        const Run run = RunAt(line, r);
        const size_t end = RunEnd(line, r);
        if (end <= from)
            continue;
        if (run.column >= to)
            break;
        const std::string_view piece = text.substr(0, end);
        for (size_t i = byteWide ? std::max<size_t>(run.column, from) : run.column; i < end && i < to;) {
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

}  // namespace text
