// A qualifying roll reaches a player who has looked away: rolling to one takes minutes to hours, and a
// held roll waits while the game's idle time-out runs.
#include <string>

#include "platform/Notify.h"
#include "ui/QuenlithDlg.h"

namespace {

const char* const kStatLabels[kStatCount] = {"Str", "Int", "Wis", "Dex", "Con", "Other"};

std::string RollValues(const CQuenlithDlg& dlg) {
    std::string text;
    for (int i = 0; i < kStatCount; ++i)
        text += std::string(kStatLabels[i]) + " " + std::to_string(dlg.m_nCurrent[i]) + ", ";
    return text + "total " + std::to_string(dlg.m_nCurrentTotal);
}

}  // namespace

void CQuenlithDlg::TellAbsentPlayer(bool accepted) {
    if (!m_hWnd || GetForegroundWindow() == m_hWnd)
        return;
    if (accepted)
        ShowDesktopNotification(m_hWnd, "Roll accepted", RollValues(*this) + ". Quenlith kept it.");
    else
        ShowDesktopNotification(m_hWnd, "Keep roll?",
                                RollValues(*this) + ". The roll waits for Accept Roll or Discard Roll.");
    FlashWindow(m_hWnd, TRUE);
}

void CQuenlithDlg::RemindHeldRoll() {
    if (!m_bRollHeld || !m_bConnected || !m_hWnd || GetForegroundWindow() == m_hWnd)
        return;
    ShowDesktopNotification(
        m_hWnd, "Keep roll? It has waited a minute",
        RollValues(*this) +
            ". The roll still waits for Accept Roll or Discard Roll; the game may drop an "
            "idle connection.");
    FlashWindow(m_hWnd, TRUE);
}
