// Data exchange: pull and push between a dialog's members and its controls.
#include <QLineEdit>
#include <charconv>
#include <cstdint>

#include "platform/Dialog.h"
#include "platform/MsgBox.h"
#include "platform/impl/ExchangeMemo.h"
#include "platform/impl/QtInternals.h"

using qtl::W;

const char* const kBadUnsignedMessage = "Please enter a whole number from 0 to 4294967295.";

CWnd* CDataExchange::Control(int id) {
    CWnd* c = m_pDlgWnd->GetDlgItem(id);
    if (!c)
        m_bFailed = true;
    return c;
}

ExchangeMemo& ExchangeMemoOf(CWnd* control) {
    if (!control->m_memo)
        control->m_memo = std::make_unique<ExchangeMemo>();
    return *control->m_memo;
}

namespace {

ExchangeMemo& MemoOf(CWnd* control) {
    return ExchangeMemoOf(control);
}

// The control's text, converted again only when it has changed since the last exchange read it.
const CString& TextOf(CWnd* control) {
    ExchangeMemo& memo = MemoOf(control);
    const QString shown = qtl::WidgetText(W(control->m_hWnd));
    if (!memo.hasText || !shown.isSharedWith(memo.seen)) {
        memo.seen = shown;
        memo.text = qtl::FromQ(shown);
        memo.hasText = true;
    }
    return memo.text;
}

}  // namespace

void CDataExchange::Fail(int id, LPCTSTR message) {
    m_bFailed = true;
    CWnd* c = m_pDlgWnd->GetDlgItem(id);
    // A pull that runs for every line from the server would otherwise raise the same box for every
    // line, and the user could never get to the box to mend it: such pulls report a given bad text in
    // a box once. A pull the user starts (Close, Send, Connect) always reports.
    if (c) {
        ExchangeMemo& memo = MemoOf(c);
        const CString text = qtl::GetWidgetText(W(c->m_hWnd));
        if (qtl::InBackgroundDispatch() && memo.hasReported && memo.reported == text)
            return;
        memo.hasReported = true;
        memo.reported = text;
    }
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    if (c) {
        c->SetFocus();
        if (auto* e = qobject_cast<QLineEdit*>(W(c->m_hWnd)))
            e->selectAll();
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd || dx->m_bFailed)
        return;
    if (CWnd* c = dx->Control(id))
        control.Attach(c->m_hWnd);
}

namespace {

// An unsigned 32-bit decimal number, with blanks allowed around it; anything else does not read.
bool ReadUnsigned(const CString& text, UINT& value) {
    const char* p = text;
    const char* end = p + std::char_traits<char>::length(p);
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    while (end > p && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    if (p == end)
        return false;
    std::uint32_t v = 0;
    const auto [last, ec] = std::from_chars(p, end, v, 10);
    if (ec != std::errc() || last != end)
        return false;
    value = v;
    return true;
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    if (dx->m_bFailed)
        return;
    CWnd* c = dx->Control(id);
    if (!c)
        return;
    QWidget* w = W(c->m_hWnd);
    ExchangeMemo& memo = MemoOf(c);
    const QString shown = qtl::WidgetText(w);
    if (memo.hasNumber && shown.isSharedWith(memo.seen) && (dx->m_bSaveAndValidate || memo.number == value)) {
        value = memo.number;  // the box still holds what the last exchange read or wrote
        return;
    }
    if (dx->m_bSaveAndValidate) {
        UINT v = 0;
        if (!ReadUnsigned(qtl::FromQ(shown), v)) {
            memo.hasNumber = false;
            dx->Fail(id, kBadUnsignedMessage);
            return;
        }
        memo.hasReported = false;
        value = v;
    } else {
        qtl::SetWidgetText(w, QString::number(value));
    }
    memo.seen = qtl::WidgetText(w);
    memo.hasNumber = true;
    memo.number = value;
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    if (dx->m_bFailed)
        return;
    CWnd* c = dx->Control(id);
    if (!c)
        return;
    if (dx->m_bSaveAndValidate) {
        value = TextOf(c);
    } else {
        qtl::SetWidgetText(W(c->m_hWnd), qtl::ToQ(value));
        MemoOf(c).hasText = false;
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    if (dx->m_bFailed)
        return;
    auto* b = static_cast<CButton*>(dx->Control(id));
    if (!b)
        return;
    if (dx->m_bSaveAndValidate)
        value = b->GetCheck();
    else
        b->SetCheck(value);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    if (dx->m_bFailed)
        return;
    auto* c = static_cast<CComboBox*>(dx->Control(id));
    if (!c)
        return;
    if (dx->m_bSaveAndValidate) {
        value = TextOf(c);
        return;
    }
    if (c->SelectString(-1, value) == CB_ERR)
        c->SetWindowText(value);
}
