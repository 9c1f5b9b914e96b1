// Faults of the server and of files: each ends with the window usable and in the state it should be.
#include <poll.h>
#include <sys/socket.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <ostream>
#include <random>
#include <thread>

#include "link/RollerSock.h"
#include "net/Seams.h"
#include "sys/Seams.h"
#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"
#include "ui/Modal.h"
#include "ui/widgets/Seams.h"

namespace {

class FaultTest : public DialogTest {
protected:
    void TearDown() override {
        net::seams::SetBlockingTimeoutMs(0);
        DialogTest::TearDown();
    }
    // The user's way back after any fault: Disconnect when it is offered, then Connect.
    void ReconnectTo(Peer& p) {
        if (Enabled(IDC_DISCONNECT))
            Click(IDC_DISCONNECT);
        ASSERT_TRUE(Enabled(IDC_CONNECT));
        ConnectTo(p);
    }
    Peer peer;
};

}  // namespace

TEST_F(FaultTest, ResetInTheMiddleOfALine) {
    Open();
    ConnectTo(peer);
    peer.Write("Str: 1");
    peer.Close(/*reset=*/true);
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Disconnected"; }));
    EXPECT_FALSE(dlg->m_bConnected);
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    EXPECT_FALSE(Enabled(IDC_DISCONNECT));
    ReconnectTo(peer);
}

TEST_F(FaultTest, ServerClosesWhileAFileIsBeingSent) {
    std::string file;
    std::string sent;  // the file as it goes on the wire
    for (int i = 0; i < 40000; ++i) {
        const std::string line = "say line " + std::to_string(i) + " of a long speech";
        file += line + "\n";
        sent += line + "\r\n";
    }
    WriteFile("speech.txt", file);
    Open();
    ConnectTo(peer);
    // The server reads a little, then hangs up while the window is still sending.
    std::string got;
    std::thread server([&] {
        got = peer.Read(4096);
        peer.Close(true);
    });
    dlg->m_strSendFile = Path("speech.txt").c_str();
    dlg->SendTextFile();
    server.join();
    ASSERT_GE(got.size(), 4096u);
    EXPECT_EQ(got, sent.substr(0, got.size())) << "the server got the file's first lines, in order";
    EXPECT_EQ(Text(IDC_STATUS), "File sent");
    // Once the window runs, it learns of the hang-up.
    ASSERT_TRUE(SpinUntil([&] { return !dlg->m_bConnected; }));
    EXPECT_EQ(Text(IDC_STATUS), "Disconnected");
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    EXPECT_FALSE(Enabled(IDC_DISCONNECT));
    EXPECT_EQ(Log(), "Successfully connected\r\nSocket disconnected\r\n") << "sent lines are not logged";
    ReconnectTo(peer);
}

TEST_F(FaultTest, ServerThatNeverSpeaks) {
    Open();
    ConnectTo(peer);
    for (int tick = 0; tick < 5; ++tick)
        dlg->OnTimer(1);
    SetText(IDC_SEND_TEXT, "hello?");
    Click(IDC_SEND);
    EXPECT_EQ(peer.Read(8), "hello?\r\n");
    EXPECT_EQ(Text(IDC_STATUS), "Connected");
    EXPECT_TRUE(Enabled(IDC_DISCONNECT));
    ReconnectTo(peer);
}

namespace {

constexpr int kSmallBuffer = 4096;
constexpr char kStoppedReading[] = "The server stopped reading: disconnected\r\n";

// A file of `lines` numbered commands, and the same as it goes on the wire.
std::string CommandFile(int lines, std::string* wire) {
    std::string file;
    for (int i = 0; i < lines; ++i) {
        const std::string line = "say command number " + std::to_string(i) + " of the big file";
        file += line + "\n";
        *wire += line + "\r\n";
    }
    return file;
}

// The window's side of the connection keeps little unsent, so a server that stops reading stops it soon.
void ShrinkSendBuffer(const CQuenlithDlg& dlg) {
    ::setsockopt(dlg.m_pSocket->Socket().Descriptor(), SOL_SOCKET, SO_SNDBUF, &kSmallBuffer,
                 sizeof kSmallBuffer);
}

// A server that takes in little and slowly: small buffers on both sides of its connection.
class StalledServerTest : public FaultTest {
protected:
    void Start(const std::string& file) {
        WriteFile("commands.txt", file);
        Open();
        ConnectTo(slow);
        ShrinkSendBuffer(*dlg);
        dlg->m_strSendFile = Path("commands.txt").c_str();
    }
    // As after the server's close, with the reason in one line of the log.
    void ExpectClosedForStall() {
        EXPECT_FALSE(dlg->m_pSocket->IsOpen());
        EXPECT_FALSE(dlg->m_bConnected);
        EXPECT_EQ(Text(IDC_STATUS), "Disconnected");
        EXPECT_TRUE(Enabled(IDC_CONNECT));
        EXPECT_FALSE(Enabled(IDC_DISCONNECT));
        EXPECT_EQ(Log(), std::string("Successfully connected\r\n") + kStoppedReading);
    }
    Peer slow{kSmallBuffer};
};

}  // namespace

