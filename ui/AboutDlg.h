// The About box, reached from the main window's system menu.
#pragma once

#include "platform/Dialog.h"
#include "res/Resource.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg() : CDialog(IDD) {}
    enum { IDD = IDD_ABOUTBOX };

protected:
    void DoDataExchange(CDataExchange* dx) override { CDialog::DoDataExchange(dx); }
};
