// Reaching a user who has looked away from a window: a desktop notification and the window's call for
// attention. Both say nothing when the desktop cannot show them.
#pragma once

#include <QString>

class QWidget;

namespace sys {

// Whether `window` is the window the user works in; false for nullptr.
bool IsActiveWindow(const QWidget* window);

// Asks the desktop to draw the user to `window` (its urgency hint) until the user comes to it.
void CallForAttention(QWidget* window);

// Shows a desktop notification for `window`, replacing the one it showed before if that is still up.
// Clicking the notification brings the window up. Nothing is said when no notification service runs.
void ShowNotification(QWidget* window, const QString& summary, const QString& body);

}  // namespace sys
