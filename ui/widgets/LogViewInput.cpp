// The log view's input: the mouse and keys that select and move the caret, copying, and the context
// menu with the owner's items.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ui/widgets/LogView.h"
#include "ui/widgets/Seams.h"

// Maps a wrapped row and an x in cells to a position in the text. A character is taken when its
// midpoint lies past x, so a click on its left half puts the caret before it. For example, with
// one-cell characters at 0, 1 and 2, an x of 1.4 passes the midpoint 0.5 and stops at 1.5, giving
// column 1. The row is clamped into the model's rows first.
long long LogView::PositionInRow(long long row, double x) const {
    row = std::clamp<long long>(row, 0, m_model.RowCount() - 1);
    const int line = m_model.LineOfRow(row);
    const int k = static_cast<int>(row - m_model.FirstRow(line));
    const bool lastRow = k + 1 == m_model.Rows(line);
    size_t column = m_model.RowEnd(line, k), lastChar = m_model.RowStart(line, k);
    bool found = false;
    m_model.ForEachInRow(line, k,
                         [&](size_t i, const text::Char&, const text::Style&, long long at, long long cells) {
                             lastChar = i;
                             if (static_cast<double>(at) + static_cast<double>(cells) / 2.0 > x) {
                                 column = i;
                                 found = true;
                                 return false;
                             }
                             return true;
                         });
    // Past the end of a row that is not its line's last, the caret goes before the row's last
    // character, because RowEnd there is also where the next row starts. On a line's last row it
    // stays at RowEnd, the line's end.
    if (!found && !lastRow)
        column = lastChar;
    return LineStart(line) + static_cast<long long>(column);
}

long long LogView::PositionAt(QPoint point) const {
    // The scroll bar's value is the top row shown. The y is counted in whole rows below it, and
    // the x is measured in cells from the margin.
    const long long row = verticalScrollBar()->value() + point.y() / m_lineHeight;
    return PositionInRow(row, (point.x() - kMargin) / m_cell);
}

void LogView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    const long long pos = PositionAt(e->pos());
    m_model.SetSelection(pos, pos);
    // Forgets the goal x, so the next Up or Down starts from the caret's new cells.
    m_goalX = -1;
    Changed();
    TellCaretMoved();
}

void LogView::mouseMoveEvent(QMouseEvent* e) {
    // Dragging extends from the anchor set by the press. Moves without the left button are
    // ignored.
    if (!(e->buttons() & Qt::LeftButton))
        return;
    m_model.ExtendSelection(PositionAt(e->pos()));
    m_goalX = -1;
    ShowCaret();
    TellCaretMoved();
}

QString LogView::SelectedText() const {
    long long a = 0, b = 0;
    Selection(a, b);
    QString text;
    // Takes each line from a's line to b's. The first starts at a's column and every later one at
    // 0. Each ends at b's column counted from that line's start. Lines are joined with '\n'.
    for (int line = LineAt(a), last = LineAt(b); line <= last; ++line) {
        const long long start = LineStart(line);
        m_model.ForEachChar(
            line, static_cast<size_t>(std::max(a, start) - start),
            static_cast<size_t>(std::max(0LL, b - start)),
            [&](size_t, const text::Char& c, const text::Style&) { text += QString::fromUcs4(&c.code, 1); });
        if (line < last)
            text += QLatin1Char('\n');
    }
    return text;
}

void LogView::Copy() const {
    long long a = 0, b = 0;
    Selection(a, b);
    // An empty selection leaves the clipboard as it was.
    if (a != b)
        QApplication::clipboard()->setText(SelectedText());
}

void LogView::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy)) {
        Copy();
    } else if (e->matches(QKeySequence::SelectAll)) {
        SetSelection(0, Length());
    } else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The log takes Enter itself, rather than clicking the dialog's default button.
    } else if (MoveCaret(*e)) {
    } else {
        // Keys not taken here go to the base class and are not accepted here, so they can still
        // reach other widgets.
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    e->accept();
}

