#include "tests/support/Peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/SpinUntil.h"

namespace {

// Set by SetPeerFailure; while null, a failure prints and aborts.
PeerFailure g_report = nullptr;

// `error` is the system's error number, or 0 when there is none.
void Fail(const std::string& what, int error) {
    const std::string text = error ? what + ": " + std::strerror(error) : what;
    if (g_report) {
        g_report(text);
        return;
    }
    std::fprintf(stderr, "test peer: %s\n", text.c_str());
    std::abort();
}

// A socket on 127.0.0.1 bound to a port of the system's choice, listening when asked: its descriptor,
// or -1 after a reported failure.
int Bind(bool listen, int* port, int receiveBuffer = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Fail("no socket for the test peer", errno);
        return -1;
    }
    if (listen) {
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // Set before listening, so the accepted connection has it from the start.
        if (receiveBuffer > 0)
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    // sin_port stays 0, so bind takes a free port, which getsockname then reads back.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (listen && ::listen(fd, 8) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        Fail(listen ? "the test peer cannot listen on 127.0.0.1" : "no port to keep closed on 127.0.0.1",
             errno);
        ::close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}
}  // namespace

void SetPeerFailure(PeerFailure report) {
    g_report = report;
}

Peer::Peer(int receiveBuffer) {
    m_listener = Bind(true, &m_port, receiveBuffer);
}

Peer::~Peer() {
    Close();
    StopListening();
}

bool Peer::Accept() {
    Close();
    pollfd p{m_listener, POLLIN, 0};
    // Polls in 50 ms steps and runs the window's events between them, until a connection waits or
    // kSafetyMs passes.
    QElapsedTimer t;
    t.start();
    // The program's blocking connect has already finished by the time a test accepts.
    while (::poll(&p, 1, 50) == 0 && t.elapsed() < kSafetyMs)
        QCoreApplication::processEvents();
    if (!(p.revents & POLLIN))
        return false;
    // A failed accept leaves m_conn at -1 and returns false without a report.
    m_conn = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    m_sawEnd = false;
    // TCP_NODELAY sends each write at once, so the window gets small writes without waiting.
    const int one = 1;
    ::setsockopt(m_conn, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return m_conn >= 0;
}

bool Peer::HasPendingConnection() const {
    pollfd p{m_listener, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

bool Peer::Write(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(m_conn, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Fail("the test peer wrote " + std::to_string(sent) + " of " + std::to_string(bytes.size()) +
                     " bytes",
                 n < 0 ? errno : 0);
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Returns early with what has come when the peer closes (marking m_sawEnd), on an error, or at
// kSafetyMs; whenever 20 ms pass with nothing waiting, it runs the window's events.
std::string Peer::Read(size_t count) {
    std::string out;
    QElapsedTimer t;
    t.start();
    while (out.size() < count && t.elapsed() < kSafetyMs) {
        pollfd p{m_conn, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            char buf[4096];
            const ssize_t n = ::recv(m_conn, buf, sizeof buf, 0);
            if (n == 0)
                m_sawEnd = true;
            if (n <= 0)
                break;
            out.append(buf, static_cast<size_t>(n));
        } else {
            QCoreApplication::processEvents();
        }
    }
    return out;
}

std::string Peer::ReadToEnd() {
    // npos as the count reads until the stream ends or the safety limit passes.
    return Read(std::string::npos);
}

std::string Peer::TakeWaiting() {
    std::string out;
    char buf[4096];
    // MSG_DONTWAIT takes only what has already arrived, without waiting or running events.
    ssize_t n;
    while ((n = ::recv(m_conn, buf, sizeof buf, MSG_DONTWAIT)) > 0)
        out.append(buf, static_cast<size_t>(n));
    return out;
}

void Peer::ShutdownWrite() {
    ::shutdown(m_conn, SHUT_WR);
}

void Peer::Close(bool reset) {
    if (m_conn < 0)
        return;
    if (reset) {
        // A zero linger time makes close drop unsent data and reset the connection instead of
        // closing it normally.
        const linger l{1, 0};
        ::setsockopt(m_conn, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    ::close(m_conn);
    m_conn = -1;
}

void Peer::StopListening() {
    if (m_listener >= 0)
        ::close(m_listener);
    m_listener = -1;
}

// Bound without listening: a connection to it is refused, and no other socket can take the port.
ClosedPort::ClosedPort() {
    m_fd = Bind(false, &m_port);
}

ClosedPort::~ClosedPort() {
    if (m_fd >= 0)
        ::close(m_fd);
}
