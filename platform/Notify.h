// Desktop notifications and a window's call for attention, for an event the user may have looked away
// from. Both say nothing when the desktop cannot show them.
#pragma once

#include <string>

#include "platform/Afx.h"

// The window the user is working in, or nullptr when it belongs to another program.
HWND GetForegroundWindow();

// Asks the desktop to draw the user to `window` (its urgency hint) until the user comes to it.
BOOL FlashWindow(HWND window, BOOL invert);

// Shows a desktop notification for `window`, replacing the one it showed before if that is still up.
// Clicking the notification brings the window up. Nothing is said when no notification service runs.
void ShowDesktopNotification(HWND window, const std::string& summary, const std::string& body);
