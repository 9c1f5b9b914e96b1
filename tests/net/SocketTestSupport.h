// Helpers for the socket tests: a listening side the test makes itself, waits that end on a condition,
// and a socket that records its notifications.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "net/Socket.h"
#include "tests/support/SpinUntil.h"

namespace sockettest {

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~Fd() { Close(); }
    int get() const { return m_fd; }
    void Close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Closes with a reset instead of the normal end of stream.
    void Reset() {
        const linger abort = {1, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        Close();
    }
    void Write(const std::string& bytes) const {
        ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }

private:
    int m_fd;
};

// A listening socket on a loopback address. A receive buffer size is inherited by accepted sockets.
class Listener {
public:
    explicit Listener(int family = AF_INET, int backlog = 16, int receiveBuffer = 0);
    bool ok() const { return m_fd.get() >= 0; }
    unsigned port() const { return m_port; }
    // The next connection; one whose Connect has returned waits in the queue already.
    Fd Accept() const;
    bool HasPending() const;

private:
    Fd m_fd;
    unsigned m_port = 0;
};

// A loopback port kept bound with nothing listening on it, for as long as this lives: a connection to it
// is refused.
class ClosedPort {
public:
    ClosedPort();
    unsigned port() const { return m_port; }

private:
    Fd m_fd;
    unsigned m_port = 0;
};

// Whether the socket is readable, once the system has bytes or an end for it.
bool WaitReadable(net::Socket& s);
// Waits on the descriptor itself, past the socket's buffer: true once the system has bytes (or an end)
// for it, or, with no events asked for, once the connection is reset.
bool WaitSystem(const net::Socket& s, short events = POLLIN);
bool WaitSystem(int fd, short events = POLLIN);

// Some passes of the event loop, after which a notification that should not come would have come.
void Pump();

// A socket that records its notifications. OnReceive reads up to `readPerCall` bytes (all that wait
// when negative), then, on call number `thenOnCall`, does `then`.
class Recorder final : public net::SocketOwner {
public:
    enum class Then { Nothing, Close, Delete, Reconnect };

    net::Socket socket{this};

    int receives = 0;
    int closes = 0;
    std::string got;
    int readPerCall = -1;
    Then then = Then::Nothing;
    int thenOnCall = 1;
    unsigned reconnectPort = 0;
    bool* deleted = nullptr;

    void OnReceive() override;
    void OnClose() override { ++closes; }
};

class SocketTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Connects `s` to `to` and returns the accepted end.
    static Fd Pair(net::Socket& s, const Listener& to);
    Fd Pair(net::Socket& s) const { return Pair(s, listener); }

    Listener listener;
};

}  // namespace sockettest
