// The answers window: the text sent to reroll a roll and the one sent to accept it, for one entry of
// the parse-string list.
#pragma once

#include "platform/Dialog.h"
#include "res/Resource.h"

class CAnswersDlg : public CDialog {
public:
    explicit CAnswersDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
    enum { IDD = IDD_ANSWERS };

    CString m_strReroll;
    CString m_strAccept;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_Text(dx, IDC_ANSWER_REROLL, m_strReroll);
        DDX_Text(dx, IDC_ANSWER_ACCEPT, m_strAccept);
    }
};
