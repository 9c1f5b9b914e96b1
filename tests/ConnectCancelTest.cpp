// A connect that fails, and one that gets no answer: the log says why; Disconnect and the window's close
// end the wait, and the window is left as after a failed connect.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

#include "net/Seams.h"
#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"

namespace {

using Clock = std::chrono::steady_clock;

// A listener on 127.0.0.1 with a backlog of 0 whose queue is full: a further connect is never answered.
class FullListener {
public:
    // The address is zeroed, so sin_port is 0 and the system picks a free port, which getsockname
    // reads back. If bind, listen or getsockname fails, the constructor returns with Full() false,
    // which the tests assert against.
    FullListener() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        auto* any = reinterpret_cast<sockaddr*>(&address);
        if (::bind(m_listener, any, size) != 0 || ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, any, &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Fills the queue: connects until one is left unanswered.
        for (int i = 0; i < 8; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            // Each descriptor is recorded before connecting, so the destructor closes it whatever
            // the connect does.
            m_queued.push_back(fd);
            ::connect(fd, any, size);
            pollfd p = {fd, POLLOUT, 0};
            // poll returns 0 when the socket has not become writable within 300 ms, meaning the
            // handshake went unanswered and the queue is full. At most 8 tries are made.
            if (::poll(&p, 1, 300) == 0) {
                m_full = true;
                return;
            }
        }
    }
    ~FullListener() {
        for (int fd : m_queued)
            ::close(fd);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    // Copying is deleted because the destructor closes descriptors, and a copy would close them
    // twice.
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    bool Full() const { return m_full; }
    int Port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    bool m_full = false;
    std::vector<int> m_queued;
};

enum class Way { kDisconnectClick, kDisconnectSpace, kCloseWindow, kGreyedConnectThenDisconnect };

struct CancelCase {
    const char* name;
    Way way;
};

// Press and release at the centre, sent synchronously. The release carries NoButton as the held
// buttons, since none remain down after it.
void PressAndRelease(QWidget* w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

class ConnectCancelTest : public DialogTest, public ::testing::WithParamInterface<CancelCase> {};

}  // namespace

// With the full limit of about 20 seconds, the way out comes a second into the wait and ends it at once.
TEST_P(ConnectCancelTest, EndsAConnectThatGetsNoAnswer) {
    const FullListener full;
    ASSERT_TRUE(full.Full()) << "the listener's queue would not fill";
    Open();
    dlg.get()->show();
    SetText(IDC_SERVER, "127.0.0.1");
    SetText(IDC_PORT, std::to_string(full.Port()).c_str());
    bool disconnectOffered = false;
    bool connectGreyed = false;
    // A zero time point means the timer never fired, which the assert after Click checks.
    Clock::time_point cancelledAt{};
    // Fires a second into the wait. It can only run if Click keeps handling events while the
    // connect waits, which is why cancelledAt is checked after Click returns.
    QTimer::singleShot(1000, [&] {
        disconnectOffered = Enabled(IDC_DISCONNECT);
        connectGreyed = !Enabled(IDC_CONNECT);
        cancelledAt = Clock::now();
        QWidget* disconnect = dlg->Control(IDC_DISCONNECT);
        switch (GetParam().way) {
            case Way::kDisconnectClick:
                PressAndRelease(disconnect);
                break;
            case Way::kDisconnectSpace: {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
                QApplication::sendEvent(disconnect, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
                QApplication::sendEvent(disconnect, &release);
                break;
            }
            case Way::kCloseWindow:
                dlg.get()->close();
                break;
            case Way::kGreyedConnectThenDisconnect:
                PressAndRelease(dlg->Control(IDC_CONNECT));
                PressAndRelease(disconnect);
                break;
        }
    });
    const auto start = Clock::now();
    Click(IDC_CONNECT);
    const auto returned = Clock::now();
    ASSERT_NE(cancelledAt, Clock::time_point{}) << "the connect never waited";
    EXPECT_TRUE(disconnectOffered) << "Disconnect is enabled while the connect waits";
    EXPECT_TRUE(connectGreyed);
    // At least a second passed, so Click did wait. The next check requires it to return within a
    // second of the cancel.
    EXPECT_GE(returned - start, std::chrono::milliseconds(1000));
    EXPECT_LT(returned - cancelledAt, std::chrono::seconds(1));
    EXPECT_NE(Log().find("Connect cancelled\r\n"), std::string::npos) << Log();
    EXPECT_EQ(Text(IDC_STATUS), "Failed to connect");
    EXPECT_FALSE(dlg->m_bConnected);
    // A close ends the window, so the checks on the restored controls do not apply.
    if (GetParam().way == Way::kCloseWindow) {
        EXPECT_TRUE(SpinUntil([&] { return dlg->HasEnded(); }));
        return;
    }
    // The input held during the wait is handled now: no click starts another connect.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_LT(Clock::now() - returned, std::chrono::seconds(1));
    EXPECT_FALSE(dlg->HasEnded());
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    EXPECT_FALSE(Enabled(IDC_DISCONNECT));
    EXPECT_EQ(Text(IDC_STATUS), "Failed to connect");
}

INSTANTIATE_TEST_SUITE_P(Ways, ConnectCancelTest,
                         ::testing::Values(CancelCase{"disconnect_click", Way::kDisconnectClick},
                                           CancelCase{"disconnect_space_key", Way::kDisconnectSpace},
                                           CancelCase{"window_close", Way::kCloseWindow},
                                           CancelCase{"greyed_connect_clicked_first",
                                                      Way::kGreyedConnectThenDisconnect}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reasons each failure gives are in the link's table; here, the one the limit cuts short, said on a
// line of its own after the server's text of an earlier game.
TEST_F(DialogTest, AConnectWithNoAnswerSaysItTimedOut) {
    const FullListener full;
    ASSERT_TRUE(full.Full()) << "the listener's queue would not fill";
    Open();
    // The server text has no line end, so the failure message must begin a new line, as the
    // expected "\r\n" before it shows.
    dlg->AppendOutput("Keep these stats? ", CQuenlithDlg::OutputFrom::kServer);
    // Cuts the blocking limit to 300 ms for this connect, and sets it back to 0 as soon as Click
    // returns, before the checks.
    net::seams::SetBlockingTimeoutMs(300);
    SetText(IDC_SERVER, "127.0.0.1");
    SetText(IDC_PORT, std::to_string(full.Port()).c_str());
    Click(IDC_CONNECT);
    net::seams::SetBlockingTimeoutMs(0);
    const std::string said =
        "Keep these stats? \r\nFailed to connect to 127.0.0.1:" + std::to_string(full.Port()) +
        ": timed out\r\n";
    // Only the start of the log is compared.
    EXPECT_EQ(Log().substr(0, said.size()), said);
    EXPECT_EQ(Text(IDC_STATUS), "Failed to connect");
}

TEST_F(DialogTest, DisconnectSaysSoInTheLog) {
    Open();
    Peer peer;
    ConnectTo(peer);
    ASSERT_TRUE(peer.Write("By what name are you known? "));
    // Waits until the server text is in the log, so Disconnect comes after it.
    ASSERT_TRUE(SpinUntil([&] { return Log().find("known? ") != std::string::npos; }));
    Click(IDC_DISCONNECT);
    const std::string log = Log();
    EXPECT_NE(log.find("By what name are you known? \r\nDisconnected\r\n"), std::string::npos)
        << "on a line of its own, after the server's last text: " << log;
    dlg->OnDisconnectButton();
    // With no connection, the second call adds nothing, so the first and last finds of the word
    // are at the same place.
    EXPECT_EQ(Log().find("Disconnected"), Log().rfind("Disconnected"))
        << "once, while there was a connection";
}
