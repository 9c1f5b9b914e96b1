// Connecting, disconnecting, routing what the server sends, and sending what the user types.
#include <utility>

#include "ui/QuenlithDlg.h"

void CQuenlithDlg::OnConnectButton() {
    UpdateData(TRUE);
    if (m_bConnected) {
        m_pSocket->ShutdownSending();
        m_pSocket->Close();
    }
    // What was left of the last connection is shown, and the new one starts with no telnet state.
    ReleaseHeldLine();
    m_recentLines.Clear();
    m_pTelnet->Reset();
    m_bHintShown = FALSE;
    m_bUnplacedShown = FALSE;
    m_editOutput.SetQuietRepeats(FALSE);
    m_strStatus = "Connecting please hold...";
    UpdateData(FALSE);
    m_btnConnect.EnableWindow(FALSE);
    if (m_pSocket->Connect(m_strServer.str(), m_nPort)) {
        m_ansiServer = text::Parser();  // a new connection starts in the box's style
        AppendOutput("Successfully connected\r\n");
        m_strStatus = "Connected";
        m_bConnected = TRUE;
        m_btnDisconnect.EnableWindow(TRUE);
    } else {
        m_btnConnect.EnableWindow(TRUE);
        m_bConnected = FALSE;
        m_strStatus = "Failed to connect";
        m_pSocket->Close();
    }
    UpdateData(FALSE);
}

void CQuenlithDlg::OnDisconnectButton() {
    m_bRollHeld = FALSE;
    m_pSocket->ShutdownSending();
    m_pSocket->Close();
    m_btnConnect.EnableWindow(TRUE);
    m_btnDisconnect.EnableWindow(FALSE);
}

void CQuenlithDlg::OnSendButton() {
    UpdateData(TRUE);
    if (!m_pSocket)
        return;
    m_strSendText += "\r\n";
    // While the server echoes, what is typed is a password: the log keeps only the line end. Logged
    // first, so that a send that ends the connection is told after the line.
    AppendOutput(m_bServerEchoes ? CString("\r\n") : m_strSendText);
    m_recentLines.Clear();  // the server has its answer
    m_pSocket->Send(m_strSendText.str().data(), m_strSendText.str().size());
    m_strSendText.Empty();
    UpdateData(FALSE);
}

namespace {
bool EndsLine(const CString& line) {
    const int n = line.GetLength();
    return n > 0 && (line[n - 1] == '\r' || line[n - 1] == '\n');
}
}  // namespace

void CQuenlithDlg::ProcessIncomingLine() {
    std::string read;
    m_pSocket->ReadLine(read);
    CString line(std::move(read));
    const bool whole = m_pSocket->LastLineWhole() || EndsLine(line);
    if (!m_strHeldLine.IsEmpty()) {
        line = m_strHeldLine + line;
        m_strHeldLine.Empty();
        KillTimer(kHeldLineTimer);
    }
    // A line cut by the network is judged once, on its whole text: the first part of one that may
    // become a stat line waits a little for the rest.
    if (!whole && !line.IsEmpty()) {
        UpdateData(TRUE);
        if (MayBecomeRollLine(line)) {
            m_strHeldLine = line;
            SetTimer(kHeldLineTimer, kHeldLineMs, nullptr);
            return;
        }
    }
    RouteLine(line);
}

void CQuenlithDlg::RouteLine(const CString& line) {
    if (ParseLine(line)) {
        ReadUnplacedStatsAsZero();
        m_recentLines.Clear();  // answered now
        EvaluateRoll();
    } else if (!m_bLineHeld) {
        ShowServerLine(line);
        // The parse string does match a line that ended short; the hint would say it does not.
        if (!m_bLineEndedShort)
            HintUnmatchedStatLine(line);
    }
}

void CQuenlithDlg::ReleaseHeldLine() {
    KillTimer(kHeldLineTimer);
    if (!m_strHeldLine.IsEmpty()) {
        const CString line = m_strHeldLine;
        m_strHeldLine.Empty();
        // It may be the last line of a held roll: a question with no line end after it.
        RouteLine(line);
    }
    ReleaseHeldRoll();
}

void CQuenlithDlg::OnServerEcho(bool echoes) {
    m_bServerEchoes = echoes ? TRUE : FALSE;
    if (CWnd* item = GetDlgItem(IDC_SEND_TEXT)) {
        CEdit box;
        box.Attach(item->m_hWnd);
        box.SetPasswordMode(m_bServerEchoes);
    }
}

void CQuenlithDlg::OnServerDisconnected() {
    ReleaseHeldLine();
    AppendOutput("Server disconnected");
    m_pSocket->Close();
    m_bConnected = FALSE;
    m_bRollHeld = FALSE;
}

void CQuenlithDlg::OnSocketClosed() {
    ReleaseHeldLine();
    AppendOutput("Socket disconnected\r\n");
    m_strStatus = "Disconnected";
    m_bConnected = FALSE;
    m_bRollHeld = FALSE;
    m_btnConnect.EnableWindow(TRUE);
    m_btnDisconnect.EnableWindow(FALSE);
    UpdateData(FALSE);
}

void CQuenlithDlg::OnServerStoppedReading() {
    // The socket is closed already, so what the held line leads to sends nothing.
    m_bConnected = FALSE;
    ReleaseHeldLine();
    const int lastLineStart = m_editOutput.LineIndex(m_editOutput.GetLineCount() - 1);
    if (m_editOutput.LineLength(lastLineStart) > 0)
        AppendOutput("\r\n");
    AppendOutput("The server stopped reading: disconnected\r\n");
    m_strStatus = "Disconnected";
    m_btnConnect.EnableWindow(TRUE);
    m_btnDisconnect.EnableWindow(FALSE);
    UpdateData(FALSE);
}

void CQuenlithDlg::OnTimer(UINT_PTR id) {
    if (id == kReminderTimer) {
        KillTimer(kReminderTimer);
        RemindHeldRoll();
        CDialog::OnTimer(id);
        return;
    }
    if (id == kHeldLineTimer) {
        ReleaseHeldLine();
        CDialog::OnTimer(id);
        return;
    }
    if (m_bConnected && m_pSocket->IsReadable())
        ProcessIncomingLine();
    CDialog::OnTimer(id);
}
