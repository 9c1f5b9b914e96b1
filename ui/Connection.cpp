// Connecting, disconnecting, routing what the server sends, and sending what the user types.
#include "ui/QuenlithDlg.h"

void CQuenlithDlg::OnConnectButton() {
    UpdateData(TRUE);
    if (m_bConnected) {
        winsock::shutdown(m_pSocket->m_hSocket, SD_SEND);
        m_pSocket->Close();
    }
    m_pSocket->Create();
    m_bHintShown = FALSE;
    m_strStatus = "Connecting please hold...";
    UpdateData(FALSE);
    m_btnConnect.EnableWindow(FALSE);
    if (m_pSocket->Connect(m_strServer, m_nPort)) {
        m_ansiServer = ansi::Parser();  // a new connection starts in the box's style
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
    m_pSocket->Send(static_cast<const char*>(m_strSendText), m_strSendText.GetLength());
    AppendOutput(m_strSendText);
    m_strSendText.Empty();
    UpdateData(FALSE);
}

void CQuenlithDlg::ProcessIncomingLine() {
    CString line;
    m_pSocket->ReadLine(line);
    if (ParseLine(line)) {
        EvaluateRoll();
    } else {
        AppendOutput(line, OutputFrom::kServer);
        HintUnmatchedStatLine(line);
    }
}

void CQuenlithDlg::OnServerDisconnected() {
    AppendOutput("Server disconnected");
    m_pSocket->Close();
    m_bConnected = FALSE;
}

void CQuenlithDlg::OnSocketClosed() {
    AppendOutput("Socket disconnected\r\n");
    m_strStatus = "Disconnected";
    m_bConnected = FALSE;
    m_btnConnect.EnableWindow(TRUE);
    m_btnDisconnect.EnableWindow(FALSE);
    UpdateData(FALSE);
}

void CQuenlithDlg::OnTimer(UINT_PTR id) {
    if (m_bConnected && m_pSocket->IsReadable())
        ProcessIncomingLine();
    CDialog::OnTimer(id);
}