TEST_F(StalledServerTest, ServerThatStopsReadingIsDisconnectedAndNothingFollowsTheCutLine) {
    net::seams::SetBlockingTimeoutMs(200);
    std::string wire;
    Start(CommandFile(100000, &wire));
    dlg->SendTextFile();  // gives up at the first line the server does not take, and stops
    ExpectClosedForStall();
    // A roll answer or a typed line after the cut one finds the connection closed.
    EXPECT_FALSE(dlg->m_pSocket->Send("n\r\n", 3));
    SetText(IDC_SEND_TEXT, "look");
    Click(IDC_SEND);
    const std::string got = slow.ReadToEnd();
    EXPECT_TRUE(slow.SawEnd());
    ASSERT_GT(got.size(), 0u);
    ASSERT_LT(got.size(), wire.size());
    EXPECT_TRUE(got == wire.substr(0, got.size())) << "the server got the file's start and nothing after it";
    ReconnectTo(slow);
    EXPECT_TRUE(dlg->m_pSocket->Send("n\r\n", 3)) << "a new connection sends again";
    EXPECT_EQ(slow.Read(3), "n\r\n");
}

// A line typed while a file waits on a server that takes nothing: the file's send gives up, and the line
// stays in the box, unsent, for the next connection.
TEST_F(StalledServerTest, ALineTypedDuringAStallThatEndsTheConnectionIsKept) {
    net::seams::SetBlockingTimeoutMs(1500);
    std::string wire;
    Start(CommandFile(100000, &wire));
    dlg.get()->show();
    bool typed = false;
    QTimer::singleShot(1000, [&] {
        // Typed as the player types: the keys wait with the rest of the input until the send is over.
        QWidget* box = dlg->Control(IDC_SEND_TEXT);
        box->setFocus();
        for (const char c : std::string("look")) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
            QApplication::sendEvent(box, &key);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        typed = true;
    });
    dlg->SendTextFile();
    ASSERT_TRUE(typed) << "the send never waited a second";
    ASSERT_TRUE(SpinUntil([&] { return Log().find("Not sent") != std::string::npos; })) << Log();
    EXPECT_EQ(Text(IDC_SEND_TEXT), "look");
    EXPECT_EQ(Log(), std::string("Successfully connected\r\n") + kStoppedReading +
                         "look\r\nNot sent: the connection is closed\r\n");
    const std::string got = slow.ReadToEnd();
    EXPECT_TRUE(got == wire.substr(0, got.size())) << "the server got the file's start and nothing after it";
    // Once connected again, Send sends it.
    ReconnectTo(slow);
    Click(IDC_SEND);
    EXPECT_EQ(slow.Read(6), "look\r\n");
    EXPECT_EQ(Text(IDC_SEND_TEXT), "");
}

