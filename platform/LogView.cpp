/*
 * A scroll area that paints a text model of styled runs and keeps its scroll bars, caret and
 * selection in step with it. Every mutator changes the model and calls Changed, which marks the
 * view stale and posts at most one custom event; Sync, run from that event or first thing in
 * paint, mouse and key handlers, shifts for lines dropped from the top, recomputes both scroll
 * ranges and, if asked, scrolls the caret into view. Painting lays out only the characters in
 * view, measured with per-byte widths of the regular and bold faces. Tests can drive the context
 * menu through a chosen item text instead of showing it.
 */
#include "platform/impl/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Seams.h"

namespace {
// Pixels between the viewport's left edge and the text; it is also counted on the right in the
// horizontal range.
constexpr int kMargin = 3;

// Registered once, on the first call, so every LogView posts and recognises the same event type.
QEvent::Type SyncEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// QColor(QRgb) ignores the alpha byte, so 0xRRGGBB gives an opaque colour; callers filter
// kDefaultColour out first.
QColor ColourOf(std::uint32_t rgb) {
    return QColor(static_cast<QRgb>(rgb));
}
}  // namespace

// With both scroll bars always shown, the viewport's size does not change as lines arrive or
// widths grow; the font is measured before any text is laid out.
LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    MeasureFont();
}

void LogView::SetSelection(long long start, long long end) {
    m_model.SetSelection(start, end);
    Changed();
}

void LogView::ReplaceSelection(const std::string& text) {
    m_model.ReplaceSelection(text, m_insertStyle);
    Changed();
}

void LogView::SetText(const std::string& text) {
    m_model.SetText(text);
    Changed();
}

// Only sets a flag; the caret is brought into view at the next Sync, after the scroll ranges are
// current.
void LogView::ShowCaret() {
    m_caretPending = true;
    Changed();
}

void LogView::Changed() {
    // Setting a scroll bar's range queues a call in the scroll area, and a handler may append
    // thousands of lines before it returns: the scroll bars follow once, when the event loop runs.
    m_stale = true;
    // At most one sync event is queued at a time; m_syncPosted is cleared when it is delivered.
    if (!m_syncPosted) {
        m_syncPosted = true;
        QCoreApplication::postEvent(this, new QEvent(SyncEvent()));
    }
}

bool LogView::event(QEvent* e) {
    if (e->type() == SyncEvent()) {
        // Cleared before Sync, so a change made during Sync posts a fresh event.
        m_syncPosted = false;
        Sync();
        return true;
    }
    return QAbstractScrollArea::event(e);
}

void LogView::Sync() {
    // Returns at once unless a change is pending, so a queued event that arrives after paint or a
    // handler already synced does nothing.
    if (!m_stale)
        return;
    m_stale = false;
    QScrollBar* v = verticalScrollBar();
    // Shifting before UpdateScrollBars keeps the old value from first being clamped to a new,
    // smaller maximum and then shifted too far.
    if (const int dropped = m_model.TakeDroppedLines())
        v->setValue(v->value() - dropped);  // the same text stays in view while it is there
    UpdateScrollBars();
    // Reads and clears the request in one step.
    if (std::exchange(m_caretPending, false))
        ScrollToCaret();
    viewport()->update();
}

int LogView::VisibleLines() const {
    // At least 1, so a viewport shorter than a line still pages by one line; a height of 50 with
    // lines of 16 gives 3.
    return std::max(1, viewport()->height() / m_lineHeight);
}

