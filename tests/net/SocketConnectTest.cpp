// Connecting and sending, against real loopback connections, and calls on sockets that are not open.
#include "tests/platform/SocketTestSupport.h"

#include <signal.h>

#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Seams.h"
#include "platform/Wnd.h"

namespace sockettest {
namespace {

class TickCounter : public CWnd {
public:
    int ticks = 0;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER)
            ++ticks;
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
};

// Sets SIGPIPE back to its default for one test, so a send that raised it would end the test run.
class DefaultSigpipe {
public:
    DefaultSigpipe() {
        struct sigaction dflt = {};
        dflt.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &dflt, &m_saved);
    }
    ~DefaultSigpipe() { ::sigaction(SIGPIPE, &m_saved, nullptr); }

private:
    struct sigaction m_saved = {};
};

struct Host {
    const char* name;
    const char* host;
};

std::ostream& operator<<(std::ostream& out, const Host& h) {
    return out << h.name;
}

class HostTest : public SocketTest, public ::testing::WithParamInterface<Host> {};

TEST_P(HostTest, ConnectsByAddressOrName) {
    CSocket s;
    ASSERT_TRUE(s.Create());
    ASSERT_TRUE(s.Connect(GetParam().host, listener.port()));
    Fd peer = listener.Accept();
    peer.Write("ok");
    ASSERT_TRUE(WaitReadable(s));
    char got[3] = {};
    EXPECT_EQ(s.Receive(got, 2), 2);
    EXPECT_STREQ(got, "ok");
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostTest,
                         ::testing::Values(Host{"Address", "127.0.0.1"}, Host{"Name", "localhost"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocketTest, ConnectsOverIpv6Loopback) {
    const Listener v6(AF_INET6);
    if (!v6.ok())
        GTEST_SKIP() << "no IPv6 loopback here";
    CSocket s;
    ASSERT_TRUE(s.Create());
    ASSERT_TRUE(s.Connect("::1", v6.port()));
    Fd peer = v6.Accept();
    ASSERT_GE(peer.get(), 0);
    ASSERT_EQ(s.Send("n\r\n", 3), 3);
    char got[4] = {};
    EXPECT_EQ(::recv(peer.get(), got, 3, MSG_WAITALL), 3);
    EXPECT_STREQ(got, "n\r\n");
}

enum class PortIs { Closed, Listening, Zero, TooLarge, Wrapped };

struct ConnectFailure {
    const char* name;
    const char* host;
    PortIs port;
};

std::ostream& operator<<(std::ostream& out, const ConnectFailure& c) {
    return out << c.name;
}

class ConnectFailureTest : public SocketTest, public ::testing::WithParamInterface<ConnectFailure> {};

TEST_P(ConnectFailureTest, FailsAndLeavesTheSocketUsable) {
    const ConnectFailure& c = GetParam();
    const unsigned listening = listener.port();
    const ClosedPort closed;
    const unsigned port = c.port == PortIs::Closed      ? closed.port()
                          : c.port == PortIs::Listening ? listening
                          : c.port == PortIs::Zero      ? 0u
                          : c.port == PortIs::TooLarge  ? 70000u
                                                       : 65536u + listening;  // would truncate to `listening`
    CSocket s;
    ASSERT_TRUE(s.Create());
    EXPECT_FALSE(s.Connect(c.host, port));
    EXPECT_FALSE(listener.HasPending());

    ASSERT_TRUE(s.Create());
    ASSERT_TRUE(s.Connect("127.0.0.1", listening));
    EXPECT_GE(listener.Accept().get(), 0);
}

INSTANTIATE_TEST_SUITE_P(Failures, ConnectFailureTest,
                         ::testing::Values(ConnectFailure{"Refused", "127.0.0.1", PortIs::Closed},
                                           ConnectFailure{"UnknownName", "no-such-host.invalid",
                                                          PortIs::Listening},
                                           ConnectFailure{"EmptyHost", "", PortIs::Listening},
                                           ConnectFailure{"PortZero", "127.0.0.1", PortIs::Zero},
                                           ConnectFailure{"PortTooLarge", "127.0.0.1", PortIs::TooLarge},
                                           ConnectFailure{"PortThatWouldWrap", "127.0.0.1", PortIs::Wrapped}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocketTest, ConnectGivesUpWhenNoAnswerComes) {
    // A listener whose queue is full (one connection here) leaves further requests unanswered.
    const Listener full(AF_INET, 0);
    seams::SetBlockingTimeoutMs(300);
    std::vector<std::unique_ptr<CSocket>> connected;
    bool failed = false;
    for (int i = 0; i < 4 && !failed; ++i) {
        connected.push_back(std::make_unique<CSocket>());
        ASSERT_TRUE(connected.back()->Create());
        const auto start = std::chrono::steady_clock::now();
        failed = !connected.back()->Connect("127.0.0.1", full.port());
        // It waited out the limit: a failure of any other kind comes at once.
        if (failed) {
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
        }
    }
    EXPECT_TRUE(failed);
}

TEST_F(SocketTest, ConnectsAgainAfterThePeerCloses) {
    Recorder s;
    Fd peer = Pair(s);
    peer.Close();
    ASSERT_TRUE(SpinUntil([&] { return s.closes == 1; }));
    s.Close();
    Fd again = Pair(s);
    again.Write("again");
    ASSERT_TRUE(SpinUntil([&] { return s.got.size() == 5; }));
    EXPECT_EQ(s.got, "again");
    EXPECT_EQ(s.closes, 1);
}

// Whether the peer goes with a reset rather than a close.
class SendToGonePeerTest : public SocketTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SendToGonePeerTest, FailsWithoutSignal) {
    const DefaultSigpipe sigpipeKills;
    const bool reset = GetParam();
    CSocket s;
    Fd peer = Pair(s);
    reset ? peer.Reset() : peer.Close();
    ASSERT_TRUE(WaitReadable(s));
    // After a close the first bytes may still go out; the peer answers them with a reset.
    int result = 0;
    for (int i = 0; i < 3 && result != SOCKET_ERROR; ++i) {
        result = s.Send("y\r\n", 3);
        if (result != SOCKET_ERROR) {
            ASSERT_TRUE(WaitSystem(s, 0));
        }
    }
    EXPECT_EQ(result, SOCKET_ERROR);
}

INSTANTIATE_TEST_SUITE_P(Ends, SendToGonePeerTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Reset" : "Close"); });

// Small buffers on both ends, so a large send has to wait for the peer many times.
constexpr int kSmallBuffer = 4096;

void ShrinkSendBuffer(const CSocket& s) {
    ::setsockopt(static_cast<int>(s.m_hSocket), SOL_SOCKET, SO_SNDBUF, &kSmallBuffer, sizeof kSmallBuffer);
}

TEST_F(SocketTest, SendWaitsForASlowReaderUntilAllIsSent) {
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
        while ((n = ::recv(peer.get(), chunk, sizeof chunk, 0)) > 0)
            got.append(chunk, static_cast<std::size_t>(n));
    });
    EXPECT_EQ(s.Send(sent.data(), static_cast<int>(sent.size())), static_cast<int>(sent.size()));
    EXPECT_EQ(winsock::shutdown(s, SD_SEND + 1), SOCKET_ERROR) << "only sending can be shut";
    EXPECT_EQ(winsock::shutdown(s, SD_SEND), 0);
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

    TickCounter wnd;
    const seams::PlainWindow window(wnd);
    wnd.SetTimer(1, 5);
    int loopTicks = 0;
    QTimer loopTimer;  // a toolkit timer of no window: shows the event loop ran during the call
    QObject::connect(&loopTimer, &QTimer::timeout, [&] { ++loopTicks; });
    loopTimer.start(5);

    otherPeer.Write("x");
    ASSERT_TRUE(WaitSystem(other));
    seams::SetBlockingTimeoutMs(300);
    const std::string lots(1 << 20, 'n');
    const int ticksBefore = wnd.ticks;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.Send(lots.data(), static_cast<int>(lots.size())), SOCKET_ERROR);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(wnd.ticks, ticksBefore);
    EXPECT_EQ(other.receives, 0);
    EXPECT_GT(loopTicks, 0);

    ASSERT_TRUE(SpinUntil([&] { return wnd.ticks > ticksBefore && other.receives == 1; }));
    EXPECT_EQ(other.got, "x");
    wnd.KillTimer(1);
}

