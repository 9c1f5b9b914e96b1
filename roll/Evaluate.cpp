/*
 * Judges each roll for the dialog and answers the server over the socket with "y" or "n" plus CR
 * LF. It records running maxima, sums the checked stats, and rejects any roll below a wanted stat
 * or the wanted total. A roll that qualifies is accepted at once when auto-accept is on; otherwise
 * it waits for the Accept or Discard handler, which sends the answer and disables both buttons.
 */
#include "link/RollerSock.h"
#include "platform/Effects.h"
#include "ui/QuenlithDlg.h"

namespace {
constexpr char kAccept[] = "y\r\n";
constexpr char kReject[] = "n\r\n";
// Three bytes: the letter, CR and LF, without the terminating zero.
constexpr int kAnswerLength = 3;
}  // namespace

void CQuenlithDlg::EvaluateRoll() {
    // Pulls the checkboxes and wanted values from the controls before they are read below.
    UpdateData(TRUE);
    ++m_nTotalRolls;
    for (int i = 0; i < kStatCount; ++i)
        if (m_nCurrent[i] > m_nMax[i])
            m_nMax[i] = m_nCurrent[i];

    // In the same order as m_nCurrent and m_nWanted, so index i names one stat in all three.
    const int use[kStatCount] = {m_bUseStr, m_bUseInt, m_bUseWis, m_bUseDex, m_bUseCon, m_bUseOther};
    UINT total = 0;  // wraps, as unsigned arithmetic does
    bool qualifies = true;
    for (int i = 0; i < kStatCount; ++i) {
        if (!use[i])
            continue;
        total += m_nCurrent[i];
        if (m_nCurrent[i] < m_nWanted[i])
            qualifies = false;
    }
    m_nCurrentTotal = total;
    if (total > m_nMaxTotal)
        m_nMaxTotal = total;
    if (m_bUseTotal && total < m_nWantedTotal)
        qualifies = false;

    if (!qualifies) {
        m_pSocket->Send(kReject, kAnswerLength);
        m_strStatus = "Rolling...";
        UpdateData(FALSE);
        return;
    }

    m_btnDiscard.EnableWindow(TRUE);
    m_btnAccept.EnableWindow(TRUE);
    if (m_bAutoAccept) {
        m_pSocket->Send(kAccept, kAnswerLength);
        m_strStatus = "Roll accepted";
        UpdateData(FALSE);
        if (m_bSendFileOnAccept)
            SendTextFile();
    } else {
        m_strStatus = "Keep roll?";
    }
    PlaySoundA("gong.wav", nullptr, SND_FILENAME | SND_ASYNC);
    UpdateData(FALSE);
}

void CQuenlithDlg::OnAcceptRoll() {
    m_pSocket->Send(kAccept, kAnswerLength);
    m_btnDiscard.EnableWindow(FALSE);
    m_btnAccept.EnableWindow(FALSE);
    m_strStatus = "Roll accepted";
    UpdateData(FALSE);
    if (m_bSendFileOnAccept)
        SendTextFile();
}

void CQuenlithDlg::OnDiscardRoll() {
    m_pSocket->Send(kReject, kAnswerLength);
    m_btnDiscard.EnableWindow(FALSE);
    m_btnAccept.EnableWindow(FALSE);
}
