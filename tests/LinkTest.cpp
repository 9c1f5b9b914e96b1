// The server link: the line reader, connecting and disconnecting with the state of the window, and
// what the program sends by hand.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <ostream>

#include "link/RollerSock.h"
#include "net/Hold.h"
#include "tests/DialogFixture.h"
#include "tests/support/Connection.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"

namespace {

class LinkTest : public DialogTest {
protected:
    // Opens the window and connects it to the peer.
    void Connect() {
        Open();
        ConnectAgain();
    }
    void ConnectAgain() { ConnectTo(peer); }
    // Waits, without running the window's handlers, until the system holds `count` bytes for the
    // program (and, when asked, the peer's close behind them).
    bool WaitForBytes(int count, bool closed = false) {
        return testsupport::WaitForBytes(*dlg, static_cast<size_t>(count), closed);
    }
    std::vector<std::string> ReadLines(int count) {
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) {
            std::string line;
            dlg->m_pSocket->ReadLine(line);
            lines.push_back(line);
        }
        return lines;
    }

    Peer peer;
};

}  // namespace

namespace {

struct WaitingLines {
    const char* name;
    std::string waiting;
    std::vector<std::string> lines;
};

void PrintTo(const WaitingLines& c, std::ostream* out) {
    *out << c.name;
}

const WaitingLines kWaitingLines[] = {
    {"CR_LF", "abc\r\n", {"abc\r\n", ""}},
    {"LF_CR", "abc\n\r", {"abc\n\r", ""}},
    {"CR_CR_then_LF", "abc\r\r\n", {"abc\r\r", "\n", ""}},
    {"LF_LF", "a\n\nb\n", {"a\n\n", "b\n"}},
    {"two_lines_in_one_packet", "one\r\ntwo\r\n", {"one\r\n", "two\r\n", ""}},
    {"no_line_end_yet", "abc", {"abc", ""}},
    // 0xFF comes doubled, as telnet escapes it.
    {"every_byte_is_a_character",
     std::string("\xff\xff\x1b[0m\0z\n", 9),
     {std::string("\xff\x1b[0m\0z\n", 8)}},
};

class ReadLineTest : public LinkTest, public ::testing::WithParamInterface<WaitingLines> {};

}  // namespace

