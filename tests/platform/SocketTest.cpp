// Sockets against real loopback connections: the test makes the listening side itself and writes exactly
// the bytes each case needs from the accepted end.
//
// System headers first: Socket.h takes MSG_PEEK, FIONREAD and SOCK_STREAM from them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Gdi.h"
#include "platform/QtInternals.h"
#include "platform/Seams.h"
#include "platform/Socket.h"
#include "platform/Wnd.h"

namespace {

// Every wait below is capped by this, so a broken case fails after ten seconds instead of hanging;
// WaitReadable turns it into 10 whole seconds for select.
constexpr int kSafetyMs = 10000;  // a wait that ends sooner unless something is broken

// Owns one descriptor, with -1 meaning none. Move assignment swaps, so the descriptor being
// replaced is closed when the moved-from object is destroyed.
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
        // Linger on with zero time makes close drop unsent data and send a reset, as the sockets
        // API defines.
        const linger abort = {1, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        Close();
    }
    void Write(const std::string& bytes) const {
        // MSG_NOSIGNAL turns a write to a gone peer into an error instead of SIGPIPE; the
        // assertion wants the whole string taken in one call.
        ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }

private:
    int m_fd;
};

// A listening socket on a loopback address. A receive buffer size is inherited by accepted sockets.
class Listener {
public:
    // Binding a zeroed address asks the system for any free port, and getsockname reads the chosen
    // one back. The receive buffer is set before listen so accepted sockets start with it. Any
    // failure closes the descriptor, so ok() is false and port() stays 0.
    explicit Listener(int family = AF_INET, int backlog = 16, int receiveBuffer = 0)
        : m_fd(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (receiveBuffer > 0)
            ::setsockopt(m_fd.get(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_storage address = {};
        // Starts at the IPv4 size; getsockname later overwrites it with the length it writes.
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
    bool ok() const { return m_fd.get() >= 0; }
    int fd() const { return m_fd.get(); }
    unsigned port() const { return m_port; }
    // A connection whose Connect has returned waits in the queue already.
    Fd Accept() const {
        pollfd p = {m_fd.get(), POLLIN, 0};
        // Waits up to kSafetyMs for a queued connection; a timeout yields an Fd holding -1.
        return Fd(::poll(&p, 1, kSafetyMs) == 1 ? ::accept4(m_fd.get(), nullptr, nullptr, SOCK_CLOEXEC) : -1);
    }
    bool HasPending() const {
        pollfd p = {m_fd.get(), POLLIN, 0};
        // A zero timeout reports whether a connection is queued without waiting for one.
        return ::poll(&p, 1, 0) == 1;
    }

private:
    Fd m_fd;
    unsigned m_port = 0;
};

// A loopback port with nothing listening on it.
unsigned ClosedPort() {
    // The listener's descriptor closes when it is destroyed on return, leaving nothing listening
    // on the port it was given.
    Listener gone;
    return gone.port();
}

// Asks the layer's own select rather than poll, so bytes the layer already buffered count as
// readable. The result is true only if exactly one socket is reported and it is s.
bool Readable(SOCKET s, long seconds) {
    winsock::fd_set set;
    winsock::FdZero(&set);
    winsock::FdSet(s, &set);
    const winsock::timeval limit = {seconds, 0};
    return winsock::select(0, &set, nullptr, nullptr, &limit) == 1 && winsock::FdIsSet(s, &set);
}
bool ReadableNow(SOCKET s) {
    return Readable(s, 0);
}
bool WaitReadable(SOCKET s) {
    return Readable(s, kSafetyMs / 1000);
}

// Waits on the descriptor itself, past any buffer of the layer: true once the system has bytes (or an
// end) for it, or, with no events asked for, once the connection is reset.
bool WaitSystem(SOCKET s, short events = POLLIN) {
    // With events 0, poll still reports a hang-up or error, which is how a reset is waited for.
    pollfd p = {static_cast<int>(s), events, 0};
    return ::poll(&p, 1, kSafetyMs) == 1;
}

unsigned long Waiting(SOCKET s) {
    // Preset to a value no test expects, so a call that leaves it unwritten shows up as a wrong
    // count rather than a lucky zero.
    unsigned long n = 12345;
    EXPECT_EQ(winsock::ioctlsocket(s, FIONREAD, &n), 0);
    return n;
}

// Runs the event loop until `done` holds; false if the safety limit passed first.
bool SpinUntil(const std::function<bool()>& done) {
    // WaitForMoreEvents sleeps until some event arrives. The 10 ms timer guarantees one, so done()
    // and the deadline are checked again even when nothing else happens.
    QTimer wake;  // wakes the loop now and then to look again
    wake.start(10);
    const QDeadlineTimer deadline(kSafetyMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Some passes of the event loop, after which a notification that should not come would have come.
void Pump() {
    // No waiting: each pass handles only what is already queued.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// A socket that records its notifications. OnReceive reads up to `readPerCall` bytes (all that wait
// when negative), then does `then`.
class Recorder : public CSocket {
public:
    enum class Then { Nothing, Close, Delete, Reconnect };

    int receives = 0;
    int closes = 0;
    std::string got;
    int readPerCall = -1;
    Then then = Then::Nothing;
    unsigned reconnectPort = 0;
    bool* deleted = nullptr;

    // The action runs after every call, not on a chosen one. Reconnect switches itself back to
    // Nothing first, so calls on the new connection only read.
    void OnReceive(int) override {
        ++receives;
        char c;
        for (int i = 0; readPerCall < 0 || i < readPerCall; ++i) {
            if (Receive(&c, 1) != 1)
                break;
            got += c;
        }
        switch (then) {
            case Then::Nothing:
                break;
            case Then::Close:
                Close();
                break;
            case Then::Delete:
                *deleted = true;
                // The flag was set first because the object is gone after this; only break
                // follows.
                delete this;
                break;
            case Then::Reconnect:
                then = Then::Nothing;
                // ASSERT_TRUE in a void function returns from the handler on failure, so Connect
                // is not tried on a socket that did not open.
                ASSERT_TRUE(Create());
                ASSERT_TRUE(Connect("127.0.0.1", reconnectPort));
                break;
        }
    }
    void OnClose(int) override { ++closes; }
};

// Counts the timer ticks that reach a window.
class TickCounter : public CWnd {
public:
    int ticks = 0;

protected:
    // Every message still goes on to the base handler; only WM_TIMER is counted.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER)
            ++ticks;
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
};

// Sets SIGPIPE back to its default for one test, so a send that raised it would end the test run.
class DefaultSigpipe {
public:
    // The previous action is kept in m_saved and put back by the destructor, so later tests get
    // the disposition that was in force before.
    DefaultSigpipe() {
        struct sigaction dflt = {};
        dflt.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &dflt, &m_saved);
    }
    ~DefaultSigpipe() { ::sigaction(SIGPIPE, &m_saved, nullptr); }

private:
    struct sigaction m_saved = {};
};

class SocketTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(listener.ok()); }
    // Puts the blocking timeout back to 0 so a test that shortened it does not affect the next.
    void TearDown() override { seams::SetBlockingTimeoutMs(0); }

    // Connects `s` to `to` and returns the accepted end.
    static Fd Pair(CSocket& s, const Listener& to) {
        // EXPECT rather than ASSERT lets the function go on to return an Fd; if the connect
        // failed, Accept waits out kSafetyMs and returns -1.
        EXPECT_TRUE(s.Create());
        EXPECT_TRUE(s.Connect("127.0.0.1", to.port())) << s.GetLastError();
        return to.Accept();
    }
    Fd Pair(CSocket& s) const { return Pair(s, listener); }

    Listener listener;
};

TEST(SocketInitTest, IgnoresBrokenPipesUnlessMadeToFail) {
    // The disposition in force before is saved and restored at the end, because AfxSocketInit
    // changes it for the whole process.
    struct sigaction saved = {};
    ::sigaction(SIGPIPE, nullptr, &saved);
    ASSERT_TRUE(AfxSocketInit());
    struct sigaction now = {};
    ::sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);

    // The seam makes the next init report failure; turning it off lets init succeed again.
    seams::SetSocketInitFails(true);
    EXPECT_FALSE(AfxSocketInit());
    seams::SetSocketInitFails(false);
    EXPECT_TRUE(AfxSocketInit());
    ::sigaction(SIGPIPE, &saved, nullptr);
}

TEST_F(SocketTest, ReceivesBufferedBytesOneAtATimeInOrder) {
    CSocket s;
    Fd peer = Pair(s);
    char c = 0;
    // With no bytes yet, the non-blocking receive fails with WSAEWOULDBLOCK instead of waiting.
    EXPECT_EQ(s.Receive(&c, 1), SOCKET_ERROR);
    EXPECT_EQ(s.GetLastError(), WSAEWOULDBLOCK);
    EXPECT_FALSE(ReadableNow(s));
    EXPECT_EQ(Waiting(s), 0u);

    peer.Write("abc");
    ASSERT_TRUE(WaitReadable(s));
    ASSERT_EQ(s.Receive(&c, 1), 1);
    EXPECT_EQ(c, 'a');
    // "bc" wait in the layer's buffer and the system has nothing more.
    EXPECT_TRUE(ReadableNow(s));
    peer.Write("defg");
    ASSERT_TRUE(WaitSystem(s));
    // Two bytes in the layer's buffer plus four in the system's: the count covers both, 2 + 4 = 6.
    EXPECT_EQ(Waiting(s), 6u);

    for (int i = 0; i < 2; ++i) {
        c = 0;
        // Two peeks in a row return the same byte, so a peek consumes nothing.
        EXPECT_EQ(s.Receive(&c, 1, MSG_PEEK), 1);
        EXPECT_EQ(c, 'b');
    }
    std::string rest;
    while (s.Receive(&c, 1) == 1)
        rest += c;
    EXPECT_EQ(rest, "bcdefg");
    EXPECT_EQ(s.GetLastError(), WSAEWOULDBLOCK);
    EXPECT_FALSE(ReadableNow(s));
    EXPECT_EQ(Waiting(s), 0u);
}

TEST_F(SocketTest, ReceivesMoreThanOneBufferfulIntact) {
    CSocket s;
    Fd peer = Pair(s);
    // 300,000 bytes is more than the socket buffers hold, so the writer thread blocks until the
    // loop drains them. i * 7 % 251 varies the bytes, so a lost or reordered byte changes the
    // string.
    std::string sent(300 * 1000, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i * 7 % 251);
    std::thread writer([&] { peer.Write(sent); });
    std::string got;
    char c;
    while (got.size() < sent.size()) {
        // Any error other than would-block, or a wait that times out, ends the loop so the
        // comparison below reports the shortfall.
        if (s.Receive(&c, 1) == 1)
            got += c;
        else if (s.GetLastError() != WSAEWOULDBLOCK || !WaitReadable(s))
            break;
    }
    writer.join();
    EXPECT_TRUE(got == sent) << "received " << got.size() << " bytes, not the ones sent";
}

TEST_F(SocketTest, SelectKeepsOnlyTheReadySockets) {
    CSocket quiet;
    CSocket busy;
    Fd quietPeer = Pair(quiet);
    Fd busyPeer = Pair(busy);
    busyPeer.Write("n");
    ASSERT_TRUE(WaitSystem(busy));
    winsock::fd_set reads;
    winsock::fd_set writes;
    winsock::FdZero(&reads);
    winsock::FdZero(&writes);
    winsock::FdSet(quiet, &reads);
    winsock::FdSet(busy, &reads);
    winsock::FdSet(INVALID_SOCKET, &writes);
    winsock::FdSet(quiet, &writes);
    const winsock::timeval now = {0, 0};
    // INVALID_SOCKET in the write set is dropped. quiet is writable and busy has a byte, so select
    // counts 2 and rewrites each set to hold only its ready socket.
    EXPECT_EQ(winsock::select(0, &reads, &writes, nullptr, &now), 2);
    EXPECT_EQ(reads.fd_count, 1u);
    EXPECT_TRUE(winsock::FdIsSet(busy, &reads));
    EXPECT_EQ(writes.fd_count, 1u);
    EXPECT_TRUE(winsock::FdIsSet(quiet, &writes));
}

struct PeerEndCase {
    const char* name;
    std::string before;
    bool reset;
};

std::ostream& operator<<(std::ostream& out, const PeerEndCase& c) {
    return out << c.name;
}

class PeerEndTest : public SocketTest, public ::testing::WithParamInterface<PeerEndCase> {};

TEST_P(PeerEndTest, ReadsAsClosedOnceAllIsRead) {
    CSocket s;
    Fd peer = Pair(s);
    if (!GetParam().before.empty())
        peer.Write(GetParam().before);
    // Reset ends with a reset instead of the normal end of stream; either way, the bytes sent
    // before must be read first.
    GetParam().reset ? peer.Reset() : peer.Close();
    ASSERT_TRUE(WaitReadable(s));
    std::string got;
    char c;
    int result;
    while ((result = s.Receive(&c, 1)) == 1)
        got += c;
    // The last read gives 0, a plain end of stream, even after a reset.
    EXPECT_EQ(result, 0) << s.GetLastError();
    EXPECT_EQ(got, GetParam().before);
    // At the end the socket stays readable and keeps returning 0, so a loop on readability sees
    // the end again rather than hanging.
    EXPECT_TRUE(ReadableNow(s));
    EXPECT_EQ(Waiting(s), 0u);
    EXPECT_EQ(s.Receive(&c, 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, PeerEndTest,
                         ::testing::Values(PeerEndCase{"Close", "", false},
                                           PeerEndCase{"CloseAfterData", "Str: 18\r\n", false},
                                           PeerEndCase{"Reset", "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RedeliveryCase {
    const char* name;
    int readPerCall;
    // OnReceive calls needed for six bytes, one per readPerCall bytes: 2 a call gives 3 and 1 a
    // call gives 6.
    int expectedCalls;
};

std::ostream& operator<<(std::ostream& out, const RedeliveryCase& c) {
    return out << c.name;
}

class RedeliveryTest : public SocketTest, public ::testing::WithParamInterface<RedeliveryCase> {};

TEST_P(RedeliveryTest, OnReceiveComesAgainWhileBytesRemain) {
    Recorder s;
    Fd peer = Pair(s);
    s.readPerCall = GetParam().readPerCall;
    peer.Write("abcdef");
    ASSERT_TRUE(SpinUntil([&] { return s.got.size() == 6; }));
    EXPECT_EQ(s.got, "abcdef");
    EXPECT_EQ(s.receives, GetParam().expectedCalls);
    // No call comes for nothing: the next one is for the next byte.
    peer.Write("Z");
    ASSERT_TRUE(SpinUntil([&] { return s.got.size() == 7; }));
    // Pump gives any extra notification a chance to arrive before the count is checked.
    Pump();
    EXPECT_EQ(s.receives, GetParam().expectedCalls + 1);
    EXPECT_EQ(s.closes, 0);
}

INSTANTIATE_TEST_SUITE_P(Reads, RedeliveryTest,
                         ::testing::Values(RedeliveryCase{"All", -1, 1}, RedeliveryCase{"TwoAtATime", 2, 3},
                                           RedeliveryCase{"OneAtATime", 1, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocketTest, OnReceiveComesForBytesACountPulledIntoTheBuffer) {
    Recorder s;
    Fd peer = Pair(s);
    peer.Write("abc");
    ASSERT_TRUE(WaitSystem(s));
    EXPECT_EQ(Waiting(s), 3u);  // the system has nothing left to report
    // OnReceive must still come for bytes that now wait only in the layer's buffer, and one call
    // reads all three.
    ASSERT_TRUE(SpinUntil([&] { return s.got.size() == 3; }));
    EXPECT_EQ(s.got, "abc");
    EXPECT_EQ(s.receives, 1);
}

TEST_F(SocketTest, OnCloseComesOnceWhenThePeerCloses) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "close");
        Recorder s;
        Fd peer = Pair(s);
        if (!reset)
            peer.Write("bye");
        // With a reset no data is written, so only the close is expected and got stays empty.
        reset ? peer.Reset() : peer.Close();
        ASSERT_TRUE(SpinUntil([&] { return s.closes > 0; }));
        Pump();
        // Exactly one even after Pump: an end already reported is not reported again.
        EXPECT_EQ(s.closes, 1);
        EXPECT_EQ(s.got, reset ? "" : "bye");
    }
}

TEST_F(SocketTest, NothingIsNotifiedAfterCloseOrCreate) {
    for (const bool create : {false, true}) {
        SCOPED_TRACE(create ? "Create" : "Close");
        Recorder s;
        Fd peer = Pair(s);
        peer.Write("late");
        ASSERT_TRUE(WaitSystem(s));
        // static_cast<void> gives both arms of the conditional the type void, which Close's result
        // already has.
        create ? static_cast<void>(s.Create()) : s.Close();
        peer.Close();
        Pump();
        EXPECT_EQ(s.receives, 0);
        EXPECT_EQ(s.closes, 0);
    }
}

TEST_F(SocketTest, HandlerMayEndItsOwnSocket) {
    // Closed inside the handler: no more calls, not even for the peer's close.
    Recorder closing;
    // One byte per call, then Close: the two bytes left and the peer's close must go unreported.
    closing.readPerCall = 1;
    closing.then = Recorder::Then::Close;
    Fd peer = Pair(closing);
    peer.Write("abc");
    peer.Close();
    ASSERT_TRUE(SpinUntil([&] { return closing.receives > 0; }));
    Pump();
    EXPECT_EQ(closing.receives, 1);
    EXPECT_EQ(closing.closes, 0);

    // Deleted inside the handler (the address checker sees any later use of it).
    bool deleted = false;
    // On the heap because the handler deletes it; the flag lives on the stack so it can be read
    // after the object is gone.
    auto* doomed = new Recorder;
    doomed->readPerCall = 1;
    doomed->then = Recorder::Then::Delete;
    doomed->deleted = &deleted;
    Fd peer2 = Pair(*doomed);
    peer2.Write("abc");
    peer2.Close();
    ASSERT_TRUE(SpinUntil([&] { return deleted; }));
    Pump();

    // Connected again inside the handler: what was left of the old connection is not reported on the new.
    Recorder again;
    again.readPerCall = 1;
    again.then = Recorder::Then::Reconnect;
    again.reconnectPort = listener.port();
    // The first call reads 'a' and reconnects. 'bc' and the old peer's close belong to the old
    // connection, so only the 'Q' from the fresh one arrives, giving got "aQ" in two calls.
    Fd old = Pair(again);
    old.Write("abc");
    old.Close();
    // The reconnect happens inside the handler, so the test can accept only once the loop has run
    // it and the connection is queued.
    ASSERT_TRUE(SpinUntil([&] { return listener.HasPending(); }));
    Fd fresh = listener.Accept();
    fresh.Write("Q");
    ASSERT_TRUE(SpinUntil([&] { return again.got.size() == 2; }));
    Pump();
    EXPECT_EQ(again.got, "aQ");
    EXPECT_EQ(again.receives, 2);
    EXPECT_EQ(again.closes, 0);
}

TEST_F(SocketTest, HeldNotificationsComeWhenTheHoldEnds) {
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "data");
        Recorder s;
        Fd peer = Pair(s);
        {
            // Nothing may be delivered while the hold object lives; what arrived is delivered once
            // its scope ends.
            qtl::HoldNotifications hold;
            close ? peer.Close() : peer.Write("x");
            ASSERT_TRUE(WaitSystem(s));
            // Long enough for the held notification to be looked at again more than once.
            bool over = false;
            // A 50 ms timer keeps the loop spinning through several 10 ms wakes before the check.
            QTimer::singleShot(50, [&] { over = true; });
            ASSERT_TRUE(SpinUntil([&] { return over; }));
            EXPECT_EQ(s.receives + s.closes, 0);
        }
        ASSERT_TRUE(SpinUntil([&] { return s.receives + s.closes > 0; }));
        Pump();
        EXPECT_EQ(s.receives, close ? 0 : 1);
        EXPECT_EQ(s.closes, close ? 1 : 0);
        EXPECT_EQ(s.got, close ? "" : "x");
    }
}

TEST_F(SocketTest, ConnectsByAddressOrName) {
    // "localhost" goes through name lookup; the numeric address needs none.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        CSocket s;
        ASSERT_TRUE(s.Create());
        ASSERT_TRUE(s.Connect(host, listener.port())) << s.GetLastError();
        Fd peer = listener.Accept();
        peer.Write("ok");
        ASSERT_TRUE(WaitReadable(s));
        char got[3] = {};
        EXPECT_EQ(s.Receive(got, 2), 2);
        EXPECT_STREQ(got, "ok");
    }
}

TEST_F(SocketTest, ConnectsOverIpv6Loopback) {
    const Listener v6(AF_INET6);
    // Skipped, not failed, when the system has no IPv6 loopback to bind.
    if (!v6.ok())
        GTEST_SKIP() << "no IPv6 loopback here";
    CSocket s;
    ASSERT_TRUE(s.Create());
    ASSERT_TRUE(s.Connect("::1", v6.port())) << s.GetLastError();
    Fd peer = v6.Accept();
    ASSERT_GE(peer.get(), 0);
    ASSERT_EQ(s.Send("n\r\n", 3), 3);
    char got[4] = {};
    // MSG_WAITALL blocks until all three bytes are there, so no readiness wait is needed.
    EXPECT_EQ(::recv(peer.get(), got, 3, MSG_WAITALL), 3);
    EXPECT_STREQ(got, "n\r\n");
}

enum class PortIs { Closed, Listening, Zero, TooLarge, Wrapped };

struct ConnectFailure {
    const char* name;
    const char* host;
    PortIs port;
    int error;
};

std::ostream& operator<<(std::ostream& out, const ConnectFailure& c) {
    return out << c.name;
}

class ConnectFailureTest : public SocketTest, public ::testing::WithParamInterface<ConnectFailure> {};

TEST_P(ConnectFailureTest, FailsWithTheReasonAndLeavesTheSocketUsable) {
    const ConnectFailure& c = GetParam();
    const unsigned listening = listener.port();
    // Wrapped adds 65536 to a real port. A port kept to 16 bits would become the listener's own
    // port and connect, which HasPending below would show.
    const unsigned port = c.port == PortIs::Closed      ? ClosedPort()
                          : c.port == PortIs::Listening ? listening
                          : c.port == PortIs::Zero      ? 0u
                          : c.port == PortIs::TooLarge  ? 70000u
                                                       : 65536u + listening;  // would truncate to `listening`
    CSocket s;
    ASSERT_TRUE(s.Create());
    EXPECT_FALSE(s.Connect(c.host, port));
    EXPECT_EQ(s.GetLastError(), c.error);
    // The failed connect must not have reached the listener, whatever the port.
    EXPECT_FALSE(listener.HasPending());

    // Create on the same object after the failure, followed by a good connect, shows the failure
    // left it usable.
    ASSERT_TRUE(s.Create());
    ASSERT_TRUE(s.Connect("127.0.0.1", listening)) << s.GetLastError();
    EXPECT_GE(listener.Accept().get(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ConnectFailureTest,
    ::testing::Values(ConnectFailure{"Refused", "127.0.0.1", PortIs::Closed, WSAECONNREFUSED},
                      ConnectFailure{"UnknownName", "no-such-host.invalid", PortIs::Listening,
                                     WSAHOST_NOT_FOUND},
                      ConnectFailure{"EmptyHost", "", PortIs::Listening, WSAHOST_NOT_FOUND},
                      ConnectFailure{"PortZero", "127.0.0.1", PortIs::Zero, WSAEINVAL},
                      ConnectFailure{"PortTooLarge", "127.0.0.1", PortIs::TooLarge, WSAEINVAL},
                      ConnectFailure{"PortThatWouldWrap", "127.0.0.1", PortIs::Wrapped, WSAEINVAL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocketTest, ConnectGivesUpWhenNoAnswerComes) {
    // A listener whose queue is full (one connection here) leaves further requests unanswered.
    const Listener full(AF_INET, 0);
    // 300 ms, so an unanswered connect gives up quickly.
    seams::SetBlockingTimeoutMs(300);
    std::vector<std::unique_ptr<CSocket>> connected;
    int error = 0;
    // The loop stops at the first failure, whose error must be the timeout rather than a refusal.
    for (int i = 0; i < 4 && error == 0; ++i) {
        connected.push_back(std::make_unique<CSocket>());
        ASSERT_TRUE(connected.back()->Create());
        if (!connected.back()->Connect("127.0.0.1", full.port()))
            error = connected.back()->GetLastError();
    }
    EXPECT_EQ(error, WSAETIMEDOUT);
}

TEST_F(SocketTest, ConnectsAgainAfterThePeerCloses) {
    Recorder s;
    Fd peer = Pair(s);
    peer.Close();
    ASSERT_TRUE(SpinUntil([&] { return s.closes == 1; }));
    // Closed before reconnecting, because Pair creates the socket again on the same object.
    s.Close();
    Fd again = Pair(s);
    again.Write("again");
    ASSERT_TRUE(SpinUntil([&] { return s.got.size() == 5; }));
    EXPECT_EQ(s.got, "again");
    // Still 1: the new connection brings no close of its own.
    EXPECT_EQ(s.closes, 1);
}

TEST_F(SocketTest, SendToAGonePeerFailsWithoutSignal) {
    // With SIGPIPE at its default, a send that raised it would end the run instead of failing the
    // test.
    const DefaultSigpipe sigpipeKills;
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "close");
        CSocket s;
        Fd peer = Pair(s);
        reset ? peer.Reset() : peer.Close();
        ASSERT_TRUE(WaitReadable(s));
        // After a close the first bytes may still go out; the peer answers them with a reset.
        int result = 0;
        for (int i = 0; i < 3 && result != SOCKET_ERROR; ++i) {
            result = s.Send("y\r\n", 3);
            if (result != SOCKET_ERROR) {
                // Events 0 waits until the peer's reset is reported as a hang-up or error, so the
                // next send sees it.
                ASSERT_TRUE(WaitSystem(s, 0));
            }
        }
        EXPECT_EQ(result, SOCKET_ERROR);
        EXPECT_EQ(s.GetLastError(), WSAECONNRESET);
    }
}

// Small buffers on both ends, so a large send has to wait for the peer many times.
constexpr int kSmallBuffer = 4096;

// Set on the underlying descriptor after connect, so the sending side's buffer is small too.
void ShrinkSendBuffer(const CSocket& s) {
    ::setsockopt(static_cast<int>(s.m_hSocket), SOL_SOCKET, SO_SNDBUF, &kSmallBuffer, sizeof kSmallBuffer);
}

TEST_F(SocketTest, SendWaitsForASlowReaderUntilAllIsSent) {
    // The small receive buffer is inherited by the accepted peer. With both buffers at 4096, the 1
    // MiB send has to wait many times.
    const Listener slow(AF_INET, 16, kSmallBuffer);
    CSocket s;
    Fd peer = Pair(s, slow);
    ShrinkSendBuffer(s);
    std::string sent(1 << 20, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i * 13 % 253);
    std::string got;
    std::thread reader([&] {
        char chunk[512];
        ssize_t n;
        // Reads until recv returns 0, which comes after ShutDown(SD_SEND) ends the stream.
        while ((n = ::recv(peer.get(), chunk, sizeof chunk, 0)) > 0)
            got.append(chunk, static_cast<std::size_t>(n));
    });
    EXPECT_EQ(s.Send(sent.data(), static_cast<int>(sent.size())), static_cast<int>(sent.size()));
    EXPECT_TRUE(s.ShutDown(SD_SEND));
    reader.join();
    EXPECT_TRUE(got == sent) << "received " << got.size() << " bytes, not the ones sent";
}

TEST_F(SocketTest, SendGivesUpOnAPeerThatNeverReadsAndRunsNoHandlerMeanwhile) {
    const Listener stuck(AF_INET, 16, kSmallBuffer);
    CSocket s;
    Fd peer = Pair(s, stuck);
    ShrinkSendBuffer(s);
    Recorder other;
    Fd otherPeer = Pair(other);

    QWidget window;
    TickCounter wnd;
    // Attaching the window and making TickCounter its owner routes its WM_TIMER there; the timer
    // fires every 5 ms.
    wnd.Attach(qtl::H(&window));
    qtl::SetOwner(&window, &wnd);
    wnd.SetTimer(1, 5);
    int loopTicks = 0;
    QTimer loopTimer;  // a toolkit timer of no window: shows the event loop ran during the call
    QObject::connect(&loopTimer, &QTimer::timeout, [&] { ++loopTicks; });
    loopTimer.start(5);

    otherPeer.Write("x");
    // The other socket's byte is already waiting before Send starts, so its handler would run
    // during the call if anything let it.
    ASSERT_TRUE(WaitSystem(other));
    seams::SetBlockingTimeoutMs(300);
    const std::string lots(1 << 20, 'n');
    const int ticksBefore = wnd.ticks;
    // The peer never reads, so after 300 ms the send fails with WSAETIMEDOUT. Meanwhile the event
    // loop ran, as loopTicks shows, but neither a window timer message nor a socket handler was
    // delivered.
    EXPECT_EQ(s.Send(lots.data(), static_cast<int>(lots.size())), SOCKET_ERROR);
    EXPECT_EQ(s.GetLastError(), WSAETIMEDOUT);
    EXPECT_EQ(wnd.ticks, ticksBefore);
    EXPECT_EQ(other.receives, 0);
    EXPECT_GT(loopTicks, 0);

    // Once the call is over, the held timer ticks and the byte's notification both come.
    ASSERT_TRUE(SpinUntil([&] { return wnd.ticks > ticksBefore && other.receives == 1; }));
    EXPECT_EQ(other.got, "x");
    wnd.KillTimer(1);
}

enum class NotOpen { NeverCreated, Closed, ClosedAfterConnect };

std::ostream& operator<<(std::ostream& out, NotOpen state) {
    return out << (state == NotOpen::NeverCreated ? "NeverCreated"
                   : state == NotOpen::Closed     ? "Closed"
                                                  : "ClosedAfterConnect");
}

class NotOpenTest : public SocketTest, public ::testing::WithParamInterface<NotOpen> {};

TEST_P(NotOpenTest, CallsAreHarmless) {
    CSocket s;
    Fd peer;
    // Kept from before Close so that a closed handle can be checked as refused too.
    SOCKET stale = INVALID_SOCKET;
    if (GetParam() != NotOpen::NeverCreated) {
        ASSERT_TRUE(s.Create());
        if (GetParam() == NotOpen::ClosedAfterConnect) {
            ASSERT_TRUE(s.Connect("127.0.0.1", listener.port()));
            peer = listener.Accept();
            peer.Write("unread");
            ASSERT_TRUE(WaitSystem(s));
        }
        stale = s.m_hSocket;
        s.Close();
    }
    EXPECT_EQ(s.m_hSocket, INVALID_SOCKET);

    // The socket itself, which is INVALID_SOCKET once closed, its old handle and 0 are each
    // refused: select drops them and counts nothing, and the calls on them fail.
    for (const SOCKET handle : {static_cast<SOCKET>(s), stale, static_cast<SOCKET>(0)}) {
        winsock::fd_set reads;
        winsock::fd_set writes;
        winsock::FdZero(&reads);
        winsock::FdZero(&writes);
        winsock::FdSet(handle, &reads);
        winsock::FdSet(handle, &writes);
        const winsock::timeval now = {0, 0};
        EXPECT_EQ(winsock::select(0, &reads, &writes, nullptr, &now), 0);
        EXPECT_EQ(reads.fd_count + writes.fd_count, 0u);
        unsigned long n = 0;
        EXPECT_EQ(winsock::ioctlsocket(handle, FIONREAD, &n), SOCKET_ERROR);
        EXPECT_EQ(winsock::shutdown(handle, SD_SEND), SOCKET_ERROR);
    }

    char c;
    EXPECT_EQ(s.Receive(&c, 1), SOCKET_ERROR);
    EXPECT_EQ(s.GetLastError(), WSAENOTSOCK);
    EXPECT_EQ(s.Send("n\r\n", 3), SOCKET_ERROR);
    EXPECT_EQ(s.GetLastError(), WSAENOTSOCK);
    EXPECT_FALSE(s.ShutDown());
    // Connect does not open the socket by itself; it fails with WSAENOTSOCK and no connection
    // reaches the listener.
    EXPECT_FALSE(s.Connect("127.0.0.1", listener.port()));
    EXPECT_EQ(s.GetLastError(), WSAENOTSOCK);
    EXPECT_FALSE(listener.HasPending());
    // A second Close on a closed socket is allowed and leaves the handle invalid.
    s.Close();
    s.Close();
    EXPECT_EQ(s.m_hSocket, INVALID_SOCKET);
}

// PrintToStringParamName names each case through the operator<< above.
INSTANTIATE_TEST_SUITE_P(States, NotOpenTest,
                         ::testing::Values(NotOpen::NeverCreated, NotOpen::Closed,
                                           NotOpen::ClosedAfterConnect),
                         ::testing::PrintToStringParamName());

}  // namespace
