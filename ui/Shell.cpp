// The window menu and help.
#include "sys/Process.h"
#include "ui/AboutDlg.h"
#include "ui/Help.h"
#include "ui/QuenlithDlg.h"

void CQuenlithDlg::OnSysCommand(unsigned id) {
    // The low four bits of a window menu command are the system's own.
    id &= 0xFFF0;
    if (id == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.DoModal();
    } else if (id == IDM_ROLL_STATS) {
        ShowRollStats();
    } else if (id == IDM_ANSWERS) {
        EditAnswers();
    }
}

void CQuenlithDlg::OnHelpButton() {
    // The desktop's opener shows the help with whatever reads it; nothing is said when it cannot.
    sys::StartProgram(help::HelpCommandLine(m_strStartFolder, help::ProgramFolder(), m_strInstalledGuide));
}
