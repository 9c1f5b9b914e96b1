// Edit boxes: single-line boxes on the toolkit's line edit, multi-line ones on the log view.
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

#include "platform/Wnd.h"
#include "platform/impl/LogView.h"
#include "platform/impl/QtInternals.h"
#include "platform/impl/WndInternals.h"

using platform::W;

namespace {
// Gives the log view behind a handle, or nullptr for a null handle or another kind of widget. Line
// does the same for a line edit. Every CEdit method tries both and falls back to a default when
// the handle is neither.
LogView* View(HWND h) {
    return h ? dynamic_cast<LogView*>(W(h)) : nullptr;
}
QLineEdit* Line(HWND h) {
    return h ? qobject_cast<QLineEdit*>(W(h)) : nullptr;
}
}  // namespace

int CEdit::GetLineCount() const {
    if (LogView* v = View(m_hWnd))
        return v->LineCount();
    // A single-line box counts as one line; no box at all counts as none.
    return Line(m_hWnd) ? 1 : 0;
}

int CEdit::LineIndex(int line) const {
    if (LogView* v = View(m_hWnd))
        return static_cast<int>(v->LineStart(line < 0 ? v->CaretLine() : line));
    return line <= 0 && Line(m_hWnd) ? 0 : -1;
}

// The argument is a character index, not a line number, and a negative one means the caret's line.
// A single-line box always gives its whole text length.
int CEdit::LineLength(int index) const {
    if (LogView* v = View(m_hWnd))
        return v->LineLength(index < 0 ? v->CaretLine() : v->LineAt(index));
    QLineEdit* e = Line(m_hWnd);
    return e ? static_cast<int>(e->text().size()) : 0;
}

int CEdit::LineFromChar(int index) const {
    if (LogView* v = View(m_hWnd)) {
        // A negative index stands for the start of the selection.
        if (index < 0) {
            long long a = 0, b = 0;
            v->Selection(a, b);
            index = static_cast<int>(a);
        }
        return v->LineAt(index);
    }
    return 0;
}

// The noScroll flag only matters for the log view.
void CEdit::SetSel(int start, int end, BOOL noScroll) {
    if (LogView* v = View(m_hWnd)) {
        if (start < 0) {  // -1 removes the selection and keeps the caret
            long long a = 0, b = 0;
            v->Selection(a, b);
            v->SetSelection(b, b);
        } else {
            v->SetSelection(start, end);
        }
        if (!noScroll)
            v->ShowCaret();
        return;
    }
    if (QLineEdit* e = Line(m_hWnd)) {
        const int len = static_cast<int>(e->text().size());
        if (start < 0) {
            e->deselect();
            return;
        }
        // An end of -1 runs to the end of the text: with 5 characters, SetSel(2, -1) selects from
        // 2 to 5, a length of 3.
        const int a = std::clamp(start, 0, len);
        const int b = end < 0 ? len : std::clamp(end, 0, len);
        e->setSelection(a, b - a);
    }
}

// With no selection, both ends are the cursor position. Both are 0 when the handle is neither kind
// of box.
void CEdit::GetSel(int& start, int& end) const {
    start = end = 0;
    if (LogView* v = View(m_hWnd)) {
        long long a = 0, b = 0;
        v->Selection(a, b);
        start = static_cast<int>(a);
        end = static_cast<int>(b);
    } else if (QLineEdit* e = Line(m_hWnd)) {
        start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        end = e->hasSelectedText() ? e->selectionEnd() : start;
    }
}

// A null text inserts nothing in place of the selection. The second argument is not used.
void CEdit::ReplaceSel(LPCTSTR text, BOOL) {
    if (LogView* v = View(m_hWnd)) {
        v->ReplaceSelection(text ? text : "");
        return;
    }
    if (QLineEdit* e = Line(m_hWnd))
        e->insert(platform::ToQ(text));
}

// SB_VERT reads the vertical bar; any other value reads the horizontal one.
int CEdit::GetScrollPos(int bar) const {
    if (LogView* v = View(m_hWnd))
        return (bar == SB_VERT ? v->verticalScrollBar() : v->horizontalScrollBar())->value();
    return 0;
}

int CEdit::GetScrollLimit(int bar) const {
    if (LogView* v = View(m_hWnd))
        return (bar == SB_VERT ? v->verticalScrollBar() : v->horizontalScrollBar())->maximum();
    return 0;
}

void CEdit::SetTextStyle(const text::TextStyle& style) {
    if (LogView* v = View(m_hWnd))
        v->SetInsertStyle(style);
}

void CEdit::ScrollCaret() {
    if (LogView* v = View(m_hWnd))
        v->ShowCaret();
}

// On the log view, read-only is only recorded as a widget property. The control's colour is
// refreshed afterwards in either case.
void CEdit::SetReadOnly(BOOL readOnly) {
    if (QLineEdit* e = Line(m_hWnd))
        e->setReadOnly(readOnly);
    else if (LogView* v = View(m_hWnd))
        v->setProperty("afxReadOnly", static_cast<bool>(readOnly));
    if (m_hWnd)
        platform::RefreshControlColour(W(m_hWnd));
}

void CEdit::AddContextMenuItem(LPCTSTR text, LineTest enabled, LineAction run) {
    LogView* v = View(m_hWnd);
    if (!v)
        return;
    // The lines the menu is for: the selected ones when it is opened on one of them, else its own line.
    // A selection that ends at the start of a line leaves that line out.
    auto menuLines = [v](int& line) {
        long long a = 0, b = 0;
        v->Selection(a, b);
        int last = line;
        if (a != b) {
            const int first = v->LineAt(a);
            const int end = v->LineAt(b);
            if (line >= first && line <= end) {
                line = first;
                last = end > first && v->LineStart(end) == b ? end - 1 : end;
            }
        }
        const std::string all = v->Text();
        const auto from = static_cast<size_t>(v->LineStart(line));
        const auto to = static_cast<size_t>(v->LineStart(last) + v->LineLength(last));
        return CString(all.substr(from, to - from).c_str());
    };
    LogView::MenuItem item;
    item.text = text ? text : "";
    if (enabled)
        item.enabled = [menuLines, enabled](int line) {
            const CString lines = menuLines(line);
            return enabled(lines, line);
        };
    if (run)
        item.run = [menuLines, run](int line) {
            const CString lines = menuLines(line);
            run(lines, line);
        };
    v->AddMenuItem(std::move(item));
}

void CEdit::SetQuietRepeats(BOOL on) {
    if (LogView* v = View(m_hWnd))
        v->SetQuietRepeats(on != FALSE);
}

void CEdit::SetAnnounceInserts(BOOL on) {
    if (LogView* v = View(m_hWnd))
        v->SetAnnounceInserts(on != FALSE);
}

// Only single-line boxes have a password mode. A log view stays unchanged and reports FALSE.
void CEdit::SetPasswordMode(BOOL on) {
    if (QLineEdit* e = Line(m_hWnd))
        e->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

BOOL CEdit::GetPasswordMode() const {
    const QLineEdit* e = Line(m_hWnd);
    return e && e->echoMode() == QLineEdit::Password;
}