TEST_P(ReadLineTest, TakesOneLineWithItsEnd) {
    const WaitingLines& c = GetParam();
    Connect();
    peer.Write(c.waiting);
    ASSERT_TRUE(WaitForBytes(static_cast<int>(c.waiting.size())));
    EXPECT_EQ(ReadLines(static_cast<int>(c.lines.size())), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Waiting, ReadLineTest, ::testing::ValuesIn(kWaitingLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTest, RestOfALineArrivingLaterIsALineOfItsOwn) {
    Connect();
    peer.Write("Str: 1");
    ASSERT_TRUE(WaitForBytes(6));
    EXPECT_EQ(ReadLines(1), std::vector<std::string>{"Str: 1"});
    peer.Write("3 Int: 9\r\n");
    ASSERT_TRUE(WaitForBytes(10));
    EXPECT_EQ(ReadLines(1), std::vector<std::string>{"3 Int: 9\r\n"});
}

namespace {

// Whether the server ends with a reset rather than a close.
class ServerEndTest : public LinkTest, public ::testing::WithParamInterface<bool> {};

std::string EndName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "reset" : "close";
}

}  // namespace

TEST_P(ServerEndTest, MidLineGivesThePartAndClosesTheSocket) {
    const bool reset = GetParam();
    Connect();
    peer.Write("par");
    ASSERT_TRUE(WaitForBytes(3));
    peer.Close(reset);
    ASSERT_TRUE(WaitForBytes(reset ? 0 : 3, true));
    std::string line;
    dlg->m_pSocket->ReadLine(line);
    EXPECT_EQ(line, reset ? "" : "par");
    EXPECT_FALSE(dlg->m_pSocket->IsOpen()) << "the reader closes the socket";
    EXPECT_FALSE(dlg->m_pSocket->IsReadable());
    EXPECT_EQ(dlg->m_pSocket->PeekChar(), 0);
    // The flag, status and buttons are the handlers' business, not the reader's.
    EXPECT_TRUE(dlg->m_bConnected);
    EXPECT_EQ(Text(IDC_STATUS), "Connected");
}

INSTANTIATE_TEST_SUITE_P(Ends, ServerEndTest, ::testing::Bool(), EndName);

TEST_F(LinkTest, OneNotificationDrainsEveryWaitingLine) {
    Connect();
    peer.Write("Welcome\r\nStr: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\nKeep these stats? (y/n) ");
    ASSERT_TRUE(
        SpinUntil([&] { return dlg->m_nTotalRolls == 1 && Log().find("(y/n) ") != std::string::npos; }));
    EXPECT_EQ(Log(),
              "Successfully connected\r\nWelcome\r\nStr: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\nKeep these "
              "stats? (y/n) ")
        << "each line once, the stat line with its prompt";
    EXPECT_EQ(peer.Read(3), "n\r\n");
    EXPECT_EQ(Text(IDC_CUR_STR), "3");
    EXPECT_EQ(Text(IDC_STATUS), "Rolling...");
}

TEST_F(LinkTest, ConnectionStatesShowInTheWindow) {
    Open();
    EXPECT_EQ(Text(IDC_STATUS), "Ready");
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    EXPECT_FALSE(Enabled(IDC_DISCONNECT));

    ConnectAgain();
    EXPECT_TRUE(dlg->m_bConnected);
    EXPECT_FALSE(Enabled(IDC_CONNECT));
    EXPECT_TRUE(Enabled(IDC_DISCONNECT));
    EXPECT_EQ(Text(IDC_STATUS), "Connected");
    EXPECT_EQ(Log(), "Successfully connected\r\n");

    // The user's Disconnect: buttons change, status and flag stay.
    Click(IDC_DISCONNECT);
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    EXPECT_FALSE(Enabled(IDC_DISCONNECT));
    EXPECT_EQ(Text(IDC_STATUS), "Connected");
    EXPECT_TRUE(dlg->m_bConnected);
    EXPECT_EQ(peer.ReadToEnd(), "") << "the server sees the end of the stream";

    // Connect again, first shutting down the socket that is already closed.
    ConnectAgain();
    EXPECT_EQ(Log(), "Successfully connected\r\nDisconnected\r\nSuccessfully connected\r\n");

    // The server closes with nothing waiting.
    peer.Close();
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Disconnected"; }));
    EXPECT_FALSE(dlg->m_bConnected);
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    EXPECT_FALSE(Enabled(IDC_DISCONNECT));
    EXPECT_NE(Log().find("Socket disconnected\r\n"), std::string::npos);

    // And the window connects again.
    ConnectAgain();
    EXPECT_TRUE(Enabled(IDC_DISCONNECT));
}

TEST_F(LinkTest, ConnectWhileConnectedDropsTheOldConnection) {
    Connect();
    Peer second;
    SetText(IDC_PORT, std::to_string(second.Port()).c_str());
    Click(IDC_CONNECT);  // the button is disabled while connected; the handler still runs when called
    EXPECT_FALSE(Enabled(IDC_CONNECT));
    dlg->OnConnectButton();
    ASSERT_TRUE(second.Accept());
    EXPECT_EQ(peer.ReadToEnd(), "") << "the first server sees the end of the stream";
    EXPECT_EQ(Text(IDC_STATUS), "Connected");
    EXPECT_TRUE(dlg->m_bConnected);
}

namespace {

struct FailedConnect {
    const char* name;
    const char* server;
    enum class Port { Unused, Zero, PeerPlus65536, Peer } port;
    const char* why;  // what the log says after "Failed to connect to HOST:PORT: "
};

void PrintTo(const FailedConnect& c, std::ostream* out) {
    *out << c.name;
}

const FailedConnect kFailedConnects[] = {
    {"refused", "127.0.0.1", FailedConnect::Port::Unused, "connection refused"},
    {"port_0", "127.0.0.1", FailedConnect::Port::Zero, "not a valid host and port"},
    {"port_above_65535_does_not_wrap", "127.0.0.1", FailedConnect::Port::PeerPlus65536,
     "not a valid host and port"},
    {"name_that_does_not_resolve", "no-such-host.invalid", FailedConnect::Port::Peer, "no such host"},
    {"empty_host", "", FailedConnect::Port::Peer, "not a valid host and port"},
};

class FailedConnectTest : public LinkTest, public ::testing::WithParamInterface<FailedConnect> {};

}  // namespace

TEST_P(FailedConnectTest, SaysFailedToConnect) {
    const FailedConnect& c = GetParam();
    const ClosedPort closed;
    const int port = c.port == FailedConnect::Port::Unused          ? closed.Port()
                     : c.port == FailedConnect::Port::Zero          ? 0
                     : c.port == FailedConnect::Port::PeerPlus65536 ? 65536 + peer.Port()
                                                                    : peer.Port();
    Open();
    SetText(IDC_SERVER, c.server);
    SetText(IDC_PORT, std::to_string(port).c_str());
    Click(IDC_CONNECT);
    EXPECT_EQ(Text(IDC_STATUS), "Failed to connect");
    EXPECT_FALSE(dlg->m_bConnected);
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    EXPECT_FALSE(Enabled(IDC_DISCONNECT));
    const std::string said =
        std::string("Failed to connect to ") + c.server + ":" + std::to_string(port) + ": " + c.why + "\r\n";
    EXPECT_EQ(Log().substr(0, said.size()), said) << "the status stays short; the log says why";
    // A good connect works straight after.
    ConnectAgain();
}

INSTANTIATE_TEST_SUITE_P(Targets, FailedConnectTest, ::testing::ValuesIn(kFailedConnects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkTest, ServerGoneAfterDataKeepsStatusAndButtons) {
    Connect();
    SetText(IDC_PARSE, "Str: %str");
    peer.Write("Str: 3\r\n");
    ASSERT_TRUE(SpinUntil([&] { return dlg->m_nTotalRolls == 1; }));
    ASSERT_EQ(peer.Read(3), "n\r\n");  // a server that closes with unread bytes resets instead
    peer.Write("Goodbye\r\n");
    peer.Close();
    // The last line and the close are both here before the window looks.
    ASSERT_TRUE(WaitForBytes(9, true));
    ASSERT_TRUE(SpinUntil([&] { return !dlg->m_bConnected; }));
    EXPECT_NE(Log().find("Goodbye\r\n"), std::string::npos);
    EXPECT_EQ(Text(IDC_STATUS), "Rolling...") << "the last status stays";
    EXPECT_TRUE(Enabled(IDC_DISCONNECT)) << "until the user acts";
    EXPECT_FALSE(Enabled(IDC_CONNECT));
    // The user's Disconnect frees Connect, which works again.
    Click(IDC_DISCONNECT);
    ConnectAgain();
}

namespace {

struct ServerClose {
    const char* name;
    bool lineReadFirst;  // the window has read the last line before the close arrives
    bool fullClose;      // the server closes its socket, or only shuts its sending side
};

void PrintTo(const ServerClose& c, std::ostream* out) {
    *out << c.name;
}

const ServerClose kServerCloses[] = {
    {"half_close_after_the_line_was_read", true, false},
    {"half_close_behind_the_line", false, false},
    {"full_close_after_the_line_was_read", true, true},
    {"full_close_behind_the_line", false, true},
};

class ServerCloseTest : public LinkTest, public ::testing::WithParamInterface<ServerClose> {};

}  // namespace

// However the server ends the connection, this side reads what came before and closes too.
TEST_P(ServerCloseTest, ThisSideClosesAfterReadingWhatRemains) {
    const ServerClose& c = GetParam();
    Connect();
    peer.Write("Goodbye\r\n");
    if (c.lineReadFirst) {
        ASSERT_TRUE(SpinUntil([&] { return Log().find("Goodbye") != std::string::npos; }));
    }
    if (c.fullClose)
        peer.Close();
    else
        peer.ShutdownWrite();
    if (!c.lineReadFirst) {
        ASSERT_TRUE(WaitForBytes(9, true));
    }
    ASSERT_TRUE(SpinUntil([&] { return !dlg->m_pSocket->IsOpen(); })) << Log();
    EXPECT_FALSE(dlg->m_bConnected);
    EXPECT_NE(Log().find("Goodbye\r\n"), std::string::npos) << Log();
    if (!c.fullClose) {
        EXPECT_EQ(peer.ReadToEnd(), "");
        EXPECT_TRUE(peer.SawEnd()) << "the server sees this side's close";
    }
    if (c.lineReadFirst) {
        // The close notification: Connect is offered at once.
        EXPECT_EQ(Text(IDC_STATUS), "Disconnected");
        EXPECT_TRUE(Enabled(IDC_CONNECT));
        EXPECT_FALSE(Enabled(IDC_DISCONNECT));
    } else {
        // Found gone while reading: Connect waits for the user's Disconnect.
        EXPECT_FALSE(Enabled(IDC_CONNECT));
        EXPECT_TRUE(Enabled(IDC_DISCONNECT));
        Click(IDC_DISCONNECT);
    }
    ConnectAgain();
}

INSTANTIATE_TEST_SUITE_P(Closes, ServerCloseTest, ::testing::ValuesIn(kServerCloses),
                         [](const auto& info) { return std::string(info.param.name); });

// A CR at the end of one read and the LF at the start of the next are one line end.
TEST_F(LinkTest, ALineEndSplitBetweenTwoReadsIsOne) {
    Connect();
    ASSERT_TRUE(peer.Write("one\r"));
    ASSERT_TRUE(SpinUntil([&] { return Log().find("one") != std::string::npos; }));
    ASSERT_TRUE(peer.Write("\ntwo\n"));
    ASSERT_TRUE(peer.Write("\rthree\r\n"));
    ASSERT_TRUE(SpinUntil([&] { return Log().find("three") != std::string::npos; }));
    EXPECT_EQ(Log(), "Successfully connected\r\none\r\ntwo\r\nthree\r\n");
}

TEST_F(LinkTest, SendButtonSendsTheLineAndLogsIt) {
    Connect();
    SetText(IDC_SEND_TEXT, "look");
    Click(IDC_SEND);
    EXPECT_EQ(peer.Read(6), "look\r\n");
    EXPECT_EQ(Text(IDC_SEND_TEXT), "");
    EXPECT_EQ(Log(), "Successfully connected\r\nlook\r\n");

    // Enter in a wanted box clicks Send: an empty box sends a bare line end.
    auto* wanted = qobject_cast<QLineEdit*>(dlg->Control(IDC_WANT_STR));
    wanted->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(wanted, &enter);
    EXPECT_EQ(peer.Read(2), "\r\n");
    EXPECT_EQ(Log(), "Successfully connected\r\nlook\r\n\r\n");

    // So does Enter in the parse string's box, and in the line to send; not in the log.
    const struct {
        int id;
        bool sends;
    } boxes[] = {{IDC_PARSE, true}, {IDC_SEND_TEXT, true}, {IDC_OUTPUT, false}};
    for (const auto& box : boxes) {
        QWidget* w = dlg->Control(box.id);
        if (auto* combo = qobject_cast<QComboBox*>(w))
            w = combo->lineEdit();
        w->setFocus();
        const size_t before = Log().size();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &key);
        EXPECT_EQ(Log().size() > before, box.sends) << "Enter in control " << box.id;
    }
}

TEST_F(LinkTest, SendBeforeConnectingOnlyLogs) {
    Open();
    SetText(IDC_SEND_TEXT, "hello");
    Click(IDC_SEND);
    EXPECT_EQ(Text(IDC_SEND_TEXT), "");
    EXPECT_EQ(Log(), "hello\r\n");
    EXPECT_FALSE(peer.HasPendingConnection()) << "nothing reached any server";
}

namespace {

// A protocol stage of the simplest kind: it passes on every byte but 0xFF, as a telnet stage passes on
// the text and keeps the commands.
class DropFF : public CByteSource {
public:
    explicit DropFF(CByteSource& below) : m_below(below) {}
    bool Readable() override { return Skip(), m_below.Readable(); }
    unsigned long Waiting() override { return Skip(), m_below.Waiting(); }
    bool Ended() override { return Skip(), m_below.Ended(); }
    bool Next(char& c, bool peek) override { return Skip(), m_below.Next(c, peek); }

private:
    void Skip() {
        char c = 0;
        while (m_below.Next(c, true) && c == '\xff')
            m_below.Next(c, false);
    }
    CByteSource& m_below;
};

}  // namespace

TEST_F(LinkTest, AStageThatLeavesNothingIsNoClose) {
    Connect();
    DropFF stage(dlg->m_pSocket->SocketBytes());
    dlg->m_pSocket->SetSource(&stage);
    peer.Write("\xff\xff\xff");
    ASSERT_TRUE(WaitForBytes(3));
    QApplication::processEvents();
    peer.Write(
        "\xff"
        "Welcome\n\r");
    ASSERT_TRUE(SpinUntil([&] { return Log().find("Welcome") != std::string::npos; }));
    EXPECT_EQ(Log(), "Successfully connected\r\nWelcome\r\n");
    EXPECT_TRUE(dlg->m_bConnected) << "protocol bytes alone are not the server going away";
    EXPECT_TRUE(dlg->m_pSocket->IsOpen());

    peer.Close();
    ASSERT_TRUE(SpinUntil([&] { return !dlg->m_bConnected; }));
    dlg->m_pSocket->SetSource(nullptr);
}

TEST_F(LinkTest, ANotificationStopsAtItsBudgetAndTheRestFollows) {
    Connect();
    dlg->m_pSocket->SetPassBudget(std::chrono::microseconds(0));  // one line a pass
    peer.Write("one\n\rtwo\n\rthree\n\r");
    ASSERT_TRUE(WaitForBytes(15));
    dlg->m_pSocket->OnReceive();
    EXPECT_EQ(Log(), "Successfully connected\r\none\r\n") << "one pass, one line";
    ASSERT_TRUE(SpinUntil([&] { return Log().find("three") != std::string::npos; }));
    EXPECT_EQ(Log(), "Successfully connected\r\none\r\ntwo\r\nthree\r\n") << "in order, none twice";
}

// A chunk of lines that reaches the system just as the poll timer ticks: the tick reads none of them,
// and the notification that follows reads them all, with no further tick (the real timer's ticks are
// at least 250 ms apart, and only events already due run here).
TEST_F(LinkTest, LinesThatComeAtATickAreAllReadByTheNotification) {
    Connect();
    const std::string connected = Log();
    peer.Write("one\n\rtwo\n\rthree\n\r");
    ASSERT_TRUE(WaitForBytes(15));
    dlg->OnTimer(CQuenlithDlg::kPollTimer);
    EXPECT_EQ(Log(), connected) << "the tick read a line";
    EXPECT_TRUE(dlg->Polling()) << "a look that found something waiting looks again";
    const std::string all = connected + "one\r\ntwo\r\nthree\r\n";
    for (int i = 0; i < 20 && Log() != all; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(Log(), all) << "lines waited for a later tick";
    dlg->OnTimer(CQuenlithDlg::kPollTimer);
    EXPECT_FALSE(dlg->Polling()) << "with nothing waiting, the poll stops waking the window";
    peer.Write("four\n\r");
    EXPECT_TRUE(SpinUntil([&] { return Log() == all + "four\r\n"; })) << "an arrival needs no poll";
}

// While a blocking call or a modal box holds notifications, the poll timer's ticks are dropped, not kept
// for later: no line is read inside the hold, and the notification after it reads the line.
TEST_F(LinkTest, PollTicksAreDroppedWhileNotificationsAreHeld) {
    Connect();
    const std::string connected = Log();
    {
        const net::HoldNotifications hold;
        peer.Write("Welcome\n\r");
        ASSERT_TRUE(WaitForBytes(9));
        dlg->OnTimer(CQuenlithDlg::kPollTimer);
        bool over = false;
        QTimer::singleShot(3 * 250, [&] { over = true; });  // three periods of the poll timer
        ASSERT_TRUE(SpinUntil([&] { return over; }));
        EXPECT_EQ(Log(), connected) << "no tick read the waiting line";
    }
    dlg->OnTimer(CQuenlithDlg::kPollTimer);
    EXPECT_TRUE(SpinUntil([&] { return Log() == connected + "Welcome\r\n"; })) << "read after the hold";
}
