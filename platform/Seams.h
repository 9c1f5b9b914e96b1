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

// Message boxes. With an answer set, a box is not shown: its text is recorded and the answer returned.
void SetMessageBoxAnswer(std::optional<int> answer);
std::vector<std::string> TakeMessageBoxTexts();

}  // namespace seams

namespace seams {

// File dialogs. With an answer set, no dialog is shown: a path answers IDOK with that path, nullopt
// answers IDCANCEL. The count is of dialogs asked for.
void AnswerFileDialogs(std::optional<std::string> pathOrCancel);
int TakeFileDialogCount();
// While set, an answered file dialog runs `whileOpen` before it answers, as the user's time with the
// dialog: the event loop may run inside it, and notifications are delivered as with the real dialog.
void WhileFileDialogOpen(std::function<void()> whileOpen);

// Sounds. While recording, nothing plays; each call is recorded as "name|flags" (flags in hex).
void RecordSounds(bool on);
std::vector<std::string> TakeSounds();

// Programs. While recording, nothing starts; each command line is recorded and the start succeeds.
void RecordProcesses(bool on);
std::vector<std::string> TakeProcesses();
// Desktop notifications and calls for attention. While recording, nothing reaches the desktop: each
// notification is recorded as "summary\nbody", each call for attention as its window.
void RecordNotifications(bool on);
std::vector<std::string> TakeNotifications();
void RecordAlerts(bool on);
std::vector<HWND> TakeAlerts();
// With a path set, GetModuleFileNameA answers it as the running program's file; nullopt: the real one.
void SetModuleFileName(std::optional<std::string> path);

}  // namespace seams

namespace seams {

// Modal dialogs. With an answer set, DoModal makes the dialog (OnInitDialog runs) but does not wait:
// it records the template number and ends the dialog with the answer.
void AnswerDialogs(std::optional<int> answer);
std::vector<unsigned> TakeDialogs();

}  // namespace seams

namespace seams {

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
