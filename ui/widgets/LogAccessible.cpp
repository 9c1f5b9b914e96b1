// The log as text a screen reader reads: its lines, the caret and the selection, and what it is told of
// each insert and each move of the caret. Offsets count the characters the log shows, each line break one;
// the text is gathered only when a reader asks, and again only after the log has changed, except that an
// append at the end extends what was gathered. A reader's line is a row as the log shows it, so that the
// caret going down reads what it reaches and flat review what is in view.
#include <QAccessibleWidget>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

#include "ui/widgets/Accessible.h"
#include "ui/widgets/LogView.h"

namespace widgets {
namespace {

class LogAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogAccessible(LogView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.multiLine = true;
        s.readOnly = true;
        s.selectableText = true;
        return s;
    }

    void selection(int index, int* start, int* end) const override {
        long long a = 0, b = 0;
        View()->Selection(a, b);
        if (index != 0 || a == b) {
            *start = *end = 0;
            return;
        }
        *start = OffsetOf(a);
        *end = OffsetOf(b);
    }
    int selectionCount() const override {
        long long a = 0, b = 0;
        View()->Selection(a, b);
        return a == b ? 0 : 1;
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { setCursorPosition(cursorPosition()); }
    void setSelection(int, int start, int end) override {
        View()->SetSelection(PositionOf(start), PositionOf(end));
    }
    int cursorPosition() const override {
        const LogView* v = View();
        return OffsetOf(v->LineStart(v->CaretLine()) + static_cast<long long>(v->Model().CaretColumn()));
    }
    void setCursorPosition(int offset) override {
        const long long pos = PositionOf(offset);
        View()->SetSelection(pos, pos);
        View()->ShowCaret();
    }
    QString text(int start, int end) const override { return Snapshot().text.mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Snapshot().text.size()); }
    QRect characterRect(int offset) const override {
        const LogView* v = View();
        const QRect cell = v->CellRect(PositionOf(offset));
        return QRect(v->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const LogView* v = View();
        const QPoint at = v->viewport()->mapFromGlobal(point);
        return v->viewport()->rect().contains(at) ? OffsetOf(v->PositionAt(at)) : -1;
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        const int count = characterCount();
        if (offset == -1)
            offset = count;
        *start = *end = -1;
        if (offset < 0 || offset > count)
            return {};
        if (type == QAccessible::LineBoundary)
            RowAt(offset, start, end);
        else if (type == QAccessible::ParagraphBoundary || type == QAccessible::NoBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
        else
            ItemAt(offset, type, start, end);
        return text(*start, *end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
        *start = *end = -1;
        int rowStart = 0, rowEnd = 0;
        if (offset < 0 || offset > characterCount() || (RowAt(offset, &rowStart, &rowEnd), rowStart == 0))
            return {};
        RowAt(rowStart - 1, start, end);
        return text(*start, *end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
        *start = *end = -1;
        int rowStart = 0, rowEnd = 0;
        const int count = characterCount();
        if (offset < 0 || offset > count || (RowAt(offset, &rowStart, &rowEnd), rowEnd >= count))
            return {};
        RowAt(rowEnd, start, end);
        return text(*start, *end);
    }
    void scrollToSubstring(int start, int) override { setCursorPosition(start); }
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    using QAccessibleWidget::text;

    // Brings the gathered text up to an edit that replaced all from `from`, a position of the text before,
    // to the end (an append, or the roll shown at the end replaced): what comes before it is kept, the rest
    // gathered anew. When it was out of date already, it is gathered anew at the next read.
    // Returns the offset of `from`, or -1 when the text is to be gathered anew.
    int ReplacedTail(long long from, bool append) {
        const LogView* v = View();
        const int first = v->LineAt(from);
        const size_t lines = m_gathered.lineOffsets.size();
        if (m_gathered.edits + 1 != v->Edits() || lines <= static_cast<size_t>(first) ||
            (append && lines != static_cast<size_t>(first) + 1))
            return -1;
        m_gathered.edits = v->Edits();
        const auto column = static_cast<size_t>(from - v->LineStart(first));
        m_gathered.lineOffsets.resize(static_cast<size_t>(first) + 1);
        int kept = m_gathered.lineOffsets.back();
        if (append) {  // a long line of the prompts is not walked again
            kept = static_cast<int>(m_gathered.text.size());
        } else if (v->Model().ByteWide(first)) {
            kept += static_cast<int>(column);
        } else {
            v->Model().ForEachChar(first, 0, column, [&](size_t, const text::Char& c, const text::Style&) {
                kept += c.code > 0xFFFF ? 2 : 1;
            });
        }
        m_gathered.text.truncate(kept);
        for (int line = first; line < v->LineCount(); ++line) {
            if (line > first) {
                m_gathered.text += QLatin1Char('\n');
                m_gathered.lineOffsets.push_back(static_cast<int>(m_gathered.text.size()));
            }
            v->Model().ForEachChar(line, line == first ? column : 0, static_cast<size_t>(v->LineLength(line)),
                                   [&](size_t, const text::Char& c, const text::Style&) {
                                       m_gathered.text += QString::fromUcs4(&c.code, 1);
                                   });
        }
        return kept;
    }

    // The offset of a position of the log (bytes, line breaks CR LF).
    int OffsetOf(long long pos) const {
        const Gathered& g = Snapshot();
        const LogView* v = View();
        const int line = v->LineAt(pos);
        const auto column =
            static_cast<size_t>(std::clamp<long long>(pos - v->LineStart(line), 0, v->LineLength(line)));
        int offset = g.lineOffsets[static_cast<size_t>(line)];
        if (v->Model().ByteWide(line))  // a character a byte, each one unit of the reader's text
            return offset + static_cast<int>(column);
        v->Model().ForEachChar(line, 0, column, [&](size_t, const text::Char& c, const text::Style&) {
            offset += c.code > 0xFFFF ? 2 : 1;
        });
        return offset;
    }

private:
    struct Gathered {
        unsigned edits = ~0u;
        QString text;
        std::vector<int> lineOffsets;  // where each line starts in `text`
    };

    LogView* View() const { return static_cast<LogView*>(widget()); }

    const Gathered& Snapshot() const {
        const LogView* v = View();
        if (m_gathered.edits == v->Edits())
            return m_gathered;
        m_gathered.edits = v->Edits();
        m_gathered.text.clear();
        m_gathered.lineOffsets.clear();
        for (int line = 0; line < v->LineCount(); ++line) {
            if (line > 0)
                m_gathered.text += QLatin1Char('\n');
            m_gathered.lineOffsets.push_back(static_cast<int>(m_gathered.text.size()));
            v->Model().ForEachChar(line, 0, static_cast<size_t>(v->LineLength(line)),
                                   [&](size_t, const text::Char& c, const text::Style&) {
                                       m_gathered.text += QString::fromUcs4(&c.code, 1);
                                   });
        }
        return m_gathered;
    }

    // The position of the character boundary at or before `offset`.
    long long PositionOf(int offset) const {
        const Gathered& g = Snapshot();
        const LogView* v = View();
        offset = std::clamp(offset, 0, static_cast<int>(g.text.size()));
        const auto after = std::upper_bound(g.lineOffsets.begin(), g.lineOffsets.end(), offset);
        const int line = static_cast<int>(after - g.lineOffsets.begin()) - 1;
        int at = g.lineOffsets[static_cast<size_t>(line)];
        if (v->Model().ByteWide(line))
            return v->LineStart(line) + std::min<long long>(offset - at, v->LineLength(line));
        size_t column = 0;
        v->Model().ForEachChar(line, 0, static_cast<size_t>(v->LineLength(line)),
                               [&](size_t i, const text::Char& c, const text::Style&) {
                                   column = i;
                                   if (at >= offset)
                                       return false;
                                   at += c.code > 0xFFFF ? 2 : 1;
                                   column = i + c.length;
                                   return true;
                               });
        return v->LineStart(line) + static_cast<long long>(column);
    }

    // The row holding `offset`, from its first character to the next row's, a line's last row with its
    // line break.
    void RowAt(int offset, int* start, int* end) const {
        const Gathered& g = Snapshot();
        const LogView* v = View();
        const text::LogModel& model = v->Model();
        const long long pos = PositionOf(offset);
        const int line = v->LineAt(pos);
        const int row = model.RowOf(line, static_cast<size_t>(pos - v->LineStart(line)));
        *start = OffsetOf(v->LineStart(line) + static_cast<long long>(model.RowStart(line, row)));
        if (row + 1 < model.Rows(line))
            *end = OffsetOf(v->LineStart(line) + static_cast<long long>(model.RowEnd(line, row)));
        else
            *end = line + 1 < v->LineCount() ? g.lineOffsets[static_cast<size_t>(line) + 1]
                                             : static_cast<int>(g.text.size());
    }

    // The character, word or sentence at `offset`, found in its line alone: the log's last line may be
    // long, the log far longer.
    void ItemAt(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
        const Gathered& g = Snapshot();
        const auto after = std::upper_bound(g.lineOffsets.begin(), g.lineOffsets.end(), offset);
        const int from = *(after - 1);
        const int to = after == g.lineOffsets.end() ? static_cast<int>(g.text.size()) : *after;
        const QString line = g.text.mid(from, to - from);
        const QTextBoundaryFinder::BoundaryType kind =
            type == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
            : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                : QTextBoundaryFinder::Sentence;
        QTextBoundaryFinder boundary(kind, line);
        boundary.setPosition(offset - from);
        const auto item = QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;
        while (!(boundary.boundaryReasons() & item) && boundary.toPreviousBoundary() > 0) {
        }
        *start = from + std::max<qsizetype>(0, boundary.position());
        while (boundary.toNextBoundary() >= 0 && boundary.position() < line.size() &&
               !(boundary.boundaryReasons() & item)) {
        }
        *end = from + static_cast<int>(boundary.position() < 0 ? line.size() : boundary.position());
    }

    mutable Gathered m_gathered;
};

}  // namespace

QAccessibleInterface* MakeLogAccessible(LogView* view) {
    return new LogAccessible(view);
}

}  // namespace widgets

void LogView::SetQuietRepeats(bool on) {
    m_quietRepeats = on;
    if (!on)
        m_told.clear();
}

void LogView::TellInserted(std::string_view text, long long start, long long removed,
                           long long lengthBefore) {
    auto* read = dynamic_cast<widgets::LogAccessible*>(QAccessible::queryAccessibleInterface(this));
    if (!read)
        return;
    // Lines dropped from the top to keep the capacity move the insert up by their length.
    const long long dropped =
        std::max(0LL, lengthBefore - removed + static_cast<long long>(text.size()) - Length());
    const int told =
        dropped == 0 && start + removed == lengthBefore ? read->ReplacedTail(start, removed == 0) : -1;
    // What is told before the log goes quiet counts too: the game's text just before the first roll.
    if (widgets::RepeatsOnly(text, m_told) && m_quietRepeats)
        return;
    long long caret = 0, end = 0;
    Selection(caret, end);
    const int position = told >= 0 ? told : read->OffsetOf(std::max(0LL, start - dropped));
    const QString inserted =
        read->text(position, end == Length() ? read->characterCount() : read->OffsetOf(end));
    if (inserted.isEmpty())
        return;
    QAccessibleTextInsertEvent event(this, position, inserted);
    QAccessible::updateAccessibility(&event);
    widgets::ToldInserted(position, inserted);
    if (m_announceInserts)
        widgets::Announce(this, inserted);
}

void LogView::TellCaretMoved() {
    if (!widgets::AccessibleEventsWanted())
        return;
    auto* read = dynamic_cast<widgets::LogAccessible*>(QAccessible::queryAccessibleInterface(this));
    if (!read)
        return;
    const int caret = read->cursorPosition();
    if (read->selectionCount() > 0) {
        int start = 0, end = 0;
        read->selection(0, &start, &end);
        QAccessibleTextSelectionEvent selected(this, start, end);
        selected.setCursorPosition(caret);
        QAccessible::updateAccessibility(&selected);
    }
    QAccessibleTextCursorEvent moved(this, caret);
    QAccessible::updateAccessibility(&moved);
    int start = 0, end = 0;
    widgets::ToldCaretMoved(caret, read->textAtOffset(caret, QAccessible::LineBoundary, &start, &end));
}
