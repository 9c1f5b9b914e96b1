// Notifications are held while a blocking call or a modal box runs, so that no other handler runs
// inside it: socket notifications wait until the hold ends, and a window's timer ticks are dropped.
#pragma once

namespace net {

class HoldNotifications {
public:
    HoldNotifications();
    ~HoldNotifications();
    HoldNotifications(const HoldNotifications&) = delete;
    HoldNotifications& operator=(const HoldNotifications&) = delete;
};

bool NotificationsHeld();
// True while a socket notification is being handled: the program did not start it from the user's own
// action.
bool InNotification();

}  // namespace net
