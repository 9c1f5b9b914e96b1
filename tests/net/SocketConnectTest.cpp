// Connecting and sending, against real loopback connections, and calls on sockets that are not open.
#include "tests/net/SocketTestSupport.h"

#include <signal.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "net/Hold.h"
#include "net/Seams.h"

namespace sockettest {
namespace {

// Sets SIGPIPE back to its default for one test, so a send that raised it would end the test run.
class DefaultSigpipe {
public:
    // Installs SIG_DFL for SIGPIPE and keeps the action that was in force in m_saved, so the
    // destructor can put it back; the guard must live as long as the sends it covers.
    DefaultSigpipe() {
        struct sigaction dflt = {};
        dflt.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &dflt, &m_saved);
    }
    // Puts back the action saved by the constructor, so the tests that follow see SIGPIPE handled
    // as before this one.
    ~DefaultSigpipe() { ::sigaction(SIGPIPE, &m_saved, nullptr); }

private:
    struct sigaction m_saved = {};
};

// One case for HostTest: name becomes the test's suffix through the name lambda and the printer
// below, and host is the text handed to Connect.
struct Host {
    const char* name;
    const char* host;
};

// Lets gtest print a Host by its name in failure messages rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const Host& h) {
    return out << h.name;
}

class HostTest : public SocketTest, public ::testing::WithParamInterface<Host> {};

