// Dialogs built from a template; with them, the data exchange between a dialog's members and its controls.
#pragma once

#include "platform/DataExchange.h"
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
    bool HasSystemMenuStyle() const override;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    HWND FindChildHandle(int id) const override;
    bool KeepsItems() const override { return true; }  // made with the dialog, deleted with it
    void RefreshControlColour(HWND control) override;

private:
    UINT m_templateId;
    CWnd* m_parent;
    std::unique_ptr<DialogData> m_data;
};
