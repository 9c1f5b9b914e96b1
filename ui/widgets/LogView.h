// Private to the layer: the multi-line edit box, as a terminal-like log view over a LogModel: light text
// on black in a fixed-pitch face, each character in its cells, so that the columns of game text line up
// and the colours servers choose for a dark screen can be read. Lines wider than the view wrap into rows,
// as a game client's do; copying gives the lines as they came. It paints only what is in view, so appending
// costs the same however long a line or the whole log has grown (a game's keep-prompt, which has no line end,
// makes one line that grows with every roll).
//
// Edits change the model and the scroll bar at once, so positions, text, selection and the bar are always
// current; the bar repaints only when its thumb moves, and the text repaints once a frame.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QKeyEvent>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "text/LogModel.h"
#include "text/TextStyle.h"
#include "ui/widgets/GlyphTable.h"

class LogView : public QAbstractScrollArea {
public:
    explicit LogView(QWidget* parent);
    ~LogView() override;

    int LineCount() const { return m_model.LineCount(); }
    long long LineStart(int line) const { return m_model.LineStart(line); }
    int LineAt(long long pos) const { return m_model.LineAt(pos); }
    int LineLength(int line) const { return m_model.LineLength(line); }
    long long Length() const { return m_model.Length(); }
    int CaretLine() const { return m_model.CaretLine(); }

    void SetSelection(long long start, long long end);
    void Selection(long long& start, long long& end) const { m_model.Selection(start, end); }
    // The style of the text that ReplaceSelection inserts from now on.
    void SetInsertStyle(const text::TextStyle& style) { m_insertStyle = text::Style::Of(style); }
    // Replaces the selection with `text` (line breaks given as CR LF) and puts the caret after it.
    void ReplaceSelection(std::string_view text);
    // Scrolls the caret into view, and keeps it there through the edits that follow until the log next
    // paints or the player scrolls.
    void ShowCaret();
    // While on, an insert that only repeats, numbers aside, what assistive technology was told of the
    // log since it was last turned off is not told: a game's prompts asked again and again. Off forgets.
    void SetQuietRepeats(bool on);
    // While on, what is told of an insert is also announced in the window: a screen reader does not
    // speak an insert it did not cause, not even in the log that has the focus.
    void SetAnnounceInserts(bool on) { m_announceInserts = on; }

    // An item the owner adds to the context menu, for the line the menu is opened on.
    struct MenuItem {
        std::string text;
        std::function<bool(int line)> enabled;
        std::function<void(int line)> run;
    };
    void AddMenuItem(MenuItem item) { m_menuItems.push_back(std::move(item)); }

    std::string Text() const { return m_model.Text(); }
    void SetText(const std::string& text);
    // Counts the changes of the text, so that a reader can tell whether it still holds what it read.
    unsigned Edits() const { return m_edits; }

    // For tests: the text with its runs and widths, as painted.
    const text::LogModel& Model() const { return m_model; }
    // The width of a cell in pixels.
    double CellWidth() const { return m_cell; }
    // The cells a row holds, and the rows in view, as the log is now sized.
    int Columns() const;
    int VisibleRows() const;
    // The row the caret is shown on, counted from the top, and the cells before it in that row.
    long long CaretRow() const;
    long long CaretX() const;
    // The cells of the character at `pos`, and the position nearest a point, in the view's pixels.
    QRect CellRect(long long pos) const;
    long long PositionAt(QPoint p) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // Pixels between the view's edge and the text.
    static constexpr int kMargin = 3;

    // Brings the scroll bar up to the text, scrolls to the caret if asked, and repaints the rows in view
    // from `row` on (and the caret's last place), or the whole view when it moved.
    void Changed(long long row = 0);
    // The row of the text a position is on.
    long long RowAt(long long pos) const;
    void UpdateScrollBar();
    void ScrollToCaret();
    // Wraps the lines again when the width in cells has changed, keeping the top line in view.
    void Relayout();
    // The position in row `row` (from the top) nearest `x` cells into it. The end of a row that is not its
    // line's last is before its last character, where the caret shows on that row.
    long long PositionInRow(long long row, double x) const;
    // The cells before `column` of its row.
    long long XOf(int line, size_t column) const;
    void MeasureFont();
    // The selection as the characters it holds, each line break one LF.
    QString SelectedText() const;
    void Copy() const;
    // Moves the caret for an arrow, Home, End, Page Up or Page Down key (by the rows shown), Ctrl+Left or
    // Ctrl+Right by words, or Ctrl+Home or Ctrl+End to the log's start or end (with Shift, the selection's
    // end); false for any other key. What the server is sent
    // does not change.
    bool MoveCaret(const QKeyEvent& key);
    // Tells assistive technology that the player moved the caret.
    void TellCaretMoved();
    // Tells assistive technology of `text` just put at `start` in place of `removed` characters, the log
    // having been `lengthBefore` long.
    void TellInserted(std::string_view text, long long start, long long removed, long long lengthBefore);

    std::vector<MenuItem> m_menuItems;
    text::LogModel m_model;
    text::Style m_insertStyle;
    QFont m_boldFont;
    // The faces' glyphs of the printable ASCII characters, so that a run of them is not shaped again at
    // every paint.
    widgets::GlyphTable m_plainGlyphs, m_boldGlyphs;
    double m_cell = 1;         // pixels
    bool m_fixedPitch = true;  // runs of ASCII can be drawn as one string
    int m_lineHeight = 1;
    int m_ascent = 0;
    bool m_caretPending = false;    // the caret is kept in view through edits
    long long m_caretPainted = -1;  // the row the caret was last drawn on, or -1
    bool m_scrolling = false;       // the log moves its own scroll bar
    double m_goalX = -1;            // the cells Up and Down keep the caret at, or -1 to take the caret's
    unsigned m_edits = 0;
    bool m_quietRepeats = false;
    bool m_announceInserts = false;
    std::unordered_set<std::string> m_told;  // the pieces told since quiet was turned off, numbers aside
};
