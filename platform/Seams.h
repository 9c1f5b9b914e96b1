// Seams for tests: every modal or noisy effect of the layer can be answered in advance instead of shown
// or played. Each seam is off until a test turns it on; the program never touches them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Afx.h"

class CWnd;

namespace seams {

// Sockets. With init failing, AfxSocketInit returns FALSE. A limit in milliseconds replaces the 20 seconds
// after which a blocking Connect or Send gives up; 0 restores the normal limit.
void SetSocketInitFails(bool fails);
void SetBlockingTimeoutMs(int ms);

}  // namespace seams

namespace seams {

// Modal dialogs. With an answer set, DoModal makes the dialog (OnInitDialog runs) but does not wait:
// it records the template number and ends the dialog with the answer.
void AnswerDialogs(std::optional<int> answer);
std::vector<unsigned> TakeDialogs();

}  // namespace seams

namespace seams {

// Socket timing, for the benchmark. Called, for every read from the system that brings data, with the
// kernel's arrival time of that data, and for every send, with the time it left; both in microseconds
// of the real-time clock.
using SocketTrace = void (*)(bool isSend, long long usec);
void SetSocketTrace(SocketTrace trace);

}  // namespace seams

namespace seams {

// While one of these lives, notifications are held as during a blocking call or a modal box: socket
// notifications wait until the hold ends, timer ticks are dropped.
class HoldNotifications {
public:
    HoldNotifications();
    ~HoldNotifications();
    HoldNotifications(const HoldNotifications&) = delete;
    HoldNotifications& operator=(const HoldNotifications&) = delete;
};

// A bare top-level window, with no controls, for a window class of the test's own: `owner` holds its
// handle while this lives, and what the layer routes to the window (timer ticks among them) goes to it.
class PlainWindow {
public:
    explicit PlainWindow(CWnd& owner);
    ~PlainWindow();
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;

private:
    CWnd& m_owner;
    HWND m_window;
};

}  // namespace seams

namespace seams {

// Context menus of multi-line boxes. With a choice set, a menu is not shown: its items are recorded as
// their text, with " (disabled)" after the ones that cannot be chosen, and the enabled item with that
// text (if any) is taken as chosen.
void ChooseContextMenuItem(std::optional<std::string> text);
std::vector<std::string> TakeContextMenuItems();

}  // namespace seams

namespace seams {

// What assistive technology is told, for tests: the toolkit hands events to a screen reader only while
// one listens, so while recording, each name or description change the layer tells of a status line or
// a control is kept as "name|<the name it leaves>" or "description|<the description>", and each insert
// into a log it tells as "insert|<position>|<the text>", as the log's text interface counts and reads them,
// and each announcement (CWnd::Announce) as "announce|<the text>".
void RecordAccessibleEvents(bool on);
std::vector<std::string> TakeAccessibleEvents();

}  // namespace seams
