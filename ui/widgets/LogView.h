// Private to the layer: the multi-line edit box, as a terminal-like log view over a LogModel: light text
// on black in a fixed-pitch face, each character in its cells, so that the columns of game text line up
// and the colours servers choose for a dark screen can be read. It paints only what is in view, so appending
// costs the same however long a line or the whole log has grown (a game's keep-prompt, which has no line end,
// makes one line that grows with every roll).
//
// Edits change the model at once, so positions, text and selection are always current; the scroll bars,
// scrolling to the caret and the repaint follow when the window next paints, at most once a frame,
// however many lines come in between.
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

class LogView : public QAbstractScrollArea {
public:
    explicit LogView(QWidget* parent);
    ~LogView() override;

    // Brings the logs in `window` up to their text, as the window is about to paint.
    static void SyncIn(const QWidget* window);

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
    // Scrolls the caret into view (on the next pass of the event loop, with the scroll bars).
    void ShowCaret();
    // While on, an insert that only repeats, numbers aside, what assistive technology was told of the
    // log since it was last turned off is not told: a game's prompts asked again and again. Off forgets.
    void SetQuietRepeats(bool on);
    // While on, what is told of an insert is also announced in the window when the log lacks the focus.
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

    // Marks the scroll bars and the picture out of date, and asks for the window's next paint.
    void Changed();
    // Brings the scroll bars up to the text and scrolls to the caret if asked.
    void Sync();
    void UpdateScrollBars();
    void ScrollToCaret();
    long long CaretX() const;
    long long PositionAt(QPoint p) const;
    void MeasureFont();
    // The selection as the characters it holds, each line break one LF.
    QString SelectedText() const;
    void Copy() const;
    int VisibleLines() const;
    // Moves the caret for an arrow, Home, End, Page Up or Page Down key, or Ctrl+Home or Ctrl+End to the
    // log's start or end (with Shift, the selection's end); false for any other key. What the server is sent
    // does not change.
    bool MoveCaret(const QKeyEvent& key);
    // Tells assistive technology of `text` just put at `start` in place of `removed` characters, the log
    // having been `lengthBefore` long.
    void TellInserted(std::string_view text, long long start, long long removed, long long lengthBefore);

    std::vector<MenuItem> m_menuItems;
    text::LogModel m_model;
    text::Style m_insertStyle;
    QFont m_boldFont;
    double m_cell = 1;         // pixels
    bool m_fixedPitch = true;  // runs of ASCII can be drawn as one string
    int m_lineHeight = 1;
    int m_ascent = 0;
    bool m_stale = false;         // the scroll bars do not yet reflect the text
    bool m_caretPending = false;  // the caret is to be scrolled into view with them
    unsigned m_edits = 0;
    bool m_quietRepeats = false;
    bool m_announceInserts = false;
    std::unordered_set<std::string> m_told;  // the pieces told since quiet was turned off, numbers aside
};
