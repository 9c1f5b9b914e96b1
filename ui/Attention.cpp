// A qualifying roll reaches a player who has looked away: rolling to one takes minutes to hours, and a
// held roll waits while the game's idle time-out runs.
#include <QString>
#include <string>

#include "platform/impl/QtInternals.h"
#include "sys/Notify.h"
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
    QWidget* window = platform::W(m_hWnd);
    if (!window || sys::IsActiveWindow(window))
        return;
    const QString values = QString::fromStdString(RollValues(*this));
    if (accepted)
        sys::ShowNotification(window, "Roll accepted", values + ". Quenlith kept it.");
    else
        sys::ShowNotification(window, "Keep roll?",
                              values + ". The roll waits for Accept Roll or Discard Roll.");
    sys::CallForAttention(window);
}

void CQuenlithDlg::RemindHeldRoll() {
    QWidget* window = platform::W(m_hWnd);
    if (!m_bRollHeld || !m_bConnected || !window || sys::IsActiveWindow(window))
        return;
    sys::ShowNotification(window, "Keep roll? It has waited a minute",
                          QString::fromStdString(RollValues(*this)) +
                              ". The roll still waits for Accept Roll or Discard Roll; the game may drop an "
                              "idle connection.");
    sys::CallForAttention(window);
}
