// Dialogs built from a template, and the data exchange between a dialog's members and its controls.
#pragma once

#include "platform/Wnd.h"

struct DialogData;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Makes the window and its controls from the template and runs OnInitDialog, without showing the
    // window. DoModal does this first when the window does not exist yet.
    BOOL Create();
    // Shows the window and runs it until EndDialog; returns the value given to EndDialog.
    int DoModal();
    // Shows the window without waiting for it (making it first when it does not exist), and brings it to
    // the front when it is open already. Closing it hides it; the next call shows it again.
    void ShowModeless();
    void EndDialog(int result);
    // Whether EndDialog has been called, and with what.
    bool HasEnded() const;
    int GetEndResult() const;

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    const MessageMap* GetMessageMap() const override;

    // Whether the template gives the window a system menu.
    bool HasSystemMenuStyle() const;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND FindChildHandle(int id) const override;
    bool KeepsItems() const override { return true; }  // made with the dialog, deleted with it

private:
    UINT m_templateId;
    CWnd* m_parent;
    std::unique_ptr<DialogData> m_data;
};

// One pass of pull or push over a dialog's bindings. A failed conversion stops the pass: the bindings
// after it are left alone.
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    bool m_bFailed = false;
    size_t m_next = 0;  // how many controls this pass has asked for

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

// The text shown for a box that does not hold an unsigned number.
extern const char* const kBadUnsignedMessage;
