// The log's lines in rows as wide as the view: where each row starts, kept with its line.
#include <algorithm>
#include <cstring>

#include "text/LogModel.h"

namespace text {

void LogModel::SetColumns(int columns) {
    columns = std::max(0, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    for (Line& line : m_lines)
        Wrap(line, 0);
    Renumber(1);
}

long long LogModel::RowCount() const {
    return m_lines.back().row + RowsOf(m_lines.back()) - OriginRow();
}

int LogModel::LineOfRow(long long row) const {
    const long long abs = row + OriginRow();
    const auto it = std::upper_bound(m_lines.begin(), m_lines.end(), abs,
                                     [](long long r, const Line& line) { return r < line.row; });
    return std::max(0, static_cast<int>(it - m_lines.begin()) - 1);
}

size_t LogModel::RowEnd(int index, int row) const {
    const Line& line = At(index);
    return row + 1 < RowsOf(line) ? RowStartOf(line, row + 1) : line.text.size();
}

int LogModel::RowOf(const Line& line, size_t column) {
    if (!line.breaks)
        return 0;
    const std::vector<std::uint32_t>& breaks = *line.breaks;
    return static_cast<int>(std::upper_bound(breaks.begin(), breaks.end(), column) - breaks.begin());
}

void LogModel::Renumber(size_t first) {
    for (size_t i = std::max<size_t>(first, 1); i < m_lines.size(); ++i)
        m_lines[i].row = m_lines[i - 1].row + RowsOf(m_lines[i - 1]);
}

void LogModel::Wrap(Line& line, size_t column) const {
    const long long columns = m_columns;
    // Most lines fit their row: one with no tab as narrow as the view has no breaks.
    if (columns == 0 || (line.width <= columns && !std::memchr(line.text.data(), '\t', line.text.size()))) {
        line.breaks.reset();
        return;
    }
    if (!line.breaks)
        line.breaks = std::make_unique<std::vector<std::uint32_t>>();
    std::vector<std::uint32_t>& breaks = *line.breaks;
    // A row's break depends on the text up to the first character that did not fit, which may lie in the
    // row after it; two rows back is where the text at `column` can have made no difference.
    const auto row =
        static_cast<size_t>(std::upper_bound(breaks.begin(), breaks.end(), column) - breaks.begin());
    breaks.resize(row >= 2 ? row - 2 : 0);
    size_t rowStart = breaks.empty() ? 0 : breaks.back();
    long long x = 0;
    size_t blankEnd = 0;  // after the row's last blank, or 0 while it has none
    long long xAtBlankEnd = 0;
    const auto breakAt = [&](size_t at) {
        breaks.push_back(static_cast<std::uint32_t>(at));
        rowStart = at;
        blankEnd = 0;
    };
    ForEachCharOf(
        line, rowStart, line.text.size(),
        [&](size_t i, const Char& c, const Style&) {
            const bool blank = c.code == ' ' || c.code == '\t';
            for (;;) {
                const long long cells = Advance(c, x);
                if (x + cells <= columns || (i == rowStart && !blank)) {
                    // It fits, or it is wider than a whole row and stands on one of its own.
                    x += cells;
                    if (blank) {
                        blankEnd = i + c.length;
                        xAtBlankEnd = x;
                    }
                    return;
                }
                if (blank) {  // stays at the end of its row
                    breakAt(i + c.length);
                    x = 0;
                    return;
                }
                if (blankEnd > rowStart) {  // the word goes on to the next row whole
                    x -= xAtBlankEnd;
                    breakAt(blankEnd);
                    continue;
                }
                breakAt(i);
                x = 0;
            }
        },
        rowStart);
    if (breaks.empty())
        line.breaks.reset();
}

}  // namespace text
