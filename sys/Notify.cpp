// Notifications go to the freedesktop notification service on the session bus.
#include "sys/Notify.h"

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
#include <string>
#include <utility>
#include <vector>

#include "sys/Seams.h"

namespace {

// The notification service's bus name, object path and interface. Each Notify call and each signal
// subscription in Listen names all three.
const char* const kService = "org.freedesktop.Notifications";
const char* const kPath = "/org/freedesktop/Notifications";
const char* const kInterface = "org.freedesktop.Notifications";

// Test seams: while a recording flag is on, ShowNotification or CallForAttention appends to the
// vector beside it instead of reaching the desktop, and the Take functions hand the vector over
// and leave it empty.
bool g_recordNotifications = false;
std::vector<std::string> g_notifications;
bool g_recordAlerts = false;
std::vector<QWidget*> g_alerts;

// The notification each window has up, by the id the service gave it, and the window brought up when
// one is clicked.
class Notifications : public QObject {
    Q_OBJECT

public:
    // Created on first use as a child of the application object, so Qt deletes it with the
    // application. ShowNotification returns early when no application exists, before reaching
    // this.
    static Notifications& Instance() {
        static Notifications* notifications = new Notifications(QApplication::instance());
        return *notifications;
    }

    // The new id is recorded only when the asynchronous reply arrives. Until then m_shown still
    // maps the window's earlier notification.
    void Show(QWidget* window, const QString& summary, const QString& body) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        Listen(bus);
        // Zero asks the service for a new notification. A window with an entry passes that id so
        // the service replaces it; for example, a window last shown as id 7 sends 7.
        unsigned replaces = 0;
        for (const auto& [id, shown] : m_shown)
            if (shown == window)
                replaces = id;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
        const QString desktopId = QGuiApplication::desktopFileName();
        QVariantMap hints;
        if (!desktopId.isEmpty())
            hints.insert("desktop-entry", desktopId);
        // Notify's arguments, in order: app name, replaces id, app icon (here the desktop file
        // name), summary, body, actions as key/label pairs, hints, and a timeout of -1 for the
        // server's default. "default" is the click on the notification itself.
        call << QGuiApplication::applicationDisplayName() << replaces << desktopId << summary << body
             << QStringList{"default", "Show"} << hints << -1;
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        // The QPointer turns null if the window is destroyed before the reply comes, and the
        // callback then records nothing.
        const QPointer<QWidget> target(window);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, target](QDBusPendingCallWatcher* w) {
                    const QDBusPendingReply<unsigned> reply = *w;
                    w->deleteLater();
                    if (reply.isError() || !target)
                        return;  // no service: nothing to say
                    // Removes the window's older entry first, so each window maps from at most one
                    // id even when the service answers with a fresh id.
                    std::erase_if(m_shown, [&](const auto& entry) { return entry.second == target; });
                    m_shown[reply.value()] = target;
                });
    }

public slots:
    // The signal is heard for every notification of the service. Unknown ids, actions other than
    // "default", and entries whose window is gone are all ignored.
    void OnActionInvoked(uint id, const QString& action) {
        const auto it = m_shown.find(id);
        if (action != "default" || it == m_shown.end() || !it->second)
            return;
        QWidget* window = it->second;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
    }
    // Any close drops the id, whatever the reason. A later Show for the window then asks for a new
    // notification instead of replacing one that is gone.
    void OnClosed(uint id, uint) { m_shown.erase(id); }

private:
    using QObject::QObject;

    // Subscribes to the two signals once per process, on the first Show.
    void Listen(QDBusConnection& bus) {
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

namespace sys::seams {
void RecordNotifications(bool on) {
    g_recordNotifications = on;
}
std::vector<std::string> TakeNotifications() {
    return std::exchange(g_notifications, {});
}
void RecordAlerts(bool on) {
    g_recordAlerts = on;
}
std::vector<QWidget*> TakeAlerts() {
    return std::exchange(g_alerts, {});
}
}  // namespace sys::seams

// Also false whenever the application has no active window.
bool sys::IsActiveWindow(const QWidget* window) {
    return window && QApplication::activeWindow() == window;
}

void sys::CallForAttention(QWidget* window) {
    if (!window)
        return;
    if (g_recordAlerts) {
        g_alerts.push_back(window);
        return;
    }
    // With no timeout given, the urgency hint stays until the window is activated.
    QApplication::alert(window);
}

void sys::ShowNotification(QWidget* window, const QString& summary, const QString& body) {
    if (g_recordNotifications) {
        g_notifications.push_back((summary + "\n" + body).toStdString());
        return;
    }
    // Without an application there is no parent for the listener and no event loop to deliver the
    // reply, so nothing is shown.
    if (!QApplication::instance())
        return;
    Notifications::Instance().Show(window, summary, body);
}

#include "Notify.moc"