void LogView::UpdateScrollBars() {
    QScrollBar* v = verticalScrollBar();
    // The value is the index of the top line: 100 lines with 20 visible give a range of 0 to 80,
    // so the last page ends on the last line.
    v->setRange(0, std::max(0, LineCount() - VisibleLines()));
    v->setPageStep(VisibleLines());
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    // The widest line plus both margins, less the viewport width, kept between 0 and a billion so
    // it fits the scroll bar's int.
    const long long room = m_model.MaxWidth() + 2 * kMargin - viewport()->width();
    h->setRange(0, static_cast<int>(std::clamp<long long>(room, 0, 1'000'000'000)));
    h->setPageStep(std::max(1, viewport()->width()));
    // One horizontal step is four widths of 'x' in the default style.
    h->setSingleStep(std::max(1, m_model.CharAdvance('x', logview::Style{}) * 4));
}

long long LogView::CaretX() const {
    const int line = CaretLine();
    const size_t column = m_model.CaretColumn();
    // A caret at or past the line's end sits after its last character, at the line's full width;
    // otherwise it sits at its column's left edge.
    return column >= static_cast<size_t>(LineLength(line)) ? m_model.Width(line)
                                                           : m_model.Advance(line, column);
}

// Scrolls the fewest lines that show the caret's line. Horizontally, a caret off to the left ends
// a third of the width from the left edge, and one off to the right ends two thirds in: with a
// width of 600, a value of 0 and x at 1000, the value becomes 600 and the caret shows at 400.
void LogView::ScrollToCaret() {
    const int line = CaretLine();
    QScrollBar* v = verticalScrollBar();
    if (line < v->value())
        v->setValue(line);
    else if (line >= v->value() + VisibleLines())
        v->setValue(line - VisibleLines() + 1);
    const long long x = CaretX();
    QScrollBar* h = horizontalScrollBar();
    const int width = viewport()->width() - 2 * kMargin;
    if (x < h->value())
        h->setValue(static_cast<int>(std::max<long long>(0, x - width / 3)));
    else if (x > h->value() + width)
        h->setValue(static_cast<int>(std::min<long long>(h->maximum(), x - width * 2 / 3)));
}

void LogView::MeasureFont() {
    m_boldFont = font();
    m_boldFont.setBold(true);
    const QFontMetrics m(font()), bold(m_boldFont);
    logview::Advances advances;
    // Only the 256 byte values are measured, in both faces; text is drawn as Latin-1, so each byte
    // is one character with its own width.
    for (int c = 0; c < 256; ++c) {
        advances.regular[static_cast<size_t>(c)] = m.horizontalAdvance(QChar(c));
        advances.bold[static_cast<size_t>(c)] = bold.horizontalAdvance(QChar(c));
    }
    m_model.SetAdvances(advances);
    // Kept at least 1 because it divides heights and pointer positions.
    m_lineHeight = std::max(1, m.lineSpacing());
    m_ascent = m.ascent();
}

void LogView::paintEvent(QPaintEvent*) {
    Sync();  // when painted before the update came round
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().base());
    const int first = verticalScrollBar()->value();
    // One extra line covers a partly visible line at the bottom.
    const int last = std::min(LineCount(), first + VisibleLines() + 1);
    const long long hx = horizontalScrollBar()->value();
    const long long right = hx + viewport()->width();
    long long selA = 0, selB = 0;
    Selection(selA, selB);
    // Turns a text x into a viewport x by removing the horizontal scroll and adding the margin.
    const auto left = [&](long long x) { return static_cast<double>(x - hx + kMargin); };

    struct Piece {
        size_t from, to;
        long long x, width;
        logview::Style style;
    };
    std::vector<Piece> pieces;
    for (int i = first; i < last; ++i) {
        const std::string& text = m_model.LineText(i);
        const int y = (i - first) * m_lineHeight;
        // Only the characters in view are laid out, run by run.
        pieces.clear();
        long long x = 0;
        // x is the running width from the line's start, and runs stop once it reaches the right
        // edge.
        for (size_t r = 0, runs = m_model.RunCount(i); r < runs && x < right; ++r) {
            const logview::Run run = m_model.RunAt(i, r);
            // A run lasts until the next run's column; the last run lasts to the line's end.
            const size_t end = r + 1 < runs ? m_model.RunAt(i, r + 1).column : text.size();
            size_t k = run.column;
            // Skips characters that end at or before the left edge, keeping the first partly
            // visible one.
            while (k < end && x + m_model.CharAdvance(text[k], run.style) <= hx)
                x += m_model.CharAdvance(text[k++], run.style);
            const long long from = x;
            size_t e = k;
            while (e < end && x < right)
                x += m_model.CharAdvance(text[e++], run.style);
            if (e > k)
                pieces.push_back({k, e, from, x - from, run.style});
        }
        // Backgrounds are filled before the selection and the text, so the highlight covers a
        // coloured background and the text is drawn over both.
        for (const Piece& piece : pieces)
            if (piece.style.bg != logview::Style::kDefault)
                p.fillRect(QRectF(left(piece.x), y, static_cast<double>(piece.width), m_lineHeight),
                           ColourOf(piece.style.bg));

        const long long start = LineStart(i);
        const long long lineEnd = start + static_cast<long long>(text.size());
        // selB is exclusive; a selection that starts exactly at the line's end still counts, since
        // it takes in the line break.
        if (selA < selB && selA <= lineEnd && selB > start) {
            const long long from = m_model.Advance(i, static_cast<size_t>(std::max(selA, start) - start));
            // When the selection runs past this line's end, the highlight goes one space width
            // beyond the text to show the line break as selected.
            const long long to = selB > lineEnd
                                     ? m_model.Width(i) + m_model.CharAdvance(' ', logview::Style{})
                                     : m_model.Advance(i, static_cast<size_t>(selB - start));
            p.fillRect(QRectF(left(from), y, static_cast<double>(to - from), m_lineHeight),
                       palette().highlight());
        }

        for (const Piece& piece : pieces) {
            const TextStyle style = piece.style.Unpacked();
            p.setFont(style.bold ? m_boldFont : font());
            // The default colour falls back to the palette's text colour.
            p.setPen(style.foreground == TextStyle::kDefaultColour ? palette().text().color()
                                                                   : ColourOf(style.foreground));
            p.drawText(
                QPointF(left(piece.x), y + m_ascent),
                QString::fromLatin1(text.data() + piece.from, static_cast<qsizetype>(piece.to - piece.from)));
        }
    }
    // The caret is a one-pixel bar, drawn only while the box has focus and its line is on screen.
    if (hasFocus()) {
        const int line = CaretLine();
        if (line >= first && line < last)
            p.fillRect(static_cast<int>(left(CaretX())), (line - first) * m_lineHeight, 1, m_lineHeight,
                       palette().text());
    }
}

void LogView::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // The viewport size feeds both ranges, so they are recomputed now rather than at the next
    // change.
    m_stale = true;
    Sync();
}

void LogView::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        // Character widths and line height depend on the font, so they are measured again before
        // the ranges are recomputed.
        MeasureFont();
        m_stale = true;
        Sync();
    }
    QAbstractScrollArea::changeEvent(e);
}

