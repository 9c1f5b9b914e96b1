// Closing the window. Not connected, Close, Escape and the title bar's close box end it at once (Close
// after a pull, which a bad box stops). While connected, Escape does nothing, since a key pressed by
// mistake would lose the connection and the character being made; Close and the close box (Alt+F4 too)
// ask first, naming what would be lost.
#include <QCloseEvent>
#include <string>

#include "sys/MessageBox.h"
#include "ui/Latin1.h"
#include "ui/QuenlithDlg.h"

bool CQuenlithDlg::Playing() const {
    return m_pSocket && m_pSocket->IsOpen();
}

std::string CQuenlithDlg::QuitQuestion() const {
    const std::string game = m_strServer + ":" + std::to_string(m_nPort);
    std::string doing;
    if (m_session.RollHeld())
        doing = "A roll that meets your minimums is waiting for your answer on " + game + ".";
    else if (m_strStatus == "Rolling...")
        doing = "Rolling on " + game + " (" + std::to_string(m_nTotalRolls) +
                (m_nTotalRolls == 1 ? " roll" : " rolls") + " so far).";
    else
        doing = "Connected to " + game + ".";
    return doing + "\nDisconnect and quit?";
}

bool CQuenlithDlg::MayQuit() {
    if (!Playing())
        return true;
    if (!sys::AskYesNo(ui::ToQ(QuitQuestion())))
        return false;
    OnDisconnectButton();
    return true;
}

void CQuenlithDlg::OnOK() {
    if (!UpdateData(true))
        return;  // the bad box has been reported; the window stays open
    if (!MayQuit())
        return;
    done(IDOK);
}

void CQuenlithDlg::OnCancel() {
    done(IDCANCEL);
}

void CQuenlithDlg::done(int result) {
    m_bEnded = true;
    m_nResult = result;
    SaveGeometry();
    SaveRollStats();
    SaveGame();
    QDialog::done(result);
}

// Escape.
void CQuenlithDlg::reject() {
    if (Playing())
        return;
    OnCancel();
}

// The title bar's close box, and the window manager's close (Alt+F4).
void CQuenlithDlg::closeEvent(QCloseEvent* e) {
    if (m_bClosing || m_bEnded) {
        e->accept();
        return;
    }
    e->ignore();
    m_bClosing = true;
    if (MayQuit())
        OnCancel();
    m_bClosing = false;
}
