// The log as text a screen reader reads: its lines, the caret and the selection, and what it is told of
// each insert. Offsets count the characters the log shows, each line break one; the text is gathered only
// when a reader asks, and again only after the log has changed, except that an append at the end extends
// what was gathered.
#include <QAccessibleWidget>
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
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int start, int) override { setCursorPosition(start); }
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    using QAccessibleWidget::text;

    // Extends the gathered text by what was appended at the end from `from`, a position of the text
    // before; when it was out of date already, it is gathered anew at the next read.
    void Appended(long long from) {
        const LogView* v = View();
        const int first = v->LineAt(from);
        if (m_gathered.edits + 1 != v->Edits() ||
            m_gathered.lineOffsets.size() != static_cast<size_t>(first) + 1)
            return;
        m_gathered.edits = v->Edits();
        for (int line = first; line < v->LineCount(); ++line) {
            const auto column = static_cast<size_t>(line == first ? from - v->LineStart(line) : 0);
            if (line > first) {
                m_gathered.text += QLatin1Char('\n');
                m_gathered.lineOffsets.push_back(static_cast<int>(m_gathered.text.size()));
            }
            v->Model().ForEachChar(line, column, static_cast<size_t>(v->LineLength(line)),
                                   [&](size_t, const text::Char& c, const text::Style&) {
                                       m_gathered.text += QString::fromUcs4(&c.code, 1);
                                   });
        }
    }

    // The offset of a position of the log (bytes, line breaks CR LF).
    int OffsetOf(long long pos) const {
        const Gathered& g = Snapshot();
        const LogView* v = View();
        const int line = v->LineAt(pos);
        const auto column =
            static_cast<size_t>(std::clamp<long long>(pos - v->LineStart(line), 0, v->LineLength(line)));
        int offset = g.lineOffsets[static_cast<size_t>(line)];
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
    if (removed == 0 && dropped == 0 && start == lengthBefore)
        read->Appended(start);
    // What is told before the log goes quiet counts too: the game's text just before the first roll.
    if (widgets::RepeatsOnly(text, m_told) && m_quietRepeats)
        return;
    long long caret = 0, end = 0;
    Selection(caret, end);
    const int position = read->OffsetOf(std::max(0LL, start - dropped));
    const QString inserted = read->text(position, read->OffsetOf(end));
    if (inserted.isEmpty())
        return;
    QAccessibleTextInsertEvent event(this, position, inserted);
    QAccessible::updateAccessibility(&event);
    widgets::ToldInserted(position, inserted);
    if (m_announceInserts && !hasFocus())
        widgets::Announce(this, inserted);
}
