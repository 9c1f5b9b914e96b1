// Private to the layer: the multi-line edit box, as a terminal-like log view. It holds its text as
// 8-bit lines and paints only what is in view, so appending costs the same however long a line or the
// whole log has grown (a game's keep-prompt, which has no line end, makes one line that grows with
// every roll). Positions count characters as the program sees the text, with every line break CR LF.
#pragma once

#include <QAbstractScrollArea>
#include <array>
#include <deque>
#include <string>

#include "platform/LogText.h"

class LogView : public QAbstractScrollArea {
public:
    explicit LogView(QWidget* parent);

    int LineCount() const { return static_cast<int>(m_lines.size()); }
    // Position of the first character of `line`, or -1.
    long long LineStart(int line) const;
    // The line holding position `pos` (positions past the end give the last line).
    int LineAt(long long pos) const;
    int LineLength(int line) const { return static_cast<int>(m_lines[static_cast<size_t>(line)].size()); }
    long long Length() const;
    int CaretLine() const { return LineAt(m_selEnd - Origin()); }

    void SetSelection(long long start, long long end);
    void Selection(long long& start, long long& end) const;
    // Replaces the selection with `text` (line breaks given as CR LF) and puts the caret after it.
    void ReplaceSelection(const std::string& text);
    void ShowCaret();

    std::string Text() const;
    void SetText(const std::string& text);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    long long Origin() const { return m_starts.front(); }
    // Pixel width of the first `count` characters of a line.
    long long Advance(const std::string& line, size_t count) const;
    long long PositionAt(QPoint p) const;
    void Trim();
    void UpdateScrollBars();
    void MeasureFont();
    void Copy() const;
    int VisibleLines() const;

    std::deque<std::string> m_lines{std::string()};
    std::deque<long long> m_starts{0};  // of each line, counted from the start of the session
    std::deque<long long> m_widths{0};  // pixel width of each line
    long long m_maxWidth = 0;
    long long m_selStart = 0, m_selEnd = 0;  // counted from the start of the session
    std::array<int, 256> m_advance{};
    int m_lineHeight = 1;
    int m_ascent = 0;
};
