#include "sys/Process.h"
#include "ui/AboutDlg.h"
#include "ui/Help.h"
#include "ui/QuenlithDlg.h"

void CQuenlithDlg::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else if ((id & 0xFFF0) == IDM_ROLL_STATS) {
        ShowRollStats();
    } else if ((id & 0xFFF0) == IDM_ANSWERS) {
        EditAnswers();
    } else {
        CDialog::OnSysCommand(id, lParam);
    }
}

void CQuenlithDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        CRect rect;
        GetClientRect(&rect);
        dc.FillSolidRect(rect, 0xF0F0F0);
        const int x = (rect.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (rect.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
}

HCURSOR CQuenlithDlg::OnQueryDragIcon() {
    return m_hIcon;
}

void CQuenlithDlg::OnHelpButton() {
    // The desktop's opener shows the help with whatever reads it; nothing is said when it cannot.
    const CString command =
        help::HelpCommandLine(m_strStartFolder, help::ProgramFolder(), m_strInstalledGuide);
    sys::StartProgram(command.str());
}

BOOL CQuenlithDlg::OnCommandHelp() {
    OnHelpButton();
    return TRUE;
}
