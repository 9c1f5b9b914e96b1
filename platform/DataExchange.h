// The data exchange between a window's members and its controls: the pull and push passes that
// UpdateData runs through DoDataExchange.
#pragma once

#include <cstddef>
#include <string>

#include "platform/CString.h"
#include "platform/Wnd.h"

// One pass of pull or push over a dialog's bindings. A failed conversion stops the pass: the bindings
// after it are left alone.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    bool m_bFailed = false;
    std::size_t m_next = 0;  // how many controls this pass has asked for

    // The control, or nullptr (and the pass failed) when the dialog has no such control. An exchange
    // asks for its controls in the same order every time: the dialog keeps that order, and the next
    // control is found by one comparison.
    CWnd* Control(int id) {
        const auto& order = m_pDlgWnd->m_exchangeOrder;
        if (m_next < order.size() && order[m_next].first == id)
            return order[m_next++].second;
        return FindControl(id);
    }
    // Reports a bad value in box `id` to the user, puts the focus there and stops the pass.
    void Fail(int id, LPCTSTR message);

    // What the exchanges have seen of control `c`, made by its first one.
    static ExchangeMemo& Memo(CWnd* c) { return c->m_memo ? *c->m_memo : MakeMemo(c); }

private:
    CWnd* FindControl(int id);
    static ExchangeMemo& MakeMemo(CWnd* c);
};

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
// The same, for a text held as a std::string.
void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_CBString(CDataExchange* dx, int id, std::string& value);

// The text shown for a box that does not hold an unsigned number.
extern const char* const kBadUnsignedMessage;
