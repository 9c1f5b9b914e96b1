// Connecting, disconnecting, routing what the server sends, and sending what the player types.
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "link/Address.h"
#include "ui/Background.h"
#include "ui/Latin1.h"
#include "ui/QuenlithDlg.h"
#include "ui/widgets/Accessible.h"
#include "ui/widgets/LogView.h"

namespace {

// What a screen reader is told when the server ends the connection.
constexpr const char* kHungUp = "The server closed the connection";

}  // namespace

void CQuenlithDlg::OnConnectButton() {
    UpdateData(true);
    // The values the player sets for a game are kept for it as the game is played.
    ChooseGame();
    SaveGame();
    if (m_bConnected) {
        m_pSocket->ShutdownSending();
        m_pSocket->Close();
    }
    // What was left of the last connection is shown, and the new one starts with no telnet state.
    m_session.BeginConnection();
    KeepRollStatsFor(m_strServer, m_nPort);
    m_pTelnet->Reset();
    m_editOutput->SetQuietRepeats(false);
    m_strStatus = "Connecting please hold...";
    UpdateData(false);
    // While it waits, Disconnect cancels the connect (as does closing the window).
    ShowConnecting(true);
    ++m_nConnection;
    const serverlink::Address address = serverlink::ParseServer(m_strServer);
    m_strSecureHost = address.host;
    if (m_pSocket->Connect(address.host, m_nPort, address.secure)) {
        if (!address.secure) {
            OnConnected();
        } else if (m_pSocket->Handshaking()) {
            // The handshake goes on as the server answers; Disconnect ends it, and so does its limit.
            m_strStatus = "Securing the connection...";
            QTimer::singleShot(m_pSocket->HandshakeLimit(), this, [this, connection = m_nConnection] {
                if (connection == m_nConnection)
                    m_pSocket->GiveUpHandshake();
            });
        }
    } else if (address.secure && !m_pSocket->HandshakeResult().failure.empty()) {
        EndSecureAttempt(m_pSocket->HandshakeResult().failure, m_pSocket->HandshakeResult().brief);
    } else {
        // Why, in the log; the status line keeps to its short word.
        const net::Failure failure = m_pSocket->Socket().LastFailure();
        // A screen reader is told the same, wherever the focus is.
        std::string why;
        if (m_pSocket->Socket().LastError() == net::Error::kCancelled || failure == net::Failure::kCancelled)
            why = "Connect cancelled";
        else
            why = "Failed to connect to " + address.host + ":" + std::to_string(m_nPort) + ": " +
                  net::Describe(failure);
        AppendOutput(why + "\r\n");
        Announce(why);
        ShowConnecting(false);
        m_bConnected = false;
        m_strStatus = "Failed to connect";
        m_pSocket->Close();
    }
    UpdateData(false);
}

void CQuenlithDlg::OnConnected(const std::string& status) {
    m_ansiServer = text::Parser();  // a new connection starts in the log's style
    AppendOutput("Successfully connected\r\n");
    m_strStatus = status;
    m_bConnected = true;
    m_bConnectionLost = false;
    m_pollTimer.start();
    Control(IDC_SEND_TEXT)->setFocus();  // what the player types next is for the server
    Announce(m_strStatus);
}

void CQuenlithDlg::ShowConnecting(bool on) {
    m_btnConnect->setEnabled(!on);
    m_btnDisconnect->setEnabled(on);
    // The boxes name the game while it is played: read, but not typed in. Still in Tab order, so that a
    // screen reader reads them.
    for (int id : {IDC_SERVER, IDC_PORT})
        static_cast<QLineEdit*>(Control(id))->setReadOnly(on);
}

void CQuenlithDlg::OnDisconnectButton() {
    m_bConnectionLost = false;
    const bool wasOpen = m_pSocket->IsOpen();
    m_pSocket->ShutdownSending();
    m_pSocket->Close();
    if (wasOpen) {
        // The server's last text first; the socket is closed, so what it leads to sends nothing.
        m_session.ReleaseHeldLine();
        AppendOutput("Disconnected\r\n");
        Announce("Disconnected");
    }
    m_session.ForgetHeldRoll();
    ShowConnecting(false);
}