// Checks the connection end to end: the accepted peer writes two bytes and Take must return
// exactly them. got has a third, zero byte, so EXPECT_STREQ sees a terminated string.
TEST_P(HostTest, ConnectsByAddressOrName) {
    net::Socket s;
    ASSERT_TRUE(s.Connect(GetParam().host, listener.port()));
    Fd peer = listener.Accept();
    peer.Write("ok");
    ASSERT_TRUE(WaitReadable(s));
    char got[3] = {};
    EXPECT_EQ(s.Take(got, 2), 2u);
    EXPECT_STREQ(got, "ok");
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostTest,
                         ::testing::Values(Host{"Address", "127.0.0.1"}, Host{"Name", "localhost"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses its own IPv6 listener rather than the fixture's; where one cannot be made, the test is
// skipped rather than failed.
TEST_F(SocketTest, ConnectsOverIpv6Loopback) {
    const Listener v6(AF_INET6);
    if (!v6.ok())
        GTEST_SKIP() << "no IPv6 loopback here";
    net::Socket s;
    ASSERT_TRUE(s.Connect("::1", v6.port()));
    Fd peer = v6.Accept();
    ASSERT_GE(peer.get(), 0);
    // Checked from the peer's side: MSG_WAITALL makes recv wait for all three bytes, so a short
    // first read cannot fail the check.
    ASSERT_TRUE(s.Send("n\r\n", 3));
    char got[4] = {};
    EXPECT_EQ(::recv(peer.get(), got, 3, MSG_WAITALL), 3);
    EXPECT_STREQ(got, "n\r\n");
}

// Which port a failure case dials. The test turns it into a number only once its listener and
// closed port exist, since those ports are known only at run time.
enum class PortIs { Closed, Listening, Zero, TooLarge, Wrapped };

// One way for Connect to fail, and the failure the socket must then report.
struct ConnectFailure {
    const char* name;
    const char* host;
    PortIs port;
    net::Failure failure;  // why, as the player is told
};

std::ostream& operator<<(std::ostream& out, const ConnectFailure& c) {
    return out << c.name;
}

class ConnectFailureTest : public SocketTest, public ::testing::WithParamInterface<ConnectFailure> {};

// For each case, Connect must fail without reaching the listener, leave the socket closed with
// kFailed and the expected failure, and the same object must then connect to the live listener,
// which clears the failure.
TEST_P(ConnectFailureTest, FailsAndLeavesTheSocketUsable) {
    const ConnectFailure& c = GetParam();
    const unsigned listening = listener.port();
    const ClosedPort closed;
    // Wrapped example: if listening is 40000, port is 105536, which cut to 16 bits is 40000 again,
    // so a Connect that truncated would reach the listener and HasPending would catch it.
    const unsigned port = c.port == PortIs::Closed      ? closed.port()
                          : c.port == PortIs::Listening ? listening
                          : c.port == PortIs::Zero      ? 0u
                          : c.port == PortIs::TooLarge  ? 70000u
                                                       : 65536u + listening;  // would truncate to `listening`
    net::Socket s;
    EXPECT_FALSE(s.Connect(c.host, port));
    // Checked before anything accepts: a connection that wrongly reached the listener would still
    // be queued here.
    EXPECT_FALSE(listener.HasPending());
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.LastError(), net::Error::kFailed);
    // Compared through Describe, so a mismatch prints the two descriptions rather than bare enum
    // values.
    EXPECT_STREQ(net::Describe(s.LastFailure()), net::Describe(c.failure));

    // Same object as the failed attempt, showing that a failed Connect leaves nothing behind that
    // blocks the next one.
    ASSERT_TRUE(s.Connect("127.0.0.1", listening));
    EXPECT_GE(listener.Accept().get(), 0);
    EXPECT_EQ(s.LastFailure(), net::Failure::kNone) << "a connect that succeeds clears it";
}

// The unknown name sits under the reserved .invalid domain, which never resolves. The empty host
// and the three bad ports dial from a loopback machine, so only the address checks can make those
// cases fail.
INSTANTIATE_TEST_SUITE_P(
    Failures, ConnectFailureTest,
    ::testing::Values(
        ConnectFailure{"Refused", "127.0.0.1", PortIs::Closed, net::Failure::kRefused},
        ConnectFailure{"UnknownName", "no-such-host.invalid", PortIs::Listening, net::Failure::kNoSuchHost},
        ConnectFailure{"EmptyHost", "", PortIs::Listening, net::Failure::kBadAddress},
        ConnectFailure{"PortZero", "127.0.0.1", PortIs::Zero, net::Failure::kBadAddress},
        ConnectFailure{"PortTooLarge", "127.0.0.1", PortIs::TooLarge, net::Failure::kBadAddress},
        ConnectFailure{"PortThatWouldWrap", "127.0.0.1", PortIs::Wrapped, net::Failure::kBadAddress}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SocketTest, ConnectGivesUpWhenNoAnswerComes) {
    // A listener whose queue is full (one connection here) leaves further requests unanswered.
    const Listener full(AF_INET, 0);
    // Shortens the blocking limit to 300 ms so the failing Connect below ends quickly; the elapsed
    // time is checked against the same figure.
    net::seams::SetBlockingTimeoutMs(300);
    // The sockets stay alive in the vector, so their connections keep filling the listener's
    // queue. Up to four tries are allowed because how many connections such a queue takes before
    // it stops answering depends on the system.
    std::vector<std::unique_ptr<net::Socket>> connected;
    bool failed = false;
    for (int i = 0; i < 4 && !failed; ++i) {
        connected.push_back(std::make_unique<net::Socket>());
        const auto start = std::chrono::steady_clock::now();
        failed = !connected.back()->Connect("127.0.0.1", full.port());
        // It waited out the limit: a failure of any other kind comes at once.
        if (failed) {
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
            EXPECT_EQ(connected.back()->LastError(), net::Error::kTimedOut);
            EXPECT_STREQ(net::Describe(connected.back()->LastFailure()), "timed out");
        }
    }
    // At least one of the tries must have waited out the limit.
    EXPECT_TRUE(failed);
}

// After the peer's close has been reported once, Close and a new Pair on the same Recorder must
// deliver the new connection's bytes while closes stays at 1: the old connection's end is never
// reported again.
TEST_F(SocketTest, ConnectsAgainAfterThePeerCloses) {
    Recorder s;
    Fd peer = Pair(s.socket);
    peer.Close();
    ASSERT_TRUE(SpinUntil([&] { return s.closes == 1; }));
    s.socket.Close();
    Fd again = Pair(s.socket);
    again.Write("again");
    ASSERT_TRUE(SpinUntil([&] { return s.got.size() == 5; }));
    EXPECT_EQ(s.got, "again");
    EXPECT_EQ(s.closes, 1);
}

// Whether the peer goes with a reset rather than a close.
class SendToGonePeerTest : public SocketTest, public ::testing::WithParamInterface<bool> {};

// WaitReadable waits for the close or reset to reach the socket. Each send that still succeeds is
// followed by a wait for the error the peer answers with, so by the third try Send must fail with
// kFailed, not kTimedOut, and no SIGPIPE may end the run.
TEST_P(SendToGonePeerTest, FailsWithoutSignal) {
    const DefaultSigpipe sigpipeKills;
    const bool reset = GetParam();
    net::Socket s;
    Fd peer = Pair(s);
    reset ? peer.Reset() : peer.Close();
    ASSERT_TRUE(WaitReadable(s));
    // After a close the first bytes may still go out; the peer answers them with a reset.
    bool sent = true;
    for (int i = 0; i < 3 && sent; ++i) {
        sent = s.Send("y\r\n", 3);
        if (sent) {
            ASSERT_TRUE(WaitSystem(s, 0));
        }
    }
    EXPECT_FALSE(sent);
    EXPECT_EQ(s.LastError(), net::Error::kFailed);
    // SendNow reports the same failure as -1.
    EXPECT_EQ(s.SendNow("y\r\n", 3), -1) << "nor without waiting";
}

INSTANTIATE_TEST_SUITE_P(Ends, SendToGonePeerTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Reset" : "Close"); });

// Small buffers on both ends, so a large send has to wait for the peer many times.
constexpr int kSmallBuffer = 4096;

// Shrinks the kernel's send buffer for this socket's descriptor, so little data fits before the
// peer reads and Send has to wait again and again.
void ShrinkSendBuffer(const net::Socket& s) {
    ::setsockopt(s.Descriptor(), SOL_SOCKET, SO_SNDBUF, &kSmallBuffer, sizeof kSmallBuffer);
}

TEST_F(SocketTest, SendWaitsForASlowReaderUntilAllIsSent) {
    const Listener slow(AF_INET, 16, kSmallBuffer);
    net::Socket s;
    Fd peer = Pair(s, slow);
    ShrinkSendBuffer(s);
    // 1 MiB of a pattern that repeats every 253 bytes (13 and 253 share no factor), so dropped,
    // repeated or reordered chunks show in the comparison, not only a short count.
    std::string sent(1 << 20, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i * 13 % 253);
    std::string got;
    // Drains until recv returns 0, which comes only after ShutdownSending, so join waits for the
    // whole stream.
    std::thread reader([&] {
        char chunk[512];
        ssize_t n;
        while ((n = ::recv(peer.get(), chunk, sizeof chunk, 0)) > 0)
            got.append(chunk, static_cast<std::size_t>(n));
    });
    EXPECT_TRUE(s.Send(sent.data(), sent.size()));
    // Half-closes the connection so the reader sees the end and stops.
    EXPECT_TRUE(s.ShutdownSending());
    reader.join();
    // EXPECT_TRUE on == keeps a failure from printing two megabyte strings.
    EXPECT_TRUE(got == sent) << "received " << got.size() << " bytes, not the ones sent";
}

// The peer never reads, so the 1 MiB Send must give up at the 300 ms limit with kTimedOut.
// Meanwhile, other's byte, already in the system, must not reach its handler, and the loop timer
// must tick, each time under the hold. After the call, the held receive must come.
TEST_F(SocketTest, SendGivesUpOnAPeerThatNeverReadsAndRunsNoHandlerMeanwhile) {
    const Listener stuck(AF_INET, 16, kSmallBuffer);
    net::Socket s;
    Fd peer = Pair(s, stuck);
    ShrinkSendBuffer(s);
    Recorder other;
    Fd otherPeer = Pair(other.socket);

    // A toolkit timer of no window shows that the event loop ran during the call; a window's timer
    // would see the hold and drop its tick.
    int loopTicks = 0;
    // Ticks that ran while notifications were not held; must stay zero.
    int unheldTicks = 0;
    QTimer loopTimer;
    QObject::connect(&loopTimer, &QTimer::timeout, [&] {
        ++loopTicks;
        unheldTicks += net::NotificationsHeld() ? 0 : 1;
    });
    // A 5 ms period gives the timer many chances to tick during a 300 ms wait.
    loopTimer.start(5);

    otherPeer.Write("x");
    // The byte for other is in the system before Send starts, so its notification falls due during
    // the wait.
    ASSERT_TRUE(WaitSystem(other.socket));
    net::seams::SetBlockingTimeoutMs(300);
    const std::string lots(1 << 20, 'n');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.Send(lots.data(), lots.size()));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(s.LastError(), net::Error::kTimedOut);
    EXPECT_EQ(other.receives, 0);
    EXPECT_GT(loopTicks, 0);
    EXPECT_EQ(unheldTicks, 0);
    // The hold must end when Send returns.
    EXPECT_FALSE(net::NotificationsHeld());

    ASSERT_TRUE(SpinUntil([&] { return other.receives == 1; }));
    EXPECT_EQ(other.got, "x");
}

// The tarpit takes 256 bytes about every 20 ms, about 12.8 KB/s, so the 4 MiB send would need over
// five minutes. Send must still fail once, between 300 ms and 3 s, not restart its limit on each
// bit of progress.
TEST_F(SocketTest, ATarpitCannotStretchTheSendLimit) {
    const Listener slow(AF_INET, 16, kSmallBuffer);
    net::Socket s;
    Fd peer = Pair(s, slow);
    ShrinkSendBuffer(s);
    // Reads a little now and then: every read would start a limit counted from the last progress afresh.
    std::atomic<bool> done{false};
    std::thread tarpit([&] {
        char chunk[256];
        while (!done.load()) {
            // MSG_DONTWAIT makes an empty read return -1 at once rather than block, so the loop
            // keeps checking done. Only the connection's end returns 0.
            if (::recv(peer.get(), chunk, sizeof chunk, MSG_DONTWAIT) == 0)
                return;
            // No events are asked for, so poll just waits up to 20 ms, less if the descriptor
            // reports an error or hang-up.
            pollfd pace = {peer.get(), 0, 0};
            ::poll(&pace, 1, 20);  // the tarpit's pace
        }
    });
    net::seams::SetBlockingTimeoutMs(300);
    const std::string lots(1 << 22, 'n');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(s.Send(lots.data(), lots.size()));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(s.LastError(), net::Error::kTimedOut);
    // Stopped only after Send has returned and its time was taken, so the tarpit read throughout.
    done = true;
    tarpit.join();
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_LT(took, std::chrono::seconds(3)) << "one limit in all, however often the peer takes a little";
}

// Three ways a socket ends up with no connection.
enum class NotOpen { NeverConnected, FailedToConnect, ClosedWithBytesWaiting };

std::ostream& operator<<(std::ostream& out, NotOpen state) {
    return out << (state == NotOpen::NeverConnected    ? "NeverConnected"
                   : state == NotOpen::FailedToConnect ? "FailedToConnect"
                                                       : "ClosedWithBytesWaiting");
}

class NotOpenTest : public SocketTest, public ::testing::WithParamInterface<NotOpen> {};

// A socket with no connection reads as nothing at all (not readable, nothing waiting, and not ended:
// the end is a peer's), sends nothing, and closes harmlessly.
TEST_P(NotOpenTest, CallsAreHarmless) {
    net::Socket s;
    Fd peer;
    const ClosedPort closed;
    // Dials a port that nothing listens on.
    if (GetParam() == NotOpen::FailedToConnect) {
        ASSERT_FALSE(s.Connect("127.0.0.1", closed.port()));
    } else if (GetParam() == NotOpen::ClosedWithBytesWaiting) {
        peer = Pair(s);
        peer.Write("unread");
        ASSERT_TRUE(WaitSystem(s));
        ASSERT_EQ(s.Waiting(), 6u);
        s.Close();
    }
    EXPECT_FALSE(s.IsOpen());
    // -1 stands for no descriptor.
    EXPECT_EQ(s.Descriptor(), -1);

    // Starts as 'x', so the test can check that neither Peek nor Take wrote to it.
    char c = 'x';
    EXPECT_FALSE(s.Readable());
    EXPECT_EQ(s.Waiting(), 0u);
    EXPECT_FALSE(s.Peek(c));
    EXPECT_EQ(s.Take(&c, 1), 0u);
    EXPECT_FALSE(s.Ended());
    EXPECT_EQ(c, 'x');
    EXPECT_FALSE(s.ShutdownSending());
    EXPECT_FALSE(s.Send("n\r\n", 3));
    // On a socket that is not open, Send gives kNotConnected rather than kFailed.
    EXPECT_EQ(s.LastError(), net::Error::kNotConnected);
    EXPECT_EQ(s.SendNow("n\r\n", 3), -1);
    // RequestReceive and a double Close must do nothing harmful on a socket with no connection.
    s.RequestReceive();
    s.Close();
    s.Close();
    EXPECT_FALSE(s.IsOpen());
    // Runs the event loop, so anything those calls wrongly queued fires while the test still runs.
    Pump();
}

INSTANTIATE_TEST_SUITE_P(States, NotOpenTest,
                         ::testing::Values(NotOpen::NeverConnected, NotOpen::FailedToConnect,
                                           NotOpen::ClosedWithBytesWaiting),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace sockettest
