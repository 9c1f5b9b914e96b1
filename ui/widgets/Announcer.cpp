// What a screen reader speaks whatever has the focus. A reader speaks a text insert or a name change only
// on the control with the focus, but a notification whenever it comes into view. So each window keeps a
// few announcers: controls of no size that paint nothing and take no focus or click, read as
// notifications. Each announcement names the next one and shows it, hiding the one shown before; the
// reader fetches the name after the event, so that name must stay while the announcements after it come.
#include <QAccessibleWidget>
#include <QWidget>

#include "ui/widgets/Accessible.h"

namespace widgets {
namespace {

constexpr const char* kAnnouncerProperty = "quenlithAnnouncer";
constexpr const char* kLastAnnouncerProperty = "quenlithLastAnnouncer";  // on the window: the one shown last
constexpr int kAnnouncers = 8;

QList<QWidget*> AnnouncersOf(QWidget* window) {
    QList<QWidget*> announcers;
    for (QObject* child : window->children())
        if (child->isWidgetType() && child->property(kAnnouncerProperty).toBool())
            announcers.push_back(static_cast<QWidget*>(child));
    return announcers;
}

QWidget* MakeAnnouncer(QWidget* window) {
    auto* announcer = new QWidget(window);
    announcer->setProperty(kAnnouncerProperty, true);
    announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
    announcer->setFocusPolicy(Qt::NoFocus);
    announcer->setGeometry(0, 0, 0, 0);
    announcer->hide();
    return announcer;
}

}  // namespace

QAccessibleInterface* MakeAnnouncerAccessible(QWidget* w) {
    if (!w->property(kAnnouncerProperty).toBool())
        return nullptr;
    return new QAccessibleWidget(w, QAccessible::Notification);
}

void Announce(QWidget* from, const QString& text) {
    if (text.trimmed().isEmpty() || !AccessibleEventsWanted())
        return;
    ToldAnnounced(text);
    QWidget* window = from->window();
    QList<QWidget*> announcers = AnnouncersOf(window);
    while (announcers.size() < kAnnouncers)
        announcers.push_back(MakeAnnouncer(window));
    const int next = (window->property(kLastAnnouncerProperty).toInt() + 1) % kAnnouncers;
    window->setProperty(kLastAnnouncerProperty, next);
    for (QWidget* shown : announcers)
        if (shown != announcers[next] && !shown->isHidden())
            shown->hide();
    QWidget* announcer = announcers[next];
    announcer->setAccessibleName(text);
    announcer->show();
}

}  // namespace widgets