long long LogView::PositionAt(QPoint point) const {
    // A point above or below the text is clamped to the first or last line; ColumnAt maps the x
    // within the line to a column.
    const int line = std::clamp(verticalScrollBar()->value() + point.y() / m_lineHeight, 0, LineCount() - 1);
    const long long x = point.x() - kMargin + horizontalScrollBar()->value();
    return LineStart(line) + static_cast<long long>(m_model.ColumnAt(line, x));
}

void LogView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // Synced first so the position is computed against the current scroll values; a left press
    // collapses the selection to the point.
    Sync();
    const long long pos = PositionAt(e->pos());
    m_model.SetSelection(pos, pos);
    Changed();
}

void LogView::mouseMoveEvent(QMouseEvent* e) {
    if (!(e->buttons() & Qt::LeftButton))
        return;
    Sync();
    // Dragging with the left button moves the selection's moving end and keeps it in view.
    m_model.ExtendSelection(PositionAt(e->pos()));
    ShowCaret();
}

void LogView::Copy() const {
    long long a = 0, b = 0;
    Selection(a, b);
    if (a == b)
        return;
    // The text is read as Latin-1, and its CRLF line breaks become LF on the clipboard.
    std::string text = Text().substr(static_cast<size_t>(a), static_cast<size_t>(b - a));
    QString q = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    q.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QApplication::clipboard()->setText(q);
}

