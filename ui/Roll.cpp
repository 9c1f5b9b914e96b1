// The roll cycle's handlers: the engine matches and judges; the window pulls the user's entries first,
// shows the outcome, and answers the server.
#include "platform/Effects.h"
#include "roll/Matcher.h"
#include "ui/QuenlithDlg.h"
#include "ui/RollStatsDlg.h"

namespace {
constexpr char kAccept[] = "y\r\n";
constexpr char kReject[] = "n\r\n";
constexpr int kAnswerLength = 3;

// Sends an answer; false when the send could not finish and the connection was closed for it.
bool Answer(CRollerSock& socket, const char* answer) {
    return socket.Send(answer, kAnswerLength) != SOCKET_ERROR || !socket.SendGaveUp();
}
}  // namespace

bool CQuenlithDlg::MatchToken(const char* templateWord, const char* lineWord, int& value, int& stat) {
    return roll::MatchToken(templateWord, lineWord, value, stat);
}

bool CQuenlithDlg::ParseLine(const CString& line) {
    // The parse string and values as the window shows them now.
    UpdateData(TRUE);
    if (!roll::MatchLine(line, m_strParse, m_nCurrent))
        return false;
    UpdateData(FALSE);
    return true;
}

void CQuenlithDlg::EvaluateRoll() {
    UpdateData(TRUE);
    m_rollStats.Add(m_nCurrent, StatsClockSeconds());
    if (!roll::JudgeRoll(*this)) {
        if (!Answer(*m_pSocket, kReject))
            return;
        m_strStatus = "Rolling...";
        UpdateData(FALSE);
        return;
    }

    m_btnDiscard.EnableWindow(TRUE);
    m_btnAccept.EnableWindow(TRUE);
    if (m_bAutoAccept) {
        // Answered already: the buttons are for a roll still waiting for the user.
        const bool sent = Answer(*m_pSocket, kAccept);
        m_btnDiscard.EnableWindow(FALSE);
        m_btnAccept.EnableWindow(FALSE);
        if (!sent)
            return;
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
    const bool sent = Answer(*m_pSocket, kAccept);
    m_btnDiscard.EnableWindow(FALSE);
    m_btnAccept.EnableWindow(FALSE);
    if (!sent)
        return;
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

void CQuenlithDlg::ShowRollStats() {
    if (!m_pStatsDlg)
        m_pStatsDlg = std::make_unique<CRollStatsDlg>(m_rollStats, *this, this);
    m_pStatsDlg->ShowModeless();
}
