// What a screen reader speaks whatever has the focus. A reader speaks a text insert or a name change only
// on the control with the focus, but a notification whenever it comes into view. So each window keeps a
// few announcers: controls of no size that paint nothing and take no focus or click, read as
// notifications. Each announcement names the next one and shows it, hiding the one shown before; the
// reader fetches the name after the event, so that name must stay while the announcements after it come.
//
// The announcers sit in the window's status line where it has one: a reader speaks a notification of a
// status line by its text alone, where it would put the window's name and role and the word
// "notification" before every other one.
//
// A roll count has an announcer of its own. A count is shown afresh at most once a second, about the
// time a reader takes to say it; one that comes sooner only renames it. A reader that falls behind while
// the program rolls fast reads the name late, and so reads the count of that moment, not the one it was
// shown with, and it passes over the older showings of the same announcer still waiting; and a reader
// that floods with events drops what does not come from the control with the focus, the qualifying roll
// with the rest, so the counts must not flood it. Any other announcement (a roll that qualifies, one
// accepted, the connection ending) blanks the count, so that a count read after that says nothing.
#include <QAccessibleWidget>
#include <QWidget>
#include <chrono>

#include "ui/widgets/Accessible.h"

namespace widgets {
namespace {

constexpr const char* kAnnouncerProperty = "quenlithAnnouncer";
constexpr const char* kCountProperty = "quenlithCountAnnouncer";
constexpr const char* kLastAnnouncerProperty = "quenlithLastAnnouncer";  // on the window: the one shown last
constexpr const char* kShownAtProperty = "quenlithShownAt";  // on the count's: when it was shown, in ms
constexpr int kAnnouncers = 8;
constexpr qint64 kCountShownEveryMs = 1000;

// Where a window's announcers are: its status line, or the window itself.
QWidget* HostOf(QWidget* window) {
    for (QObject* child : window->children())
        if (child->isWidgetType() && child->property(kStatusProperty).toBool())
            return static_cast<QWidget*>(child);
    return window;
}

QList<QWidget*> AnnouncersOf(QWidget* host, const char* kind) {
    QList<QWidget*> announcers;
    for (QObject* child : host->children())
        if (child->isWidgetType() && child->property(kind).toBool())
            announcers.push_back(static_cast<QWidget*>(child));
    return announcers;
}

QWidget* MakeAnnouncer(QWidget* host, const char* kind) {
    auto* announcer = new QWidget(host);
    announcer->setProperty(kAnnouncerProperty, true);
    announcer->setProperty(kind, true);
    announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
    announcer->setFocusPolicy(Qt::NoFocus);
    announcer->setGeometry(0, 0, 0, 0);
    announcer->hide();
    return announcer;
}

// Shows `announcer` anew with `text` as its name: hidden first, so that the reader is told it comes into
// view even when it was shown already.
void ShowAs(QWidget* announcer, const QString& text) {
    if (!announcer->isHidden())
        announcer->hide();
    announcer->setAccessibleName(text);
    announcer->show();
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
    QWidget* host = HostOf(window);
    // A count not read yet is out of date now.
    for (QWidget* count : AnnouncersOf(host, kCountProperty)) {
        if (!count->isHidden())
            count->hide();
        count->setAccessibleName(QString());
    }
    QList<QWidget*> announcers = AnnouncersOf(host, kAnnouncerProperty);
    announcers.removeIf([](QWidget* w) { return w->property(kCountProperty).toBool(); });
    while (announcers.size() < kAnnouncers)
        announcers.push_back(MakeAnnouncer(host, kAnnouncerProperty));
    const int next = (window->property(kLastAnnouncerProperty).toInt() + 1) % kAnnouncers;
    window->setProperty(kLastAnnouncerProperty, next);
    for (QWidget* shown : announcers)
        if (shown != announcers[next] && !shown->isHidden())
            shown->hide();
    ShowAs(announcers[next], text);
}

void AnnounceCount(QWidget* from, const QString& text) {
    if (text.trimmed().isEmpty() || !AccessibleEventsWanted())
        return;
    ToldAnnounced(text);
    QWidget* host = HostOf(from->window());
    const QList<QWidget*> counts = AnnouncersOf(host, kCountProperty);
    QWidget* count = counts.isEmpty() ? MakeAnnouncer(host, kCountProperty) : counts.first();
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    const qint64 shownAt = count->property(kShownAtProperty).toLongLong();
    if (!count->isHidden() && now - shownAt < kCountShownEveryMs) {
        count->setAccessibleName(text);  // the showing not read yet reads this
        return;
    }
    count->setProperty(kShownAtProperty, now);
    ShowAs(count, text);
}

}  // namespace widgets
