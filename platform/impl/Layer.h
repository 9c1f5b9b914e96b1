// Private to the layer's sources: what they share that is not about the toolkit.
#pragma once

#include "net/Hold.h"

class CWnd;
struct DialogTemplate;

namespace platform {

// What the program registered with AfxSetProgramResources. Until it does, the names are empty and no
// resource is found.
const char* ProgramDisplayName();
const char* ProgramDesktopId();
const char* ProgramVersion();
// The environment variable that lets the toolkit's messages through, or nullptr.
const char* ProgramDebugVariable();
// The template with this number, or nullptr.
const DialogTemplate* FindDialogTemplate(unsigned id);
// The string resource with this number, or an empty string.
const char* FindString(unsigned id);
// Resource path of bitmap `id`, or of icon `id` in the image nearest `size` pixels; nullptr if none.
const char* FindImage(unsigned id, int size);

// Notifications (timer ticks, socket events) are held while a blocking socket call or a layer-owned
// modal box is running, so that no other handler runs inside it. The socket keeps the one count.
using net::HoldNotifications;
using net::NotificationsHeld;

// Marks handling that the program did not start from the user's own action: a timer tick (the socket
// marks its own notifications).
struct BackgroundDispatch {
    BackgroundDispatch();
    ~BackgroundDispatch();
    BackgroundDispatch(const BackgroundDispatch&) = delete;
    BackgroundDispatch& operator=(const BackgroundDispatch&) = delete;
};
bool InBackgroundDispatch();

// While one of these lives, the application handles a command that came from `window`.
struct CommandFromWindow {
    explicit CommandFromWindow(CWnd* window);
    ~CommandFromWindow();
    CommandFromWindow(const CommandFromWindow&) = delete;
    CommandFromWindow& operator=(const CommandFromWindow&) = delete;

private:
    CWnd* m_previous;
};
// The window whose command the application is handling, or nullptr.
CWnd* CommandWindow();

}  // namespace platform
