// The services' tests run on a QApplication on the offscreen platform, named as the program names itself,
// with a session bus of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>

#include "tests/support/SpinUntil.h"
#include "tests/sys/PrivateBus.h"

namespace {
// Set only by StartBus before main builds the application, and read afterwards through the
// privatebus functions.
std::string g_problem;
bool g_daemonMissing = false;
QString g_address;

void StartBus(QProcess& daemon) {
    const QString program = QStandardPaths::findExecutable("dbus-daemon");
    if (program.isEmpty()) {
        g_daemonMissing = true;
        g_problem = "dbus-daemon is not installed (Debian package dbus-daemon): no private session bus";
        return;
    }
    // --print-address makes the daemon write its address as its first output line. --nofork keeps
    // it as this QProcess's child, so it can be killed at the end.
    daemon.start(program, {"--session", "--print-address", "--nofork"});
    if (!daemon.waitForStarted(kSafetyMs))
        g_problem = "dbus-daemon did not start";
    // Waits until a whole line has arrived. A timeout in either wait ends the loop and leaves the
    // reason in g_problem.
    while (g_problem.empty() && !daemon.canReadLine())
        if (!daemon.waitForReadyRead(kSafetyMs))
            g_problem = "dbus-daemon gave no address";
    if (!g_problem.empty())
        return;
    g_address = QString::fromUtf8(daemon.readLine()).trimmed();
    // Put in the environment before any session-bus connection is opened, so every later session
    // connection goes to this daemon.
    qputenv("DBUS_SESSION_BUS_ADDRESS", g_address.toUtf8());
}
}  // namespace

const std::string& privatebus::Problem() {
    return g_problem;
}
bool privatebus::DaemonMissing() {
    return g_daemonMissing;
}
QString privatebus::Address() {
    return g_address;
}

int main(int argc, char** argv) {
    // The platform has to be chosen before the QApplication is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QProcess daemon;
    StartBus(daemon);
    int result = 0;
    {
        // The block destroys the application before the daemon is stopped.
        QApplication app(argc, argv);
        QApplication::setApplicationName("Quenlith");
        QApplication::setDesktopFileName("quenlith");
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    // Only a daemon that is still running is killed; when dbus-daemon was missing or failed to
    // start, this step is skipped.
    if (daemon.state() != QProcess::NotRunning) {
        daemon.kill();
        daemon.waitForFinished(kSafetyMs);
    }
    return result;
}
