// Notifications go to the freedesktop notification service on the session bus.
#include "platform/Notify.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <map>
#include <utility>
#include <vector>

#include "platform/Seams.h"
#include "platform/impl/Layer.h"
#include "platform/impl/QtInternals.h"

namespace {

// Bus name, object path and interface of the freedesktop notification service.
const char* const kService = "org.freedesktop.Notifications";
const char* const kPath = "/org/freedesktop/Notifications";
const char* const kInterface = "org.freedesktop.Notifications";

// With recording on, notifications and alerts are collected for the Take functions instead of
// reaching the desktop.
bool g_recordNotifications = false;
std::vector<std::string> g_notifications;
bool g_recordAlerts = false;
std::vector<HWND> g_alerts;

// The notification each window has up, by the id the service gave it, and the window brought up when
// one is clicked.
class Notifications : public QObject {
    Q_OBJECT

public:
    static Notifications& Instance() {
        // Created on first use as a child of the application object, which deletes it;
        // ShowDesktopNotification checks that an application exists first.
        static Notifications* notifications = new Notifications(QApplication::instance());
        return *notifications;
    }

    void Show(QWidget* window, const QString& summary, const QString& body) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Without a session bus, nothing is shown and no error is given.
        if (!bus.isConnected())
            return;
        Listen(bus);
        unsigned replaces = 0;
        // A nonzero id asks the service to replace that notification; 0 asks for a new one.
        for (const auto& [id, shown] : m_shown)
            if (shown == window)
                replaces = id;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
        const QString desktopId = platform::ToQ(platform::ProgramDesktopId());
        QVariantMap hints;
        if (!desktopId.isEmpty())
            hints.insert("desktop-entry", desktopId);
        // Notify takes the application name, the id to replace, an icon name (here the desktop
        // id), summary, body, action key and label pairs, hints and a timeout, where -1 leaves it
        // to the server.
        call << platform::ToQ(platform::ProgramDisplayName()) << replaces << desktopId << summary << body
             << QStringList{"default", "Show"} << hints << -1;
        // The call is asynchronous; the new id arrives through the watcher, which is parented to
        // this object.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        // Becomes null if the window is destroyed before the reply comes, which the handler
        // checks.
        const QPointer<QWidget> target(window);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, target](QDBusPendingCallWatcher* w) {
                    const QDBusPendingReply<unsigned> reply = *w;
                    w->deleteLater();
                    if (reply.isError() || !target)
                        return;  // no service: nothing to say
                    // Forgets the window's earlier id before recording the new one, so each window
                    // maps from at most one id.
                    std::erase_if(m_shown, [&](const auto& entry) { return entry.second == target; });
                    m_shown[reply.value()] = target;
                });
    }

public slots:
    void OnActionInvoked(uint id, const QString& action) {
        const auto it = m_shown.find(id);
        // "default" is the key of the action that clicking the notification itself invokes; other
        // keys, unknown ids and destroyed windows are ignored.
        if (action != "default" || it == m_shown.end() || !it->second)
            return;
        QWidget* window = it->second;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    }
    // Whatever the close reason, the id is forgotten.
    void OnClosed(uint id, uint) { m_shown.erase(id); }

private:
    using QObject::QObject;

    void Listen(QDBusConnection& bus) {
        // Subscribes to the service's signals only once, on the first Show.
        if (m_listening)
            return;
        m_listening = true;
        bus.connect(kService, kPath, kInterface, "ActionInvoked", this, SLOT(OnActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, "NotificationClosed", this, SLOT(OnClosed(uint, uint)));
    }

    bool m_listening = false;
    std::map<unsigned, QPointer<QWidget>> m_shown;
};

}  // namespace

namespace seams {
void RecordNotifications(bool on) {
    g_recordNotifications = on;
}
std::vector<std::string> TakeNotifications() {
    return std::exchange(g_notifications, {});
}
void RecordAlerts(bool on) {
    g_recordAlerts = on;
}
std::vector<HWND> TakeAlerts() {
    return std::exchange(g_alerts, {});
}
}  // namespace seams

HWND GetForegroundWindow() {
    return platform::H(QApplication::activeWindow());
}

BOOL FlashWindow(HWND window, BOOL) {
    // The second argument is ignored; QApplication::alert with no duration keeps the hint until
    // the window becomes active.
    if (!window)
        return FALSE;
    if (g_recordAlerts) {
        g_alerts.push_back(window);
        return TRUE;
    }
    QApplication::alert(platform::W(window));
    return TRUE;
}

void ShowDesktopNotification(HWND window, const std::string& summary, const std::string& body) {
    if (g_recordNotifications) {
        // The summary and body are recorded joined by a newline.
        g_notifications.push_back(summary + "\n" + body);
        return;
    }
    // Without an application object nothing is shown.
    if (!QApplication::instance())
        return;
    Notifications::Instance().Show(platform::W(window), platform::ToQ(summary.c_str()),
                                   platform::ToQ(body.c_str()));
}

#include "Notify.moc"