void CQuenlithDlg::OnSendButton() {
    UpdateData(true);
    if (!m_pSocket)
        return;
    const std::string typed = m_strSendText;
    // A password is never kept.
    if (!m_bServerEchoes)
        m_sendHistory.Keep(typed);
    m_strSendText += "\r\n";
    // While the server echoes, what is typed is a password: the log keeps only the line end. Logged
    // first, so that a send that ends the connection is told after the line.
    AppendOutput(m_bServerEchoes ? std::string("\r\n") : m_strSendText, OutputFrom::kTyped);
    const bool wasOpen = m_pSocket->IsOpen();
    m_session.ForgetRecentLines();  // the server has its answer
    if (!m_pSocket->Send(m_strSendText.data(), m_strSendText.size()) && (wasOpen || m_bConnectionLost)) {
        // The connection ended before the line could go whole (typed while a send waited, say): it stays
        // in the box, to send again once connected.
        AppendOutput("Not sent: the connection is closed\r\n");
        m_strSendText = typed;
    } else {
        m_strSendText.clear();
    }
    UpdateData(false);
}

bool CQuenlithDlg::BrowseSendHistory(QWidget* box, const QKeyEvent& key) {
    auto* edit = qobject_cast<QLineEdit*>(box);
    if (!edit || box != Control(IDC_SEND_TEXT) || (key.modifiers() & ~Qt::KeypadModifier) ||
        (key.key() != Qt::Key_Up && key.key() != Qt::Key_Down))
        return false;
    std::string shown;
    const bool moved = key.key() == Qt::Key_Up ? m_sendHistory.Older(ui::FromQ(edit->text()), shown)
                                               : m_sendHistory.Newer(shown);
    if (moved)
        edit->setText(ui::ToQ(shown));
    return true;
}

void CQuenlithDlg::ProcessIncomingLine() {
    const Background background(m_bBackground);
    std::string line;
    m_pSocket->ReadLine(line);
    m_session.ReceiveLine(line, m_pSocket->LastLineWhole());
}

void CQuenlithDlg::OnServerEcho(bool echoes) {
    m_bServerEchoes = echoes;
    auto* box = static_cast<QLineEdit*>(Control(IDC_SEND_TEXT));
    const QLineEdit::EchoMode mode = echoes ? QLineEdit::Password : QLineEdit::Normal;
    if (box->echoMode() == mode)
        return;
    box->setEchoMode(mode);
    widgets::RenewAccessible(box);  // a screen reader reads it as a password box, or no longer
}

void CQuenlithDlg::OnServerDisconnected() {
    const Background background(m_bBackground);
    m_session.ReleaseHeldLine();
    AppendOutput("Server disconnected\r\n");
    Announce(kHungUp);
    m_pSocket->Close();
    m_bConnected = false;
    m_bConnectionLost = true;
    m_session.ForgetHeldRoll();
}

void CQuenlithDlg::OnSocketClosed() {
    const Background background(m_bBackground);
    m_session.ReleaseHeldLine();
    AppendOutput("Socket disconnected\r\n");
    Announce(kHungUp);
    m_strStatus = "Disconnected";
    m_bConnected = false;
    m_bConnectionLost = true;
    m_session.ForgetHeldRoll();
    ShowConnecting(false);
    UpdateData(false);
}

void CQuenlithDlg::OnServerStoppedReading() {
    const Background background(m_bBackground);
    // The socket is closed already, so what the held line leads to sends nothing.
    m_bConnected = false;
    m_bConnectionLost = true;
    m_session.ReleaseHeldLine();
    AppendOutput("The server stopped reading: disconnected\r\n");
    Announce("The server stopped reading: disconnected");
    m_strStatus = "Disconnected";
    ShowConnecting(false);
    UpdateData(false);
}
