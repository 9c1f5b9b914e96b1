/*
 * Gives the socket tests a real loopback peer and ways to wait on it. Listener binds to a
 * system-chosen loopback port and reads the number back, ClosedPort keeps a port bound without
 * listening, and the waits poll the descriptor for at most kSafetyMs. Recorder counts OnReceive
 * and OnClose calls, and from inside its handler it can close, delete or reconnect its own socket.
 * SocketTest checks in SetUp that its listener bound and, in TearDown, puts back the seams a test
 * may change. Pair relies on loopback Connect having queued the connection before Accept is
 * called.
 */
#include "tests/net/SocketTestSupport.h"

#include <arpa/inet.h>

#include <QCoreApplication>

#include "net/Seams.h"

namespace sockettest {

// The zeroed address leaves the port at 0, so bind takes any free port and getsockname reports
// which one. On any failed step the descriptor is closed, so ok() turns false and port() stays 0.
Listener::Listener(int family, int backlog, int receiveBuffer)
    : m_fd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (receiveBuffer > 0)
        ::setsockopt(m_fd.get(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_storage address = {};
    socklen_t size = sizeof(sockaddr_in);
    if (family == AF_INET6) {
        auto* a6 = reinterpret_cast<sockaddr_in6*>(&address);
        a6->sin6_family = AF_INET6;
        a6->sin6_addr = in6addr_loopback;
        size = sizeof(sockaddr_in6);
    } else {
        auto* a4 = reinterpret_cast<sockaddr_in*>(&address);
        a4->sin_family = AF_INET;
        a4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    auto* any = reinterpret_cast<sockaddr*>(&address);
    if (::bind(m_fd.get(), any, size) != 0 || ::listen(m_fd.get(), backlog) != 0 ||
        ::getsockname(m_fd.get(), any, &size) != 0) {
        m_fd.Close();
        return;
    }
    m_port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(any)->sin6_port
                                      : reinterpret_cast<sockaddr_in*>(any)->sin_port);
}

Fd Listener::Accept() const {
    pollfd p = {m_fd.get(), POLLIN, 0};
    // On a timeout or poll error the result holds -1, which a test sees through get().
    return Fd(::poll(&p, 1, kSafetyMs) == 1 ? ::accept4(m_fd.get(), nullptr, nullptr, SOCK_CLOEXEC) : -1);
}

bool Listener::HasPending() const {
    pollfd p = {m_fd.get(), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

ClosedPort::ClosedPort() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    auto* any = reinterpret_cast<sockaddr*>(&address);
    // EXPECT rather than ASSERT, so the failure is recorded and construction still finishes.
    EXPECT_EQ(::bind(m_fd.get(), any, size), 0) << "no port to keep closed";
    EXPECT_EQ(::getsockname(m_fd.get(), any, &size), 0);
    m_port = ntohs(address.sin_port);
}

bool WaitReadable(net::Socket& s) {
    // The socket's own buffer is checked first, because bytes it already pulled in leave nothing
    // for poll to see.
    return s.Readable() || (WaitSystem(s) && s.Readable());
}

bool WaitSystem(const net::Socket& s, short events) {
    return WaitSystem(s.Descriptor(), events);
}

bool WaitSystem(int fd, short events) {
    pollfd p = {fd, events, 0};
    // With events 0, poll still reports a hang-up or error on the descriptor, which is how a reset
    // is waited for.
    return ::poll(&p, 1, kSafetyMs) == 1;
}

void Pump() {
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

void Recorder::OnReceive() {
    ++receives;
    char c;
    // A negative readPerCall leaves only a failed Take to end the loop, so every waiting byte is
    // read.
    for (int i = 0; readPerCall < 0 || i < readPerCall; ++i) {
        if (socket.Take(&c, 1) != 1)
            break;
        got += c;
    }
    // The action runs only on call number thenOnCall; every other call just reads.
    if (receives != thenOnCall)
        return;
    switch (then) {
        case Then::Nothing:
            break;
        case Then::Close:
            socket.Close();
            break;
        case Then::Delete:
            *deleted = true;
            // The flag is set first because nothing of the object may be touched after delete;
            // only break and return follow.
            delete this;
            break;
        case Then::Reconnect:
            ASSERT_TRUE(socket.Connect("127.0.0.1", reconnectPort));
            break;
    }
}

void SocketTest::SetUp() {
    ASSERT_TRUE(listener.ok());
}

void SocketTest::TearDown() {
    // Puts both seams back to 0 and null so that one test's settings do not carry into the next.
    net::seams::SetBlockingTimeoutMs(0);
    net::seams::SetSocketTrace(nullptr);
}

Fd SocketTest::Pair(net::Socket& s, const Listener& to) {
    // EXPECT lets Pair go on to return an Fd; if the connect failed, Accept waits out kSafetyMs
    // and returns -1.
    EXPECT_TRUE(s.Connect("127.0.0.1", to.port()));
    return to.Accept();
}

}  // namespace sockettest