void LogView::keyPressEvent(QKeyEvent* e) {
    Sync();  // scrolling keys work on the scroll bars as the text now is
    if (e->matches(QKeySequence::Copy)) {
        Copy();
    } else if (e->matches(QKeySequence::SelectAll)) {
        SetSelection(0, Length());
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The log takes Enter itself, rather than clicking the dialog's default button.
    } else if (e->key() == Qt::Key_Home && (e->modifiers() & Qt::ControlModifier)) {
        verticalScrollBar()->setValue(0);
    } else if (e->key() == Qt::Key_End && (e->modifiers() & Qt::ControlModifier)) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        // Keys not handled here, such as arrows and paging, go to the scroll area, which moves the
        // scroll bars; only handled keys are accepted below.
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    e->accept();
}

namespace {
// While set, the context menu is not shown: the item with this text is chosen instead, and every
// item shown is recorded.
std::optional<std::string> g_menuChoice;
std::vector<std::string> g_menuItemsShown;
}  // namespace

namespace seams {
void ChooseContextMenuItem(std::optional<std::string> text) {
    g_menuChoice = std::move(text);
}
std::vector<std::string> TakeContextMenuItems() {
    return std::exchange(g_menuItemsShown, {});
}
}  // namespace seams

void LogView::contextMenuEvent(QContextMenuEvent* e) {
    Sync();
    // A menu opened from the keyboard acts on the caret's line, and one opened by the mouse on the
    // line under the pointer.
    const int line = e->reason() == QContextMenuEvent::Keyboard ? CaretLine() : LineAt(PositionAt(e->pos()));
    QMenu menu(this);
    long long a = 0, b = 0;
    Selection(a, b);
    QAction* copy = menu.addAction(QStringLiteral("&Copy"));
    copy->setEnabled(a != b);
    QAction* all = menu.addAction(QStringLiteral("Select &All"));
    std::vector<QAction*> extra;
    if (!m_menuItems.empty())
        menu.addSeparator();
    for (const MenuItem& item : m_menuItems) {
        QAction* action = menu.addAction(QString::fromLatin1(item.text.data(), qsizetype(item.text.size())));
        // An item with no enabled test is always enabled.
        action->setEnabled(!item.enabled || item.enabled(line));
        extra.push_back(action);
    }
    QAction* chosen = nullptr;
    if (g_menuChoice) {
        // Records each non-separator item's text, marked when disabled, and takes the first
        // enabled item whose text matches exactly, '&' included.
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            g_menuItemsShown.push_back(action->text().toStdString() +
                                       (action->isEnabled() ? "" : " (disabled)"));
            if (!chosen && action->isEnabled() && action->text().toStdString() == *g_menuChoice)
                chosen = action;
        }
    } else {
        // Blocks until the menu closes; it returns nullptr when the menu is dismissed.
        chosen = menu.exec(e->globalPos());
    }
    if (chosen == copy) {
        Copy();
    } else if (chosen == all) {
        SetSelection(0, Length());
    } else {
        // The items may add to the log or the menu, so each runs with its own copy.
        for (size_t i = 0; i < extra.size(); ++i) {
            if (chosen && chosen == extra[i]) {
                const std::function<void(int)> run = m_menuItems[i].run;
                if (run)
                    run(line);
                // Leaving right after the run means neither m_menuItems nor extra is touched again
                // once the item may have changed them.
                break;
            }
        }
    }
}
