/*
 * Keeps the log as lines stored without their CR LF, each with its text, its width in cells and
 * its style runs: a first style plus an optional vector of later runs, each starting at a byte
 * column. Line starts and the selection are absolute offsets, public positions are relative to
 * Origin(), and the gap between two line starts includes two bytes for the CR LF. Edits go through
 * ReplaceSelection, which splits lines at the selection, appends the new text, reattaches the
 * tail, rewraps, recomputes starts, renumbers and trims. Trim drops the oldest text once Length()
 * passes kCapacity.
 */
#include "text/LogModel.h"

#include <algorithm>
#include <utility>

namespace text {

// Colours above 24 bits become kDefault, and bold is packed as a flag bit into the foreground
// word.
Style Style::Of(const TextStyle& style) {
    const auto colour = [](std::uint32_t c) { return c > 0xFFFFFFu ? kDefault : c; };
    return Style{colour(style.foreground) | (style.bold ? kBold : 0u), colour(style.background)};
}

// Reverses Of: the bold bit is masked off before the colour is compared with kDefault.
TextStyle Style::Unpacked() const {
    TextStyle s;
    const std::uint32_t f = fg & ~kBold;
    s.foreground = f == kDefault ? TextStyle::kDefaultColour : f;
    s.background = bg == kDefault ? TextStyle::kDefaultColour : bg;
    s.bold = Bold();
    return s;
}

// Starts with one empty line so front() and back() are always valid; Trim never pops the last
// line.
LogModel::LogModel() : m_lines(1) {}

long long LogModel::LineStart(int line) const {
    if (line < 0 || line >= LineCount())
        return -1;
    return At(line).start - Origin();
}

// upper_bound finds the first line starting after the position, so the line before it holds that
// position. With lines starting at 0 and 12, position 12 gives 1, and positions before the first
// line give 0.
int LogModel::LineAt(long long pos) const {
    const long long abs = pos + Origin();
    const auto it = std::upper_bound(m_lines.begin(), m_lines.end(), abs,
                                     [](long long p, const Line& line) { return p < line.start; });
    return std::max(0, static_cast<int>(it - m_lines.begin()) - 1);
}

long long LogModel::Length() const {
    return m_lines.back().start + static_cast<long long>(m_lines.back().text.size()) - Origin();
}

size_t LogModel::RunEnd(const Line& line, size_t index) {
    return index + 1 < RunCount(line) ? RunAt(line, index + 1).column : line.text.size();
}

// Each run is measured on its own, so a UTF-8 sequence split by a style change counts as separate
// single-cell bytes.
long long LogModel::Measure(const Line& line) {
    long long cells = 0;
    const std::string_view text(line.text);
    for (size_t i = 0, n = RunCount(line); i < n; ++i) {
        const size_t from = RunAt(line, i).column;
        cells += CellsOf(text.substr(from, RunEnd(line, i) - from));
    }
    return cells;
}

// A column inside a character counts that whole character, because the inner loop steps by
// character length. ByteWide lines take one cell per byte.
long long LogModel::Cells(const Line& line, size_t column) {
    if (column >= line.text.size())
        return line.width;
    if (line.ByteWide())
        return static_cast<long long>(column);
    long long cells = 0;
    const std::string_view text(line.text);
    for (size_t r = 0, n = RunCount(line); r < n; ++r) {
        const size_t from = RunAt(line, r).column, end = RunEnd(line, r);
        if (from >= column)
            break;
        const std::string_view run = text.substr(0, end);
        for (size_t i = from; i < end && i < column;) {
            const Char c = CharAt(run, i);
            cells += c.cells;
            i += c.length;
        }
    }
    return cells;
}

// Moves the column forward to the next character start within its run. The result never passes the
// end of the text.
size_t LogModel::CharBoundary(const Line& line, size_t column) {
    size_t r = RunCount(line) - 1;
    while (r > 0 && RunAt(line, r).column > column)
        --r;
    const std::string_view run = std::string_view(line.text).substr(0, RunEnd(line, r));
    size_t i = RunAt(line, r).column;
    while (i < column && i < run.size())
        i += CharAt(run, i).length;
    return std::max(i, std::min(column, line.text.size()));
}

// A character is hit once the target passes its midpoint. For a wide character at cells 0 to 2, a
// target of 0.9 gives its column and 1.1 gives the next one; a target past the end gives the line
// length.
size_t LogModel::ColumnAt(int index, double target) const {
    size_t column = LineLength(index);
    double x = 0;
    ForEachChar(index, 0, column, [&](size_t at, const Char& c, const Style&) {
        if (x + c.cells / 2.0 > target) {
            column = at;
            return false;
        }
        x += c.cells;
        return true;
    });
    return column;
}

void LogModel::MeasureMaxWidth() {
    m_maxWidth = 0;
    for (const Line& line : m_lines)
        m_maxWidth = std::max(m_maxWidth, line.width);
}

// A negative position means the end. For a 5-byte line at 0, position 6 falls between CR and LF:
// LineAt gives 0 because the next line starts at 7, and min(6, 5) gives 5.
long long LogModel::Clamp(long long pos) const {
    const long long length = Length();
    pos = std::clamp<long long>(pos < 0 ? length : pos, 0, length);
    // A position between CR and LF stands at the end of the line.
    const int line = LineAt(pos);
    return Origin() + std::min(pos, LineStart(line) + LineLength(line));
}

void LogModel::SetSelection(long long start, long long end) {
    m_selStart = Clamp(start);
    m_selEnd = Clamp(end);
}

void LogModel::ExtendSelection(long long pos) {
    m_selEnd = Clamp(pos);
}

void LogModel::Selection(long long& start, long long& end) const {
    start = std::min(m_selStart, m_selEnd) - Origin();
    end = std::max(m_selStart, m_selEnd) - Origin();
}

// m_selEnd is absolute, so the line's absolute start is subtracted.
size_t LogModel::CaretColumn() const {
    return static_cast<size_t>(m_selEnd - At(CaretLine()).start);
}

// Keeps the width incremental. In the same style, only the open tail of the last run is subtracted
// and then measured again after the append. A lead byte counted as one cell can then join the new
// bytes into a single character.
void LogModel::Append(Line& line, std::string_view text, const Style& style) {
    if (text.empty())
        return;
    // Only the end of the last run can show differently: a character cut off there may be completed.
    size_t from = line.text.size();
    if (line.text.empty()) {
        line.first = style;
        line.more.reset();
    } else if (!(RunAt(line, RunCount(line) - 1).style == style)) {
        if (!line.more)
            line.more = std::make_unique<std::vector<Run>>();
        line.more->push_back(Run{static_cast<std::uint32_t>(line.text.size()), style});
    } else {
        const size_t runStart = RunAt(line, RunCount(line) - 1).column;
        from = runStart + OpenTail(std::string_view(line.text).substr(runStart));
        line.width -= CellsOf(std::string_view(line.text).substr(from));
    }
    line.text.append(text);
    line.width += CellsOf(std::string_view(line.text).substr(from));
}

// An empty line takes the tail whole, including its width and runs. Otherwise the runs go one by
// one through the other Append, which merges equal styles and updates the width.
void LogModel::Append(Line& line, Line&& tail) {
    if (line.text.empty()) {
        line.text = std::move(tail.text);
        line.width = tail.width;
        line.first = tail.first;
        line.more = std::move(tail.more);
        return;
    }
    const std::string_view text(tail.text);
    for (size_t i = 0, n = RunCount(tail); i < n; ++i) {
        const Run run = RunAt(tail, i);
        Append(line, text.substr(run.column, RunEnd(tail, i) - run.column), run.style);
    }
}

// Rebases the later runs onto the tail and measures both parts again. A column at or past the end
// leaves the line as it was and returns an empty tail in the last run's style.
LogModel::Line LogModel::SplitOff(Line& line, size_t column) {
    // The run holding `column`: the tail starts in its style.
    const size_t n = RunCount(line);
    size_t r = n - 1;
    while (r > 0 && RunAt(line, r).column > column)
        --r;
    Line tail;
    tail.first = RunAt(line, r).style;
    if (column >= line.text.size())
        return tail;
    tail.text.assign(line.text, column);
    for (size_t i = r + 1; i < n; ++i) {
        Run run = RunAt(line, i);
        run.column -= static_cast<std::uint32_t>(column);
        if (!tail.more)
            tail.more = std::make_unique<std::vector<Run>>();
        tail.more->push_back(run);
    }
    tail.width = Measure(tail);
    line.text.resize(column);
    // The line keeps the runs that start before the cut, and always its first.
    const size_t keep = RunAt(line, r).column < column ? r + 1 : std::max<size_t>(r, 1);
    if (line.more) {
        line.more->resize(keep - 1);
        if (line.more->empty())
            line.more.reset();
    }
    // A cut inside a character leaves its bytes on both sides, each shown on its own.
    line.width = Measure(line);
    return tail;
}

// Subtracting Cells instead of measuring again holds only when column is a character boundary,
// which Trim ensures through CharBoundary. Advancing start keeps later offsets absolute.
void LogModel::CutHead(Line& line, size_t column) {
    const size_t n = RunCount(line);
    size_t r = n - 1;
    while (r > 0 && RunAt(line, r).column > column)
        --r;
    // The characters after a character boundary show as they did.
    line.width -= Cells(line, column);
    line.first = RunAt(line, r).style;
    if (line.more) {
        // The runs after the one holding the cut move to the front, counted from the new start.
        std::vector<Run>& more = *line.more;
        // more[k] is run k+1, so erasing r entries removes runs 1 to r, whose last style is now
        // first.
        more.erase(more.begin(), more.begin() + static_cast<long>(r));
        for (Run& run : more)
            run.column -= static_cast<std::uint32_t>(column);
        if (more.empty())
            line.more.reset();
    }
    // In place, so a long line keeps its buffer for the text still to come.
    line.text.erase(0, column);
    line.start += static_cast<long long>(column);
}

void LogModel::ReplaceSelection(std::string_view text, const Style& style) {
    const long long a = std::min(m_selStart, m_selEnd), b = std::max(m_selStart, m_selEnd);
    const size_t la = static_cast<size_t>(LineAt(a - Origin())),
                 lb = static_cast<size_t>(LineAt(b - Origin()));
    const size_t ca = static_cast<size_t>(a - m_lines[la].start),
                 cb = static_cast<size_t>(b - m_lines[lb].start);
    // When text is only added at a line's end, only the touched lines can raise the maximum width.
    // Otherwise the removed text may have held the widest line.
    const bool append = la == lb && ca == cb && ca == m_lines[la].text.size();

    // Line lb is cut first so that cb still counts from its unchanged start. When la equals lb,
    // the later cut at ca is at or before cb and drops just the selected bytes.
    Line tail = SplitOff(m_lines[lb], cb);
    m_lines.erase(m_lines.begin() + static_cast<long>(la) + 1, m_lines.begin() + static_cast<long>(lb) + 1);
    // The returned piece is the selected part of the first line and is discarded.
    SplitOff(m_lines[la], ca);
    size_t line = la;
    for (size_t from = 0;;) {
        const size_t at = text.find("\r\n", from);
        Append(m_lines[line], text.substr(from, at == std::string_view::npos ? at : at - from), style);
        if (at == std::string_view::npos)
            break;
        from = at + 2;
        Line next;
        next.first = style;
        m_lines.insert(m_lines.begin() + static_cast<long>(++line), std::move(next));
    }
    const size_t caretColumn = m_lines[line].text.size();
    Append(m_lines[line], std::move(tail));
    // The bytes just before the edit may have joined a character with the text after them.
    Wrap(m_lines[la], ca - std::min<size_t>(ca, 3));
    for (size_t i = la + 1; i <= line; ++i)
        Wrap(m_lines[i], 0);
    for (size_t i = la + 1; i < m_lines.size(); ++i)
        m_lines[i].start = m_lines[i - 1].start + static_cast<long long>(m_lines[i - 1].text.size()) + 2;
    Renumber(la + 1);
    // The caret lands after the inserted text, before the reattached tail.
    m_selStart = m_selEnd = m_lines[line].start + static_cast<long long>(caretColumn);

    if (append)
        for (size_t i = la; i <= line; ++i)
            m_maxWidth = std::max(m_maxWidth, m_lines[i].width);
    else
        MeasureMaxWidth();
    Trim();
}

void LogModel::Trim() {
    if (Length() <= kCapacity)
        return;
    // Cutting down to three quarters leaves room, so Trim does not run again on the next append.
    const long long target = kCapacity * 3 / 4;
    const long long originRow = OriginRow();
    while (m_lines.size() > 1 && Length() > target) {
        m_lines.pop_front();
    }
    if (Length() > target) {
        // One line longer than the target: its head goes, and what remains keeps its runs.
        // The cut goes on to the next character boundary, so the line starts with a whole character.
        // Its rows are laid out again from its new start, ending where they did.
        Line& front = m_lines.front();
        const int rows = RowsOf(front);
        // The loop only stops above target with one line left, so this cuts Length() - target
        // bytes, rounded up to a character start.
        CutHead(front, CharBoundary(front, static_cast<size_t>(Length() - target)));
        Wrap(front, 0);
        // The change in row count moves its first row so its last row stays put.
        front.row += rows - RowsOf(front);
    }
    // Collected and reset by TakeDroppedRows.
    m_droppedRows += OriginRow() - originRow;
    MeasureMaxWidth();
    // Selection ends that lay in dropped text move to the new start.
    m_selStart = std::max(m_selStart, Origin());
    m_selEnd = std::max(m_selEnd, Origin());
}

long long LogModel::TakeDroppedRows() {
    return std::exchange(m_droppedRows, 0);
}

std::string LogModel::Text() const {
    std::string text;
    text.reserve(static_cast<size_t>(Length()));
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (i)
            text += "\r\n";
        text += m_lines[i].text;
    }
    return text;
}

// The origin and its row are kept so absolute positions continue across the reset.
void LogModel::SetText(std::string_view text) {
    const long long origin = Origin();
    const long long originRow = OriginRow();
    m_lines.clear();
    m_lines.emplace_back();
    m_lines.front().start = origin;
    m_lines.front().row = originRow;
    m_maxWidth = 0;
    m_selStart = m_selEnd = origin;
    ReplaceSelection(text, Style{});
    // Read again because the Trim inside ReplaceSelection may have moved it.
    m_selStart = m_selEnd = Origin();
}

}  // namespace text
