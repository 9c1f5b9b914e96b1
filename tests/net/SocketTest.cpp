// Reading, the readable test and the count of waiting bytes, against real loopback connections: the test
// makes the listening side itself and writes exactly the bytes each case needs from the accepted end.
#include "tests/net/SocketTestSupport.h"

#include <arpa/inet.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "net/Seams.h"

namespace sockettest {
namespace {

// net::Init must set SIGPIPE to ignored. The seam makes Init report failure, and clearing it makes
// Init succeed again. The process's own action is saved first and put back at the end.
TEST(SocketInitTest, IgnoresBrokenPipesUnlessMadeToFail) {
    struct sigaction saved = {};
    ::sigaction(SIGPIPE, nullptr, &saved);
    ASSERT_TRUE(net::Init());
    struct sigaction now = {};
    ::sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);

    net::seams::SetInitFails(true);
    EXPECT_FALSE(net::Init());
    net::seams::SetInitFails(false);
    EXPECT_TRUE(net::Init());
    ::sigaction(SIGPIPE, &saved, nullptr);
}

// A one-byte Take after "abc" pulls all three bytes into the socket's buffer. Waiting counts only
// that buffer while it holds bytes: 2 even after "defg" arrives, then 4 once "b" and "c" are
// taken.
TEST_F(SocketTest, ReceivesBufferedBytesOneAtATimeInOrder) {
    net::Socket s;
    Fd peer = Pair(s);
    char c = 0;
    EXPECT_EQ(s.Take(&c, 1), 0u);
    EXPECT_FALSE(s.Ended());
    EXPECT_FALSE(s.Readable());
    EXPECT_EQ(s.Waiting(), 0u);

    peer.Write("abc");
    ASSERT_TRUE(WaitReadable(s));
    ASSERT_EQ(s.Take(&c, 1), 1u);
    EXPECT_EQ(c, 'a');
    // "bc" wait in the socket's buffer and the system has nothing more.
    EXPECT_TRUE(s.Readable());
    EXPECT_EQ(s.Waiting(), 2u);
    // Bytes that arrive meanwhile count once the buffer has run dry: a line being read ends where the
    // bytes waiting when it began run out.
    peer.Write("defg");
    ASSERT_TRUE(WaitSystem(s));
    EXPECT_EQ(s.Waiting(), 2u);

    // Peek twice gives the same byte: it looks without taking.
    for (int i = 0; i < 2; ++i) {
        c = 0;
        EXPECT_TRUE(s.Peek(c));
        EXPECT_EQ(c, 'b');
    }
    std::string got;
    // Takes exactly two, so the count is read just as the buffer runs dry and before it fills
    // again.
    for (int i = 0; i < 2 && s.Take(&c, 1) == 1; ++i)
        got += c;
    EXPECT_EQ(got, "bc");
    EXPECT_EQ(s.Waiting(), 4u);
    while (s.Take(&c, 1) == 1)
        got += c;
    EXPECT_EQ(got, "bcdefg");
    EXPECT_EQ(s.Take(&c, 1), 0u);
    EXPECT_FALSE(s.Peek(c));
    // Running out of bytes is not an end: the peer is still connected.
    EXPECT_FALSE(s.Ended());
    EXPECT_FALSE(s.Readable());
    EXPECT_EQ(s.Waiting(), 0u);
}

// Buffered shows the buffer in place, and Consume drops bytes from its front. Example: "Str:
// 18\r\n" is 9 bytes; Consume(5) leaves "18\r\n", so Waiting is 4 and Take gives '1'.
TEST_F(SocketTest, BufferedBytesAreLookedThroughInPlaceAndConsumed) {
    net::Socket s;
    Fd peer = Pair(s);
    EXPECT_TRUE(s.Buffered().empty());
    peer.Write("Str: 18\r\n");
    ASSERT_TRUE(WaitSystem(s));
    EXPECT_EQ(s.Buffered(), "Str: 18\r\n") << "filled from the system when empty";
    s.Consume(5);
    EXPECT_EQ(s.Waiting(), 4u);
    char c = 0;
    ASSERT_EQ(s.Take(&c, 1), 1u);
    EXPECT_EQ(c, '1');
    // Bytes that arrive meanwhile wait behind the buffer, as for the count.
    peer.Write("Int: 9\r\n");
    ASSERT_TRUE(WaitSystem(s));
    EXPECT_EQ(s.Buffered(), "8\r\n");
    // Asking for more than is buffered drops only the 3 bytes there; the next Buffered fills from
    // the system with "Int: 9\r\n".
    s.Consume(100);
    EXPECT_EQ(s.Buffered(), "Int: 9\r\n");
}

// Waiting must add what the system holds to the buffer. With 100000 bytes held, it is 100000, then
// 99999 after one Take has filled the buffer and taken a byte.
TEST_F(SocketTest, CountsWhatTheSystemHoldsBesideTheBuffer) {
    net::Socket s;
    Fd peer = Pair(s);
    const std::size_t total = 100 * 1000;  // more than one bufferful
    peer.Write(std::string(total, 'x'));
    // Until the system holds them all.
    for (int held = 0, i = 0; static_cast<std::size_t>(held) < total && i < kSafetyMs; ++i) {
        ::poll(nullptr, 0, 1);
        ::ioctl(s.Descriptor(), FIONREAD, &held);
    }
    EXPECT_EQ(s.Waiting(), total);
    char c = 0;
    ASSERT_EQ(s.Take(&c, 1), 1u);
    EXPECT_EQ(s.Waiting(), total - 1);
    std::string got(total, '\0');
    std::size_t taken = 1;
    // Takes the rest a byte at a time; only the count is checked.
    while (taken < total && s.Take(&got[taken], 1) == 1)
        ++taken;
    EXPECT_EQ(taken, total);
    EXPECT_EQ(s.Waiting(), 0u);
}

// A separate writer sends 300000 bytes, more than fits unread, while the reader alternates Take
// and WaitReadable. The pattern repeats every 251 bytes, a prime, so misplaced chunks show.
TEST_F(SocketTest, ReceivesMoreThanOneBufferfulIntact) {
    net::Socket s;
    Fd peer = Pair(s);
    std::string sent(300 * 1000, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i * 7 % 251);
    std::thread writer([&] { peer.Write(sent); });
    std::string got;
    char c;
    while (got.size() < sent.size()) {
        if (s.Take(&c, 1) == 1)
            got += c;
        else if (!WaitReadable(s))
            break;
    }
    writer.join();
    EXPECT_TRUE(got == sent) << "received " << got.size() << " bytes, not the ones sent";
}

TEST_F(SocketTest, ReadableTellsOfTheOneSocketNow) {
    net::Socket quiet;
    net::Socket busy;
    Fd quietPeer = Pair(quiet);
    Fd busyPeer = Pair(busy);
    busyPeer.Write("n");
    ASSERT_TRUE(WaitSystem(busy));
    EXPECT_FALSE(quiet.Readable());
    EXPECT_TRUE(busy.Readable());
    EXPECT_EQ(busy.Waiting(), 1u);
}

// Filled by the captureless trace lambda below, one (isSend, microseconds) pair per call.
std::vector<std::pair<bool, long long>> g_traced;

// Wall-clock microseconds, the scale of the traced values. Example: 2 s and 500000 ns give
// 2000500.
long long RealtimeMicroseconds() {
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

// The kernel starts stamping arrivals some time after the first socket asks for it. This keeps a
// stamping socket open and returns once its data comes stamped.
bool StampingStarted(const Listener& to, Fd* sender, Fd* receiver) {
    *sender = Fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(to.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sender->get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    *receiver = to.Accept();
    // Asks the kernel to stamp arrivals on the accepted end. Each stamp comes back as a control
    // message.
    const int on = 1;
    ::setsockopt(receiver->get(), SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    // Up to 100000 one-byte round trips. The control buffer fits one timespec, and the first
    // message that carries a control header shows stamping has begun.
    for (int i = 0; i < 100000; ++i) {
        sender->Write("s");
        char byte;
        iovec part = {&byte, 1};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        msghdr message = {};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        if (!WaitSystem(receiver->get()) || ::recvmsg(receiver->get(), &message, 0) != 1)
            return false;
        if (CMSG_FIRSTHDR(&message))
            return true;
    }
    return false;
}

// With stamping running, the one Take must trace a receive stamped at the data's arrival, no later
// than beforeRead and within kSafetyMs before it. The one Send must trace a send between
// beforeRead and afterSend: exactly two entries.
TEST_F(SocketTest, TraceGivesTheKernelsArrivalTimeAndTheSendTime) {
    Fd stampSender;
    Fd stampReceiver;
    // The stamping pair stays open to the end of the test, so stamping stays on while the socket
    // under test reads.
    ASSERT_TRUE(StampingStarted(listener, &stampSender, &stampReceiver));
    g_traced.clear();
    net::seams::SetSocketTrace([](bool isSend, long long usec) { g_traced.emplace_back(isSend, usec); });
    net::Socket s;
    Fd peer = Pair(s);
    peer.Write("Str: 18\r\n");
    ASSERT_TRUE(WaitSystem(s));
    const long long beforeRead = RealtimeMicroseconds();
    char c;
    ASSERT_EQ(s.Take(&c, 1), 1u);
    ASSERT_TRUE(s.Send("n\r\n", 3));
    const long long afterSend = RealtimeMicroseconds();
    // Removed before the checks, so only the calls between were recorded.
    net::seams::SetSocketTrace(nullptr);

    ASSERT_EQ(g_traced.size(), 2u);
    EXPECT_FALSE(g_traced[0].first);
    EXPECT_LE(g_traced[0].second, beforeRead) << "the data's arrival, not the time of the read";
    EXPECT_GT(g_traced[0].second, beforeRead - kSafetyMs * 1000LL);
    EXPECT_TRUE(g_traced[1].first);
    EXPECT_GE(g_traced[1].second, beforeRead);
    EXPECT_LE(g_traced[1].second, afterSend);
}

struct PeerEndCase {
    const char* name;
    std::string before;
    bool reset;
    std::string read;  // what the program gets of `before`
};

std::ostream& operator<<(std::ostream& out, const PeerEndCase& c) {
    return out << c.name;
}

class PeerEndTest : public SocketTest, public ::testing::WithParamInterface<PeerEndCase> {};

// Whether the peer closes or resets, once all is read the socket is ended and readable, with
// nothing waiting and nothing to peek. A reset drops even bytes that had reached the system.
TEST_P(PeerEndTest, ReadsAsClosedOnceAllIsRead) {
    const PeerEndCase& c = GetParam();
    net::Socket s;
    Fd peer = Pair(s);
    if (!c.before.empty()) {
        peer.Write(c.before);
        ASSERT_TRUE(WaitSystem(s));
    }
    c.reset ? peer.Reset() : peer.Close();
    // Waits for the reset to arrive before reading, so the bytes written before it are already
    // gone and the case does not depend on timing.
    if (c.reset) {
        ASSERT_TRUE(WaitSystem(s, 0));  // the reset has come
    }
    ASSERT_TRUE(WaitReadable(s));
    std::string got;
    char ch;
    while (s.Take(&ch, 1) == 1)
        got += ch;
    EXPECT_TRUE(s.Ended());
    EXPECT_EQ(got, c.read);
    // An ended socket still reads as readable, so a caller sees the end rather than waiting on it.
    EXPECT_TRUE(s.Readable());
    EXPECT_EQ(s.Waiting(), 0u);
    EXPECT_FALSE(s.Peek(ch));
    EXPECT_TRUE(s.Ended());
}

INSTANTIATE_TEST_SUITE_P(Ends, PeerEndTest,
                         ::testing::Values(PeerEndCase{"Close", "", false, ""},
                                           PeerEndCase{"CloseAfterData", "Str: 18\r\n", false, "Str: 18\r\n"},
                                           PeerEndCase{"Reset", "", true, ""},
                                           PeerEndCase{"ResetDropsWhatWasNotTaken", "Str: 18\r\n", true, ""}),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace sockettest