bool LogView::MoveCaret(const QKeyEvent& key) {
    const bool control = key.modifiers() & Qt::ControlModifier;
    // Alt, Meta and any other modifier leave the key unhandled. So does Control with a key other
    // than Home, End, Left or Right, and the caller then passes it on.
    if (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::ControlModifier))
        return false;
    if (control && key.key() != Qt::Key_Home && key.key() != Qt::Key_End && key.key() != Qt::Key_Left &&
        key.key() != Qt::Key_Right)
        return false;
    const int line = CaretLine();
    const size_t column = m_model.CaretColumn();
    const size_t length = static_cast<size_t>(LineLength(line));
    const long long row = CaretRow();
    const long long rows = m_model.RowCount();
    // Up, Down and the page keys keep the caret at the cells it had before the first of them.
    const bool vertical = key.key() == Qt::Key_Up || key.key() == Qt::Key_Down ||
                          key.key() == Qt::Key_PageUp || key.key() == Qt::Key_PageDown;
    if (m_goalX < 0)
        m_goalX = static_cast<double>(CaretX());
    // A word ends at a blank; blanks are single bytes, so every stop is a character boundary.
    const std::string& bytes = m_model.LineText(line);
    const auto blank = [&](size_t i) { return bytes[i] == ' ' || bytes[i] == '\t'; };
    long long to = 0;
    // Control keys are switched on as negated key codes, so each can have its own case. Qt's key
    // codes are positive, so the two sets of cases never meet.
    switch (control ? -key.key() : key.key()) {
        case -Qt::Key_Left: {  // to the start of this word or the one before, or the line before's end
            // First steps back over blanks, then over the word. In "ab  cd" with the caret at 4,
            // the blanks at 3 and 2 are passed, then "b" and "a", giving 0.
            size_t i = column;
            while (i > 0 && blank(i - 1))
                --i;
            while (i > 0 && !blank(i - 1))
                --i;
            to = column > 0 ? LineStart(line) + static_cast<long long>(i)
                 : line > 0 ? LineStart(line - 1) + LineLength(line - 1)
                            : 0;
            break;
        }
        case -Qt::Key_Right: {  // to the start of the next word, or this line's end, or the next line
            size_t i = column;
            // With the caret at the line's end, nothing is passed, i equals column, and the caret
            // goes to the next line or the text's end.
            while (i < length && !blank(i))
                ++i;
            while (i < length && blank(i))
                ++i;
            to = i > column               ? LineStart(line) + static_cast<long long>(i)
                 : line + 1 < LineCount() ? LineStart(line + 1)
                                          : Length();
            break;
        }
        case Qt::Key_Left: {
            // The character boundary before the caret, or the end of the line before.
            size_t found = column;
            // Leaves found at the start of the last character before the caret, so a character of
            // several bytes is stepped over whole.
            m_model.ForEachChar(line, 0, column,
                                [&](size_t i, const text::Char&, const text::Style&) { found = i; });
            to = column > 0 ? LineStart(line) + static_cast<long long>(found)
                 : line > 0 ? LineStart(line - 1) + LineLength(line - 1)
                            : 0;
            break;
        }
        case Qt::Key_Right:
            if (column < length) {
                // Steps over the whole character under the caret. At the end of the last line it
                // stays put.
                to = LineStart(line) + static_cast<long long>(column + text::CharAt(bytes, column).length);
            } else {
                to = line + 1 < LineCount() ? LineStart(line + 1) : LineStart(line) + LineLength(line);
            }
            break;
        case Qt::Key_Up:
            // From the top row Up goes to the start of the text, and from the bottom row Down goes
            // to its end.
            to = row > 0 ? PositionInRow(row - 1, m_goalX) : 0;
            break;
        case Qt::Key_Down:
            to = row + 1 < rows ? PositionInRow(row + 1, m_goalX) : Length();
            break;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // A page: the caret keeps its place in the view, which moves with it.
            const int page = VisibleRows();
            // When the clamp leaves the row where it was, at the first or last row, the page key
            // goes to the text's start or end.
            const long long target =
                std::clamp<long long>(row + (key.key() == Qt::Key_PageUp ? -page : page), 0, rows - 1);
            to =
                target == row ? (key.key() == Qt::Key_PageUp ? 0 : Length()) : PositionInRow(target, m_goalX);
            QScrollBar* v = verticalScrollBar();
            // The view scrolls by the same rows as the caret. From row 10 with a page of 20,
            // PageUp gives target 0 and scrolls up by 10.
            v->setValue(static_cast<int>(v->value() + target - row));
            break;
        }
        case -Qt::Key_Home:
            to = 0;
            break;
        case -Qt::Key_End:
            to = Length();
            break;
        case Qt::Key_Home:
            // Goes to the start of the caret's wrapped row, not of its whole line.
            to =
                LineStart(line) + static_cast<long long>(m_model.RowStart(line, m_model.RowOf(line, column)));
            break;
        case Qt::Key_End:
            // No midpoint lies past this x, so the caret goes to the row's end as PositionInRow
            // places it.
            to = PositionInRow(row, 1e18);
            break;
        default:
            return false;
    }
    if (!vertical)
        m_goalX = -1;
    // With Shift the anchor stays and the selection grows; otherwise the selection collapses to
    // the caret.
    if (key.modifiers() & Qt::ShiftModifier)
        m_model.ExtendSelection(to);
    else
        m_model.SetSelection(to, to);
    ShowCaret();
    TellCaretMoved();
    return true;
}

namespace {
// While set, the menu is not shown, and the enabled item with this text is taken as chosen. The
// items recorded add up over menus until they are taken.
std::optional<std::string> g_menuChoice;
std::vector<std::string> g_menuItemsShown;
}  // namespace

namespace widgets {
void ChooseContextMenuItem(std::optional<std::string> text) {
    g_menuChoice = std::move(text);
}
std::vector<std::string> TakeContextMenuItems() {
    // Returns the items recorded so far and leaves the list empty.
    return std::exchange(g_menuItemsShown, {});
}
}  // namespace widgets

void LogView::contextMenuEvent(QContextMenuEvent* e) {
    // A menu opened from the keyboard uses the caret's line, and one opened by the mouse uses the
    // clicked line. The owner's items are tested and run with that line.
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
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            // An action's text keeps its '&', so a choice must match it exactly, as in "&Copy".
            // With an empty selection it is recorded as "&Copy (disabled)".
            g_menuItemsShown.push_back(action->text().toStdString() +
                                       (action->isEnabled() ? "" : " (disabled)"));
            // Only the first enabled match is chosen. With no match nothing runs.
            if (!chosen && action->isEnabled() && action->text().toStdString() == *g_menuChoice)
                chosen = action;
        }
    } else {
        chosen = menu.exec(e->globalPos());
    }
    if (chosen == copy) {
        Copy();
    } else if (chosen == all) {
        SetSelection(0, Length());
    } else {
        // The items may add to the log or the menu, so each runs with its own copy.
        for (size_t i = 0; i < extra.size(); ++i) {
            // extra holds one action per owner item, in the same order, so i indexes both. A
            // dismissed menu gives nullptr, which matches no item.
            if (chosen && chosen == extra[i]) {
                const std::function<void(int)> run = m_menuItems[i].run;
                if (run)
                    run(line);
                break;
            }
        }
    }
}
