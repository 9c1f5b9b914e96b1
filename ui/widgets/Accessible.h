// What assistive technology (a screen reader) is told about the windows' controls: the roles of the
// controls the program paints itself, the text a custom-painted control shows, notes read with a status
// line, and announcements spoken wherever the focus is.
#pragma once

#include <QAccessible>
#include <QString>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

class LogView;
class QWidget;

namespace widgets {

// Set on a status line's label, and on an area its owner paints.
constexpr const char* kStatusProperty = "quenlithStatus";
constexpr const char* kAreaProperty = "quenlithArea";
// Set on a program's main window before it is named: read as an application's window (a frame), not as a
// dialog, which a reader names again before everything it announces.
constexpr const char* kMainWindowProperty = "quenlithMainWindow";

// Makes the program's own controls readable; each window calls it before it makes them.
void InstallAccessibleFactory();

// The log's interface: its text, caret and selection.
QAccessibleInterface* MakeLogAccessible(LogView* view);

// A label's text as one spoken phrase: mnemonic marks and line breaks taken out, a closing colon dropped.
QString Phrase(const QString& text);

// Attaches `note` to `control`: a status line reads it after its text until that text changes, any other
// control as its description. Assistive technology is told at once; an empty note takes it away.
void SetAccessibleNote(QWidget* control, const QString& note);

// Records `event` of `control` for a test that asks (widgets::RecordAccessibleEvents), with the name or
// description it leaves; the event itself is the toolkit's to deliver.
void Told(QWidget* control, QAccessible::Event event);
// Records an insert of `text` at `position` the same way.
void ToldInserted(int position, const QString& text);
// Records a move of a log's caret to `position`, with the line there, the same way.
void ToldCaretMoved(int position, const QString& line);
// Records an announcement of `text` the same way.
void ToldAnnounced(const QString& text);

// Has a screen reader speak `text` now, whatever has the focus: `from`'s window shows it in a
// notification that nothing on screen shows. Nothing is done while no assistive technology listens.
void Announce(QWidget* from, const QString& text);
// Has a screen reader speak a roll count the same way; a newer count takes the place of one the reader
// has not spoken yet, and Announce ends it, so that no count is spoken after what came next.
void AnnounceCount(QWidget* from, const QString& text);
// The interface of a window's announcer, or nullptr for any other widget.
QAccessibleInterface* MakeAnnouncerAccessible(QWidget* w);

// Tells assistive technology that `control` changed its role (a box that masks what is typed, or stops):
// the desktop's bridge has no event for it and readers keep the role they read first, so the control is
// told as gone and made again, and given the focus again if it has it.
void RenewAccessible(QWidget* control);

// Whether assistive technology listens, or a test records what it would be told.
bool AccessibleEventsWanted();

// Whether every piece of `text` between line ends is blank or, numbers aside, one of `told`; the pieces
// that are not join `told`.
bool RepeatsOnly(std::string_view text, std::unordered_set<std::string>& told);

}  // namespace widgets