namespace {

enum class Cancel { kDisconnect, kDisconnectSpace, kDisconnectEnter, kCloseWindow };

const char* NameOf(Cancel c) {
    switch (c) {
        case Cancel::kDisconnect:
            return "disconnect_click";
        case Cancel::kDisconnectSpace:
            return "disconnect_space_key";
        case Cancel::kDisconnectEnter:
            return "disconnect_enter_key";
        case Cancel::kCloseWindow:
            return "window_close";
    }
    return "";
}

void PrintTo(Cancel c, std::ostream* out) {
    *out << NameOf(c);
}

class StalledSendCancelTest : public StalledServerTest, public ::testing::WithParamInterface<Cancel> {};

void PressAndRelease(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void PressKey(QWidget* w, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

}  // namespace

// With the full limit of about 20 seconds, Disconnect or the window's close ends a stalled send at once.
TEST_P(StalledSendCancelTest, DisconnectAndCloseStayLiveDuringAStalledSend) {
    std::string wire;
    Start(CommandFile(100000, &wire));
    dlg.get()->show();
    std::chrono::steady_clock::time_point cancelledAt{};
    bool inSend = false;
    // The first pass of the event loop comes inside the send, once it waits.
    QTimer::singleShot(0, [&] {
        if (!inSend)
            return;
        cancelledAt = std::chrono::steady_clock::now();
        QWidget* disconnect = dlg->Control(IDC_DISCONNECT);
        switch (GetParam()) {
            case Cancel::kDisconnect:
                PressAndRelease(disconnect);
                break;
            case Cancel::kDisconnectSpace:
                PressKey(disconnect, Qt::Key_Space);
                break;
            case Cancel::kDisconnectEnter:
                PressKey(disconnect, Qt::Key_Return);
                break;
            case Cancel::kCloseWindow:
                dlg.get()->close();
                break;
        }
    });
    inSend = true;
    dlg->SendTextFile();
    inSend = false;
    const auto took = std::chrono::steady_clock::now() - cancelledAt;
    ASSERT_NE(cancelledAt, std::chrono::steady_clock::time_point{}) << "the send never waited";
    EXPECT_LT(took, std::chrono::seconds(1));
    ExpectClosedForStall();
    const std::string got = slow.ReadToEnd();
    EXPECT_TRUE(got == wire.substr(0, got.size()));
    // The click or close is handled once the send is over: the greyed Disconnect does nothing, the
    // window closes.
    if (GetParam() == Cancel::kCloseWindow)
        EXPECT_TRUE(SpinUntil([&] { return dlg->HasEnded(); }));
    else
        EXPECT_FALSE(dlg->HasEnded());
}

INSTANTIATE_TEST_SUITE_P(Ways, StalledSendCancelTest,
                         ::testing::Values(Cancel::kDisconnect, Cancel::kDisconnectSpace,
                                           Cancel::kDisconnectEnter, Cancel::kCloseWindow),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// A box that holds no number is never reported from a server line, however many come: a message box
// opened there would leave the line's roll unanswered. The player's own Close reports it.
TEST_F(FaultTest, BadValueIsNotReportedWhileLinesArriveButOnClose) {
    Open();
    ConnectTo(peer);
    SetText(IDC_WANT_STR, "eight");
    peer.Write("one\r\n");
    ASSERT_TRUE(SpinUntil([&] { return Log().find("one") != std::string::npos; }));
    peer.Write("two\r\nthree\r\n");
    ASSERT_TRUE(SpinUntil([&] { return Log().find("three") != std::string::npos; }));
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());
    EXPECT_EQ(Text(IDC_WANT_STR), "eight") << "what the player typed stays";
    Click(IDOK);
    EXPECT_EQ(sys::seams::TakeMessageBoxTexts(), std::vector<std::string>{FormBinder::kBadNumber});
    EXPECT_FALSE(dlg->HasEnded());
}

namespace {

struct BadSettings {
    const char* name;
    std::string file;
    std::string server;  // the host the window shows, when the case names one
};

void PrintTo(const BadSettings& c, std::ostream* out) {
    *out << c.name;
}

std::string RandomBytes(size_t count) {
    std::mt19937 random(7);
    std::string bytes;
    for (size_t i = 0; i < count; ++i)
        bytes += static_cast<char>(random() & 0xFF);
    return bytes;
}

const std::string kMegabyte(1 << 20, 'm');

const BadSettings kBadSettings[] = {
    {"binary", RandomBytes(4096), ""},
    {"a_1_MiB_first_line", kMegabyte + "\n23\nStr: %str\n", ""},
    {"a_1_MiB_parse_string", "host\n23\n" + kMegabyte + "\n", "host"},
    {"no_line_end_at_all", "hostonly", "hostonly"},
    {"zero_byte_in_the_host", std::string("ho\0st\n23\n", 9), "ho"},
};

class BadSettingsTest : public DialogTest, public ::testing::WithParamInterface<BadSettings> {};

}  // namespace

TEST_P(BadSettingsTest, NeverCrash) {
    const BadSettings& c = GetParam();
    Open(c.file);
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());
    if (!c.server.empty()) {
        EXPECT_EQ(Text(IDC_SERVER), c.server);
    }
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    // The window still works: a line can be matched and logged.
    dlg->AppendOutput("still here\r\n", CQuenlithDlg::OutputFrom::kServer);
    EXPECT_NE(Log().find("still here"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, BadSettingsTest, ::testing::ValuesIn(kBadSettings),
                         [](const auto& info) { return std::string(info.param.name); });
