// Desktop notifications through a notification service of the test's own, on the private session bus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <string>
#include <vector>

#include "sys/Notify.h"
#include "tests/support/SpinUntil.h"
#include "tests/sys/PrivateBus.h"

namespace {

struct NotifyCall {
    QString app;
    uint replaces;
    QString icon, summary, body;
    QStringList actions;
    QVariantMap hints;
};

// Records each Notify call and answers it with ids from 7 on.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    std::vector<NotifyCall> calls;

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int) {
        calls.push_back({app, replaces, icon, summary, body, actions, hints});
        return 6 + static_cast<uint>(calls.size());
    }
    QStringList GetCapabilities() { return {"actions", "body"}; }
};

class NotifyBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (privatebus::DaemonMissing())
            GTEST_SKIP() << privatebus::Problem();
        ASSERT_EQ(privatebus::Problem(), "");
        m_service = QDBusConnection::connectToBus(privatebus::Address(), "fake-notification-service");
        ASSERT_TRUE(m_service.isConnected());
        ASSERT_TRUE(m_service.registerObject("/org/freedesktop/Notifications", &m_fake,
                                             QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(m_service.registerService("org.freedesktop.Notifications"));
    }
    void TearDown() override {
        if (!m_service.isConnected())
            return;
        m_service.unregisterService("org.freedesktop.Notifications");
        m_service.unregisterObject("/org/freedesktop/Notifications");
        QDBusConnection::disconnectFromBus("fake-notification-service");
    }
    // The service says the user clicked notification `id`.
    void Click(uint id) {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                         "org.freedesktop.Notifications", "ActionInvoked");
        signal << id << QString("default");
        m_service.send(signal);
    }

    FakeNotifications m_fake;
    QDBusConnection m_service{""};
};

}  // namespace

TEST_F(NotifyBusTest, TheServiceGetsTheTextsAndAClickBringsTheWindowUp) {
    QWidget window, other;
    window.show();
    other.show();
    QApplication::setActiveWindow(&other);

    sys::ShowNotification(&window, "Keep roll?", "Str 16, Int 15. The roll waits.");
    ASSERT_TRUE(SpinUntil([&] { return m_fake.calls.size() == 1; }));
    const NotifyCall& call = m_fake.calls[0];
    EXPECT_EQ(call.app, "Quenlith");
    EXPECT_EQ(call.replaces, 0u);
    EXPECT_EQ(call.summary, "Keep roll?");
    EXPECT_EQ(call.body, "Str 16, Int 15. The roll waits.");
    EXPECT_TRUE(call.actions.contains("default")) << "a click on the notification is reported";
    EXPECT_EQ(call.hints.value("desktop-entry").toString(), "quenlith");

    // The click can only find the window once the service's answer (the id) has come back, so it is
    // repeated until it does.
    EXPECT_TRUE(SpinUntil([&] {
        Click(7);
        return QApplication::activeWindow() == &window;
    }));

    // The reminder takes the first one's place rather than piling up.
    sys::ShowNotification(&window, "Keep roll? It has waited a minute", "Str 16, Int 15.");
    ASSERT_TRUE(SpinUntil([&] { return m_fake.calls.size() == 2; }));
    EXPECT_EQ(m_fake.calls[1].replaces, 7u);
}

#include "NotifyBusTest.moc"
