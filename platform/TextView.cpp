/*
 * Implements the CEdit calls on either a multi-line plain-text view or a single-line edit,
 * choosing by which toolkit class the handle's widget has. For a multi-line view it converts
 * between program positions, where every line break is the two characters CR LF, and document
 * positions, where each block ends in one separator. A program position exceeds its document
 * position by the number of blocks before it, and ProgramPos, BlockAt, DocPos and ToProgramPos all
 * rest on that. Text handed to the view is normalised to LF breaks. A read-only view is trimmed
 * back under kLogCapacity after each ReplaceSel.
 */
#include "platform/TextView.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "platform/QtInternals.h"
#include "platform/Wnd.h"

using qtl::W;

namespace textview {
namespace {

// Position, as the program counts it, of the first character of block `number`: each earlier line
// break is one character in the document and two in the program's text.
int ProgramPos(const QTextBlock& block) {
    return block.position() + block.blockNumber();
}

// The block holding program position `pos`; positions past the end give the last block.
QTextBlock BlockAt(const QTextDocument* doc, int pos) {
    // Binary search for the last block whose program start is at or before `pos`; `mid` rounds up
    // so that `lo = mid` always makes progress. For the blocks "ab" and "cd" (program text
    // "ab\r\ncd", block starts 0 and 4), pos 3 gives block 0 and pos 4 gives block 1.
    int lo = 0, hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (ProgramPos(doc->findBlockByNumber(mid)) <= pos)
            lo = mid;
        else
            hi = mid - 1;
    }
    return doc->findBlockByNumber(lo);
}

// Document position of program position `pos` (-1 means the end).
int DocPos(const QTextDocument* doc, int pos) {
    if (pos < 0)
        return doc->characterCount() - 1;
    const QTextBlock block = BlockAt(doc, pos);
    // The offset is clamped to the line's length so that a position inside a CR LF lands at the
    // line's end: pos 3 in "ab" gives offset 3, clamped to 2, which is document position 2.
    return block.position() + std::min(pos - ProgramPos(block), block.length() - 1);
}

int ToProgramPos(const QTextDocument* doc, int docPos) {
    // Adds one for each break before `docPos`, which is the number of its block: document position
    // 3 (the 'c' of "cd") gives 3 + 1 = 4.
    return docPos + doc->findBlock(docPos).blockNumber();
}

void TrimToCapacity(QPlainTextEdit* view) {
    QTextDocument* doc = view->document();
    if (doc->characterCount() <= kLogCapacity)
        return;
    // Trims down to three quarters of the capacity. With 1,000,010 characters, excess is 1,000,010
    // - 750,000 = 250,010.
    const int excess = doc->characterCount() - kLogCapacity * 3 / 4;
    // Cut at the start of the line that holds the excess, or mid-line when one line is that long.
    QTextBlock cutBlock = doc->findBlock(excess);
    int cut = cutBlock.position();
    // When the excess falls inside a block, the cut moves to the next block's start so that whole
    // lines go; only in the last block does it cut mid-line.
    if (cut < excess)
        cut = cutBlock.next().isValid() ? cutBlock.next().position() : excess;
    QTextCursor c(doc);
    c.setPosition(0);
    c.setPosition(cut, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

}  // namespace

void Setup(QPlainTextEdit* view, bool readOnly, bool horizontalScroll) {
    view->setReadOnly(readOnly);
    // Edits made through CEdit keep no undo history, and ReplaceSel ignores its canUndo argument.
    view->setUndoRedoEnabled(false);
    view->setLineWrapMode(horizontalScroll ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (horizontalScroll)
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A read-only view still shows where appends go.
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QString Text(const QPlainTextEdit* view) {
    QString text = view->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void SetText(QPlainTextEdit* view, const QString& text) {
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    view->setPlainText(plain);
}

}  // namespace textview

namespace {

// A null handle gives nullptr. The cast tells which kind of box the handle is, so each CEdit
// method tries the multi-line view first and then the single-line edit.
QPlainTextEdit* View(HWND h) {
    return h ? qobject_cast<QPlainTextEdit*>(W(h)) : nullptr;
}
QLineEdit* Line(HWND h) {
    return h ? qobject_cast<QLineEdit*>(W(h)) : nullptr;
}

}  // namespace

int CEdit::GetLineCount() const {
    if (QPlainTextEdit* v = View(m_hWnd))
        return v->document()->blockCount();
    // A single-line edit has one line; a handle of neither kind has none.
    return Line(m_hWnd) ? 1 : 0;
}

int CEdit::LineIndex(int line) const {
    if (QPlainTextEdit* v = View(m_hWnd)) {
        const QTextDocument* doc = v->document();
        // A line number past the end gives an invalid block, and so -1.
        const QTextBlock block = line < 0 ? v->textCursor().block() : doc->findBlockByNumber(line);
        return block.isValid() ? textview::ProgramPos(block) : -1;
    }
    return line <= 0 && Line(m_hWnd) ? 0 : -1;
}

int CEdit::LineLength(int index) const {
    if (QPlainTextEdit* v = View(m_hWnd)) {
        const QTextBlock block =
            index < 0 ? v->textCursor().block() : textview::BlockAt(v->document(), index);
        // A block's length counts its separator, so subtracting one leaves the line end out. An
        // index past the end measures the last line, through BlockAt.
        return block.length() - 1;
    }
    QLineEdit* e = Line(m_hWnd);
    return e ? static_cast<int>(e->text().size()) : 0;
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
    if (QPlainTextEdit* v = View(m_hWnd)) {
        const QTextDocument* doc = v->document();
        QTextCursor c = v->textCursor();
        if (start < 0) {  // -1 removes the selection and keeps the caret
            c.clearSelection();
        } else {
            // Start becomes the anchor and end the moving position; an end of -1 reaches the end
            // of the document through DocPos.
            c.setPosition(textview::DocPos(doc, start));
            c.setPosition(textview::DocPos(doc, end), QTextCursor::KeepAnchor);
        }
        v->setTextCursor(c);
        if (!noScroll)
            v->ensureCursorVisible();
        return;
    }
    if (QLineEdit* e = Line(m_hWnd)) {
        const int len = static_cast<int>(e->text().size());
        if (start < 0) {
            e->deselect();
            return;
        }
        const int a = std::clamp(start, 0, len);
        // In a single-line edit an end of -1 selects to the end of the text.
        const int b = end < 0 ? len : std::clamp(end, 0, len);
        e->setSelection(a, b - a);
    }
}

void CEdit::GetSel(int& start, int& end) const {
    start = end = 0;
    if (QPlainTextEdit* v = View(m_hWnd)) {
        const QTextCursor c = v->textCursor();
        // selectionStart and selectionEnd are ordered, so start never exceeds end, whichever way
        // the selection was made.
        start = textview::ToProgramPos(v->document(), c.selectionStart());
        end = textview::ToProgramPos(v->document(), c.selectionEnd());
    } else if (QLineEdit* e = Line(m_hWnd)) {
        // With no selection, both ends report the caret.
        start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        end = e->hasSelectedText() ? e->selectionEnd() : start;
    }
}

void CEdit::ReplaceSel(LPCTSTR text, BOOL) {
    QString q = qtl::ToQ(text);
    if (QPlainTextEdit* v = View(m_hWnd)) {
        // Only LF breaks reach the document, and lone CRs are dropped, so that each block's
        // program length stays exactly its text plus two.
        q.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        q.remove(QLatin1Char('\r'));
        QTextCursor c = v->textCursor();
        c.insertText(q);
        // The cursor is a copy, so it is set back to move the view's caret past the inserted text.
        v->setTextCursor(c);
        // Trimming runs only on read-only (log) views and before the scroll, so the caret is
        // brought into view in the trimmed text.
        if (v->isReadOnly())
            textview::TrimToCapacity(v);
        // As an edit box does, keep the caret, and so the new text, in view.
        v->ensureCursorVisible();
        return;
    }
    if (QLineEdit* e = Line(m_hWnd))
        e->insert(q);
}

void CEdit::ScrollCaret() {
    if (QPlainTextEdit* v = View(m_hWnd))
        v->ensureCursorVisible();
}

void CEdit::SetReadOnly(BOOL readOnly) {
    if (QPlainTextEdit* v = View(m_hWnd))
        v->setReadOnly(readOnly);
    else if (QLineEdit* e = Line(m_hWnd))
        e->setReadOnly(readOnly);
    // Applies to either kind of box, so the dialog can choose its font again for the new read-only
    // state.
    if (m_hWnd)
        qtl::RefreshControlColour(W(m_hWnd));
}
