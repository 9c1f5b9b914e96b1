#include "link/RollerSock.h"

#include <string>
#include <utility>

#include "link/LineReader.h"

CRollerSock::CRollerSock(CRollerSockOwner* dlg) : m_pDlg(dlg) {}

bool CRollerSock::Connect(const std::string& host, unsigned port, bool secure) {
    m_replies.clear();
    m_sendGaveUp = false;
    m_tls.Reset();
    m_secure = false;
    if (!m_socket.Connect(host, port))
        return false;
    if (!secure)
        return true;
    m_secure = true;
    m_handshakeUntil = std::chrono::steady_clock::now() + m_handshakeLimit;
    if (m_tls.Start(host))
        return true;
    m_socket.Close();
    return false;
}

void CRollerSock::ShutdownSending() {
    if (Secure())
        m_tls.CloseNotify();
    m_socket.ShutdownSending();
}

void CRollerSock::Close() {
    m_replies.clear();
    m_socket.Close();
    m_tls.Reset();
    m_secure = false;
}

void CRollerSock::TrustPeer() {
    if (!m_secure || !m_socket.IsOpen())
        return;
    m_tls.Open();
    // Text that came with the handshake is in the stage already: the socket would not tell of it.
    m_socket.RequestReceive();
}

void CRollerSock::StepHandshake() {
    if (!m_tls.Step())
        return;
    // The owner reads the result first; a failed handshake then closes the connection.
    m_pDlg->OnHandshakeEnded();
    if (m_secure && !m_tls.Result().done)
        Close();
}

void CRollerSock::GiveUpHandshake() {
    if (!Handshaking())
        return;
    const long long ms = m_handshakeLimit.count();
    const std::string limit = ms % 1000 == 0
                                  ? std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds")
                                  : std::to_string(ms) + " ms";
    m_tls.Fail("TLS handshake timed out", "the server did not finish the handshake within " + limit);
    StepHandshake();
}

void CRollerSock::SetSource(CByteSource* source) {
    m_pSource = source ? source : &m_connectionBytes;
}

bool CRollerSock::IsReadable() {
    return m_pSource->Readable();
}

bool CRollerSock::Poll() {
    if (Handshaking() && std::chrono::steady_clock::now() >= m_handshakeUntil) {
        GiveUpHandshake();
        return false;
    }
    if (!m_socket.IsOpen() || !IsReadable())
        return false;
    m_socket.RequestReceive();
    return true;
}

char CRollerSock::PeekChar() {
    char c = 0;
    if (!IsReadable() || !m_pSource->Next(c, true))
        return 0;
    return c;
}

void CRollerSock::ReadLine(std::string& line) {
    const serverlink::ReadEnd end = serverlink::ReadLine(*m_pSource, line);
    m_lastWhole = end != serverlink::ReadEnd::kLine;
    if (end == serverlink::ReadEnd::kEnded)
        Close();
}

void CRollerSock::QueueReply(const char* data, std::size_t length) {
    if (!m_secure) {
        if (!m_socket.IsOpen() || m_replies.size() + length > kMaxQueuedReplies)
            return;  // a reply is sent whole or not at all
        m_replies.append(data, length);
        FlushReplies();
        return;
    }
    // Sealed, a reply is somewhat longer; one that may not fit is not sealed at all, as a record once
    // sealed must go.
    constexpr std::size_t kRecordRoom = 64;
    if (!m_socket.IsOpen() ||
        m_replies.size() + length + (length / 16384 + 1) * kRecordRoom > kMaxQueuedReplies)
        return;
    const std::string sealed = m_tls.Seal(data, length);
    QueueSealed(sealed.data(), sealed.size());
}

void CRollerSock::QueueSealed(const char* data, std::size_t length) {
    if (!m_socket.IsOpen())
        return;
    m_replies.append(data, length);
    FlushReplies();
}

void CRollerSock::FlushReplies() {
    while (!m_replies.empty()) {
        const long n = m_socket.SendNow(m_replies.data(), m_replies.size());
        if (n <= 0) {
            // A failed connection shows at the next read; waiting for room brings OnSend.
            if (n < 0)
                m_replies.clear();
            return;
        }
        m_replies.erase(0, static_cast<std::size_t>(n));
    }
}

bool CRollerSock::SendWhole(const char* data, std::size_t length) {
    if (m_socket.Send(data, length))
        return true;
    const net::Error error = m_socket.LastError();
    if (m_socket.IsOpen() && (error == net::Error::kTimedOut || error == net::Error::kCancelled)) {
        // Part of it may have gone: nothing may follow it on this connection.
        m_sendGaveUp = true;
        Close();
        m_pDlg->OnServerStoppedReading();
    }
    return false;
}

bool CRollerSock::Send(const char* data, std::size_t length) {
    m_sendGaveUp = false;
    if (m_secure) {
        // Nothing goes before the owner has accepted the server.
        if (!m_tls.IsOpen() || !m_socket.IsOpen())
            return false;
        std::string sealed = m_tls.Seal(data, length);
        if (!m_replies.empty()) {
            sealed.insert(0, m_replies);
            m_replies.clear();
        }
        return SendWhole(sealed.data(), sealed.size());
    }
    if (!m_replies.empty()) {
        const std::string queued = std::move(m_replies);
        m_replies.clear();
        if (!SendWhole(queued.data(), queued.size()))
            return false;
    }
    return SendWhole(data, length);
}

void CRollerSock::OnSend() {
    FlushReplies();
}

void CRollerSock::OnReceive() {
    if (m_secure && !m_tls.IsOpen()) {
        StepHandshake();
        return;
    }
    // Drains what is waiting, line by line, but for about one frame at most: a server that floods would
    // otherwise hold the window for as long as it sends.
    const auto until = std::chrono::steady_clock::now() + m_passBudget;
    while (IsReadable()) {
        if (m_pSource->Waiting() == 0) {
            if (m_pSource->Ended())
                m_pDlg->OnServerDisconnected();
            break;
        }
        m_pDlg->ProcessIncomingLine();
        if (std::chrono::steady_clock::now() >= until) {
            // What a protocol stage has taken from the socket is no longer in the socket's buffer, so
            // the socket would not come back for it by itself.
            if (IsReadable())
                m_socket.RequestReceive();
            break;
        }
    }
}

void CRollerSock::OnClose() {
    if (Handshaking()) {
        StepHandshake();  // the server's last bytes, then the end: the handshake fails
        Close();
        return;
    }
    // Text a protocol stage still holds is read first; then this side closes too, so a server that only
    // shut its sending side sees the end of the connection.
    while (m_socket.IsOpen() && m_pSource->Waiting() > 0)
        m_pDlg->ProcessIncomingLine();
    m_pDlg->OnSocketClosed();
    Close();
}
