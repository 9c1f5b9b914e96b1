// Connecting, disconnecting, routing what the server sends, and sending what the user types.
#include "ui/QuenlithDlg.h"

void CQuenlithDlg::OnConnectButton() {
    UpdateData(TRUE);
    if (m_bConnected) {
        winsock::shutdown(m_pSocket->m_hSocket, SD_SEND);
        m_pSocket->Close();
    }
    // What was left of the last connection is shown, and the new one starts with no telnet state.
    m_session.BeginConnection();
    m_pTelnet->Reset();
    m_pSocket->Create();
    m_editOutput.SetQuietRepeats(FALSE);
    m_strStatus = "Connecting please hold...";
    UpdateData(FALSE);
    m_btnConnect.EnableWindow(FALSE);
    if (m_pSocket->Connect(m_strServer.c_str(), m_nPort)) {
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
    m_session.ForgetHeldRoll();
    winsock::shutdown(m_pSocket->m_hSocket, SD_SEND);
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
    AppendOutput(m_bServerEchoes ? CString("\r\n") : CString(m_strSendText));
    m_session.ForgetRecentLines();  // the server has its answer
    m_pSocket->Send(m_strSendText.data(), static_cast<int>(m_strSendText.size()));
    m_strSendText.clear();
    UpdateData(FALSE);
}

void CQuenlithDlg::ProcessIncomingLine() {
    CString line;
    m_pSocket->ReadLine(line);
    m_session.ReceiveLine(line.str(), m_pSocket->LastLineWhole());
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
    m_session.ReleaseHeldLine();
    AppendOutput("Server disconnected");
    m_pSocket->Close();
    m_bConnected = FALSE;
    m_session.ForgetHeldRoll();
}

void CQuenlithDlg::OnSocketClosed() {
    m_session.ReleaseHeldLine();
    AppendOutput("Socket disconnected\r\n");
    m_strStatus = "Disconnected";
    m_bConnected = FALSE;
    m_session.ForgetHeldRoll();
    m_btnConnect.EnableWindow(TRUE);
    m_btnDisconnect.EnableWindow(FALSE);
    UpdateData(FALSE);
}

void CQuenlithDlg::OnServerStoppedReading() {
    // The socket is closed already, so what the held line leads to sends nothing.
    m_bConnected = FALSE;
    m_session.ReleaseHeldLine();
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
    if (id == kReminderTimer || id == kHeldLineTimer) {
        m_session.OnTimer(id == kReminderTimer ? roll::SessionTimer::kReminder
                                               : roll::SessionTimer::kHeldLine);
        CDialog::OnTimer(id);
        return;
    }
    if (m_bConnected && m_pSocket->IsReadable())
        ProcessIncomingLine();
    CDialog::OnTimer(id);
}
