// Notifications, against real loopback connections: when OnReceive and OnClose come, and that a handler
// may end, re-make or delete its own socket.
#include "tests/net/SocketTestSupport.h"

#include <QTimer>
#include <ostream>
#include <string>

#include "net/Hold.h"

namespace sockettest {
namespace {

struct RedeliveryCase {
    const char* name;
    int readPerCall;
    int expectedCalls;
};

std::ostream& operator<<(std::ostream& out, const RedeliveryCase& c) {
    return out << c.name;
}

class RedeliveryTest : public SocketTest, public ::testing::WithParamInterface<RedeliveryCase> {};

TEST_P(RedeliveryTest, OnReceiveComesAgainWhileBytesRemain) {
    Recorder s;
    Fd peer = Pair(s.socket);
    s.readPerCall = GetParam().readPerCall;
    peer.Write("abcdef");
    ASSERT_TRUE(SpinUntil([&] { return s.got.size() == 6; }));
    EXPECT_EQ(s.got, "abcdef");
    EXPECT_EQ(s.receives, GetParam().expectedCalls);
    // No call comes for nothing: the next one is for the next byte.
    peer.Write("Z");
    ASSERT_TRUE(SpinUntil([&] { return s.got.size() == 7; }));
    Pump();
    EXPECT_EQ(s.receives, GetParam().expectedCalls + 1);
    EXPECT_EQ(s.closes, 0);
}

INSTANTIATE_TEST_SUITE_P(Reads, RedeliveryTest,
                         ::testing::Values(RedeliveryCase{"All", -1, 1}, RedeliveryCase{"TwoAtATime", 2, 3},
                                           RedeliveryCase{"OneAtATime", 1, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reader above the socket that asks for a call to take what it holds, and takes nothing from the
// socket in it, still hears of the bytes that come next.
TEST_F(SocketTest, BytesAfterARequestedCallThatReadNothingAreNotified) {
    struct Above : net::SocketOwner {
        net::Socket socket{this};
        int receives = 0;
        bool readSocket = true;
        std::string got;
        void OnReceive() override {
            ++receives;
            char c;
            while (readSocket && socket.Take(&c, 1) == 1)
                got += c;
        }
    } s;
    Fd peer = Pair(s.socket);
    peer.Write("a");
    ASSERT_TRUE(SpinUntil([&] { return s.got == "a"; }));
    s.readSocket = false;
    s.socket.RequestReceive();
    ASSERT_TRUE(SpinUntil([&] { return s.receives == 2; }));
    s.readSocket = true;
    peer.Write("b");
    EXPECT_TRUE(SpinUntil([&] { return s.got == "ab"; })) << "the notification for b was lost";
    EXPECT_EQ(s.receives, 3);
}

TEST_F(SocketTest, OnReceiveComesForBytesACountPulledIntoTheBuffer) {
    Recorder s;
    Fd peer = Pair(s.socket);
    peer.Write("abc");
    ASSERT_TRUE(WaitSystem(s.socket));
    EXPECT_EQ(s.socket.Waiting(), 3u);  // the system has nothing left to report
    ASSERT_TRUE(SpinUntil([&] { return s.got.size() == 3; }));
    EXPECT_EQ(s.got, "abc");
    EXPECT_EQ(s.receives, 1);
}

// A reader above the socket takes, outside a notification, what has just reached the system, and holds
// it for its handler: the call still comes, though the socket's buffer and the system are empty by then.
TEST_F(SocketTest, BytesAReaderAboveTookOutsideANotificationStillBringACall) {
    struct Above : net::SocketOwner {
        net::Socket socket{this};
        std::string held;
        std::string handled;
        void Pull() {
            char buffer[16];
            const std::size_t n = socket.Take(buffer, sizeof buffer);
            held.append(buffer, n);
        }
        void OnReceive() override {
            Pull();
            handled += held;
            held.clear();
        }
    } s;
    Fd peer = Pair(s.socket);
    peer.Write("abc");
    ASSERT_TRUE(WaitSystem(s.socket));
    s.Pull();
    ASSERT_EQ(s.held, "abc");
    EXPECT_TRUE(SpinUntil([&] { return s.handled == "abc"; })) << "the bytes waited in the reader above";
}

// A handler that reads all, and while it runs, after its read found nothing more, gets bytes from the
// peer: they are read whole and once, by this handler or the next, and later bytes after them.
TEST_F(SocketTest, BytesThatComeDuringAHandlerAreReadOnce) {
    struct Late : net::SocketOwner {
        net::Socket socket{this};
        Fd* peer = nullptr;
        int receives = 0;
        std::string got;
        void OnReceive() override {
            ++receives;
            char buf[64];
            for (std::size_t n; (n = socket.Take(buf, sizeof buf)) > 0;)
                got.append(buf, n);
            if (receives == 1) {
                peer->Write("more");
                ASSERT_TRUE(WaitSystem(socket));
                for (std::size_t n; (n = socket.Take(buf, sizeof buf)) > 0;)
                    got.append(buf, n);
            }
        }
    } s;
    Fd peer = Pair(s.socket);
    s.peer = &peer;
    peer.Write("first ");
    ASSERT_TRUE(SpinUntil([&] { return s.got == "first more"; })) << s.got;
    peer.Write("!");
    ASSERT_TRUE(SpinUntil([&] { return s.got == "first more!"; })) << s.got;
    Pump();
    EXPECT_LE(s.receives, 3);
}

// What a peer on the same machine does at once, while the handler that answered it still runs.
struct QuickPeerCase {
    const char* name;
    const char* reply;  // written back at once, or nullptr
    bool close;
    bool reset;
    std::string got;
    int receives;
    int closes;
};

std::ostream& operator<<(std::ostream& out, const QuickPeerCase& c) {
    return out << c.name;
}

class QuickPeerTest : public SocketTest, public ::testing::WithParamInterface<QuickPeerCase> {};

// A peer that goes while the handler that answered it still runs is reported by the close notification,
// with a reset dropping what it sent last.
TEST_P(QuickPeerTest, GoingDuringTheHandlerIsReportedByTheClose) {
    const QuickPeerCase& c = GetParam();
    struct Answerer : net::SocketOwner {
        net::Socket socket{this};
        const QuickPeerCase* c = nullptr;
        Fd* peer = nullptr;
        int receives = 0;
        int closes = 0;
        bool loopTurned = false;
        std::string got;
        void OnReceive() override {
            ++receives;
            char buf[64];
            for (std::size_t n; (n = socket.Take(buf, sizeof buf)) > 0;)
                got.append(buf, n);
            if (receives > 1)
                return;
            QTimer::singleShot(0, [this] { loopTurned = true; });
            ASSERT_TRUE(socket.Send("n\r\n", 3));
            char answer[3];
            ASSERT_EQ(::recv(peer->get(), answer, sizeof answer, MSG_WAITALL), 3);
            if (c->reply)
                peer->Write(c->reply);
            if (c->reset)
                peer->Reset();
            else if (c->close)
                peer->Close();
            ASSERT_TRUE(WaitSystem(socket, c->reset ? 0 : POLLIN));
        }
        void OnClose() override { ++closes; }
    } s;
    Fd peer = Pair(s.socket);
    s.c = &c;
    s.peer = &peer;
    peer.Write("first ");
    ASSERT_TRUE(SpinUntil([&] { return s.loopTurned && s.receives + s.closes >= c.receives + c.closes; }));
    Pump();
    EXPECT_EQ(s.got, c.got);
    EXPECT_EQ(s.receives, c.receives);
    EXPECT_EQ(s.closes, c.closes);
}

INSTANTIATE_TEST_SUITE_P(Peers, QuickPeerTest,
                         ::testing::Values(QuickPeerCase{"Closes", nullptr, true, false, "first ", 1, 1},
                                           QuickPeerCase{"RepliesAndResets", "late", false, true, "first ", 1,
                                                         1}),
                         ::testing::PrintToStringParamName());

// A peer that replies at once to every answer still leaves the window its turn.
TEST_F(SocketTest, AnAnswerAndReplyWithoutEndLeaveTheWindowItsTurn) {
    struct Chatter : net::SocketOwner {
        net::Socket socket{this};
        Fd* peer = nullptr;
        int receives = 0;
        bool loopTurned = false;
        void OnReceive() override {
            ++receives;
            char buf[64];
            while (socket.Take(buf, sizeof buf) > 0) {
            }
            if (receives == 1)
                QTimer::singleShot(0, [this] { loopTurned = true; });
            if (loopTurned)
                return;
            ASSERT_TRUE(socket.Send("n\r\n", 3));
            ASSERT_EQ(::recv(peer->get(), buf, 3, MSG_WAITALL), 3);
            peer->Write("again");
            ASSERT_TRUE(WaitSystem(socket));
        }
    } s;
    Fd peer = Pair(s.socket);
    s.peer = &peer;
    peer.Write("first");
    EXPECT_TRUE(SpinUntil([&] { return s.loopTurned; }));
}

// Whether the peer goes with a reset rather than a close.
class CloseNotificationTest : public SocketTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseNotificationTest, ComesOnceWhenThePeerGoes) {
    const bool reset = GetParam();
    Recorder s;
    Fd peer = Pair(s.socket);
    if (!reset)
        peer.Write("bye");
    reset ? peer.Reset() : peer.Close();
    ASSERT_TRUE(SpinUntil([&] { return s.closes > 0; }));
    Pump();
    EXPECT_EQ(s.closes, 1);
    EXPECT_EQ(s.got, reset ? "" : "bye");
}

INSTANTIATE_TEST_SUITE_P(Ends, CloseNotificationTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Reset" : "Close"); });

// Whether the socket connects anew rather than closes.
class EndedSocketTest : public SocketTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EndedSocketTest, IsNotNotifiedOfTheOldConnection) {
    const bool reconnect = GetParam();
    Recorder s;
    Fd peer = Pair(s.socket);
    peer.Write("late");
    ASSERT_TRUE(WaitSystem(s.socket));
    Fd fresh;
    if (reconnect)
        fresh = Pair(s.socket);
    else
        s.socket.Close();
    peer.Close();
    Pump();
    EXPECT_EQ(s.receives, 0);
    EXPECT_EQ(s.closes, 0);
    EXPECT_EQ(s.socket.Waiting(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, EndedSocketTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Connect" : "Close"); });

TEST_F(SocketTest, HandlerMayEndItsOwnSocket) {
    // Closed inside the handler: no more calls, not even for the peer's close.
    Recorder closing;
    closing.readPerCall = 1;
    closing.then = Recorder::Then::Close;
    Fd peer = Pair(closing.socket);
    peer.Write("abc");
    peer.Close();
    ASSERT_TRUE(SpinUntil([&] { return closing.receives > 0; }));
    Pump();
    EXPECT_EQ(closing.receives, 1);
    EXPECT_EQ(closing.closes, 0);

    // Deleted inside the handler, on the call that comes for the bytes left in the buffer (the address
    // checker sees any later use of it).
    bool deleted = false;
    auto* doomed = new Recorder;
    doomed->readPerCall = 1;
    doomed->then = Recorder::Then::Delete;
    doomed->thenOnCall = 2;
    doomed->deleted = &deleted;
    Fd peer2 = Pair(doomed->socket);
    peer2.Write("abc");
    peer2.Close();
    ASSERT_TRUE(SpinUntil([&] { return deleted; }));
    Pump();

    // Connected again inside the handler: what was left of the old connection is not reported on the new.
    Recorder again;
    again.readPerCall = 1;
    again.then = Recorder::Then::Reconnect;
    again.reconnectPort = listener.port();
    Fd old = Pair(again.socket);
    old.Write("abc");
    old.Close();
    ASSERT_TRUE(SpinUntil([&] { return listener.HasPending(); }));
    Fd fresh = listener.Accept();
    fresh.Write("Q");
    ASSERT_TRUE(SpinUntil([&] { return again.got.size() == 2; }));
    Pump();
    EXPECT_EQ(again.got, "aQ");
    EXPECT_EQ(again.receives, 2);
    EXPECT_EQ(again.closes, 0);
}

// Whether what comes during the hold is the peer's close rather than data.
class HoldTest : public SocketTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HoldTest, HeldNotificationsComeWhenTheHoldEnds) {
    const bool close = GetParam();
    Recorder s;
    Fd peer = Pair(s.socket);
    {
        const net::HoldNotifications hold;
        close ? peer.Close() : peer.Write("x");
        ASSERT_TRUE(WaitSystem(s.socket));
        // Long enough for the held notification to be looked at again more than once.
        bool over = false;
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

INSTANTIATE_TEST_SUITE_P(Arrivals, HoldTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Close" : "Data"); });

}  // namespace
}  // namespace sockettest