TEST_F(SocketTest, ATarpitCannotStretchTheSendLimit) {
    const Listener slow(AF_INET, 16, kSmallBuffer);
    CSocket s;
    Fd peer = Pair(s, slow);
    ShrinkSendBuffer(s);
    // Reads a little now and then: every read would start a limit counted from the last progress afresh.
    std::atomic<bool> done{false};
    std::thread tarpit([&] {
        char chunk[256];
        while (!done.load()) {
            if (::recv(peer.get(), chunk, sizeof chunk, MSG_DONTWAIT) == 0)
                return;
            pollfd pace = {peer.get(), 0, 0};
            ::poll(&pace, 1, 20);  // the tarpit's pace
        }
    });
    seams::SetBlockingTimeoutMs(300);
    const std::string lots(1 << 22, 'n');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.Send(lots.data(), static_cast<int>(lots.size())), SOCKET_ERROR);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAETIMEDOUT);
    done = true;
    tarpit.join();
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_LT(took, std::chrono::seconds(3)) << "one limit in all, however often the peer takes a little";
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

    for (const SOCKET handle : {static_cast<SOCKET>(s), stale, static_cast<SOCKET>(0)}) {
        winsock::fd_set reads;
        winsock::FdZero(&reads);
        winsock::FdSet(handle, &reads);
        const winsock::timeval now = {0, 0};
        EXPECT_EQ(winsock::select(0, &reads, nullptr, nullptr, &now), 0);
        EXPECT_EQ(reads.fd_count, 0u);
        unsigned long n = 0;
        EXPECT_EQ(winsock::ioctlsocket(handle, FIONREAD, &n), SOCKET_ERROR);
        EXPECT_EQ(winsock::shutdown(handle, SD_SEND), SOCKET_ERROR);
    }

    char c;
    EXPECT_EQ(s.Receive(&c, 1), SOCKET_ERROR);
    EXPECT_EQ(s.Send("n\r\n", 3), SOCKET_ERROR);
    EXPECT_FALSE(s.Connect("127.0.0.1", listener.port()));
    EXPECT_FALSE(listener.HasPending());
    s.Close();
    s.Close();
    EXPECT_EQ(s.m_hSocket, INVALID_SOCKET);
}

INSTANTIATE_TEST_SUITE_P(States, NotOpenTest,
                         ::testing::Values(NotOpen::NeverCreated, NotOpen::Closed,
                                           NotOpen::ClosedAfterConnect),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace sockettest
