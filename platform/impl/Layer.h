// Private to the layer's sources: what they share that is not about the toolkit.
#pragma once

namespace qtl {

// Notifications (timer ticks, socket events) are held while a blocking call or a layer-owned modal
// box is running, so that no other handler runs inside it.
struct HoldNotifications {
    HoldNotifications();
    ~HoldNotifications();
    HoldNotifications(const HoldNotifications&) = delete;
    HoldNotifications& operator=(const HoldNotifications&) = delete;
};
bool NotificationsHeld();

// Marks handling that the program did not start from the user's own action: a timer tick or a socket
// notification.
struct BackgroundDispatch {
    BackgroundDispatch();
    ~BackgroundDispatch();
    BackgroundDispatch(const BackgroundDispatch&) = delete;
    BackgroundDispatch& operator=(const BackgroundDispatch&) = delete;
};
bool InBackgroundDispatch();

}  // namespace qtl
