// How the window reaches the display, set before the application object is made.
#pragma once

namespace ui {

// The window's image goes to the X server over the connection, not through shared memory. A roll
// repaints a few small areas, and with shared memory each paint over the last one first waits for a
// round trip to the X server (it may still be reading the last image): two more wake-ups a roll, the
// program's and the thread's that reads the X connection. A choice already made in QT_XCB_NO_MITSHM
// stands.
void SendWindowImagesOverTheConnection();

}  // namespace ui
