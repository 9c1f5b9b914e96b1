#include "link/RollerSock.h"

#include <algorithm>
#include <utility>

#include "link/LineReader.h"

CRollerSock::CRollerSock(CRollerSockOwner* dlg) : m_pDlg(dlg) {}

bool CRollerSock::DirectBytes::Readable() {
    winsock::fd_set readSet;
    winsock::FdZero(&readSet);
    winsock::FdSet(m_socket.m_hSocket, &readSet);
    const winsock::timeval now{0, 0};
    return winsock::select(0, &readSet, nullptr, nullptr, &now) > 0;
}

unsigned long CRollerSock::DirectBytes::Waiting() {
    unsigned long waiting = 0;
    if (winsock::ioctlsocket(m_socket.m_hSocket, FIONREAD, &waiting) != 0)
        return 0;
    return waiting;
}

bool CRollerSock::DirectBytes::Ended() {
    // A receive gives 0 only once the peer has closed and nothing is left.
    char c = 0;
    return m_socket.Receive(&c, 1, MSG_PEEK) == 0;
}

bool CRollerSock::DirectBytes::Next(char& c, bool peek) {
    return m_socket.Receive(&c, 1, peek ? MSG_PEEK : 0) == 1;
}

unsigned long CRollerSock::DirectBytes::Take(char* out, unsigned long max) {
    const int n = m_socket.Receive(out, static_cast<int>(std::min<unsigned long>(max, 1UL << 30)));
    return n > 0 ? static_cast<unsigned long>(n) : 0;
}

void CRollerSock::SetSource(CByteSource* source) {
    m_pSource = source ? source : &m_socketBytes;
}

bool CRollerSock::IsReadable() {
    return m_pSource->Readable();
}

char CRollerSock::PeekChar() {
    char c = 0;
    if (!IsReadable() || !m_pSource->Next(c, true))
        return 0;
    return c;
}

void CRollerSock::ReadLine(CString& line) {
    const serverlink::ReadEnd end = serverlink::ReadLine(*m_pSource, line);
    m_lastWhole = end != serverlink::ReadEnd::kLine;
    if (end == serverlink::ReadEnd::kEnded)
        Close();
}

BOOL CRollerSock::Create() {
    m_replies.clear();
    m_sendGaveUp = false;
    return CSocket::Create();
}

void CRollerSock::Close() {
    m_replies.clear();
    CSocket::Close();
}

void CRollerSock::QueueReply(const char* data, std::size_t length) {
    if (m_hSocket == INVALID_SOCKET || m_replies.size() + length > kMaxQueuedReplies)
        return;  // a reply is sent whole or not at all
    m_replies.append(data, length);
    FlushReplies();
}

void CRollerSock::FlushReplies() {
    while (!m_replies.empty()) {
        const int n = CAsyncSocket::Send(m_replies.data(), static_cast<int>(m_replies.size()));
        if (n <= 0) {
            // A failed connection shows at the next read; waiting for room brings OnSend.
            if (n == SOCKET_ERROR && GetLastError() != WSAEWOULDBLOCK)
                m_replies.clear();
            return;
        }
        m_replies.erase(0, static_cast<std::size_t>(n));
    }
}

int CRollerSock::SendWhole(const void* data, int length, int flags) {
    const int n = CSocket::Send(data, length, flags);
    if (n == SOCKET_ERROR && m_hSocket != INVALID_SOCKET &&
        (GetLastError() == WSAETIMEDOUT || GetLastError() == WSAEINTR)) {
        // Part of it may have gone: nothing may follow it on this connection.
        m_sendGaveUp = true;
        Close();
        m_pDlg->OnServerStoppedReading();
    }
    return n;
}

int CRollerSock::Send(const void* data, int length, int flags) {
    m_sendGaveUp = false;
    if (!m_replies.empty()) {
        const std::string queued = std::move(m_replies);
        m_replies.clear();
        if (SendWhole(queued.data(), static_cast<int>(queued.size()), 0) == SOCKET_ERROR)
            return SOCKET_ERROR;
    }
    return SendWhole(data, length, flags);
}

void CRollerSock::OnSend(int errorCode) {
    FlushReplies();
    CSocket::OnSend(errorCode);
}

void CRollerSock::OnReceive(int errorCode) {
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
                RequestReceive();
            break;
        }
    }
    CSocket::OnReceive(errorCode);
}

void CRollerSock::OnClose(int errorCode) {
    // Text a protocol stage still holds is read first; then this side closes too, so a server that only
    // shut its sending side sees the end of the connection.
    while (m_hSocket != INVALID_SOCKET && m_pSource->Waiting() > 0)
        m_pDlg->ProcessIncomingLine();
    m_pDlg->OnSocketClosed();
    Close();
    CSocket::OnClose(errorCode);
}
