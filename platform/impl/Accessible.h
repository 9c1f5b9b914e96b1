// Private to the layer's sources: what assistive technology (a screen reader) is told about a dialog's
// controls: their names and roles, the text a custom-painted control shows, and notes read with a
// status line.
#pragma once

#include <QAccessible>
#include <QString>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

struct DialogItem;
class LogView;
class QWidget;

namespace platform {

// Set on a status line's label, and on an area its owner paints.
constexpr const char* kStatusProperty = "afxStatus";
constexpr const char* kAreaProperty = "afxArea";

// Makes the layer's own controls readable; the first dialog made calls it.
void InstallAccessibleFactory();

// The log's interface: its text, caret and selection.
QAccessibleInterface* MakeLogAccessible(LogView* view);

// Names `control`, made from `item`, as the item or the label before it says; `before` is the item just
// before it in the template and `beforeWidget` that item's widget, or both nullptr.
void NameControl(QWidget* control, const DialogItem& item, const DialogItem* before, QWidget* beforeWidget);

// Makes each label whose text is a control's own name that control's label: a screen reader finds it as
// the control's label (on this system a combo box is named by its text, and read by its label), and a
// '&' in it moves the focus to the control.
void LinkLabels(const std::vector<std::pair<const DialogItem*, QWidget*>>& controls);

// A label's text as one spoken phrase: mnemonic marks and line breaks taken out, a closing colon dropped.
QString Phrase(const QString& text);

// Attaches `note` to `control`: a status line reads it after its text until that text changes, any other
// control as its description. Assistive technology is told at once; an empty note takes it away.
void SetAccessibleNote(QWidget* control, const QString& note);

// Records `event` of `control` for a test that asks (seams::RecordAccessibleEvents), with the name or
// description it leaves; the event itself is the toolkit's to deliver.
void Told(QWidget* control, QAccessible::Event event);
// Records an insert of `text` at `position` the same way.
void ToldInserted(int position, const QString& text);
// Records an announcement of `text` the same way.
void ToldAnnounced(const QString& text);

// Has a screen reader speak `text` now, whatever has the focus: `from`'s window shows it in a
// notification that nothing on screen shows. Nothing is done while no assistive technology listens.
void Announce(QWidget* from, const QString& text);
// The interface of a window's announcer, or nullptr for any other widget.
QAccessibleInterface* MakeAnnouncerAccessible(QWidget* w);

// Whether assistive technology listens, or a test records what it would be told.
bool AccessibleEventsWanted();

// Whether every piece of `text` between line ends is blank or, numbers aside, one of `told`; the pieces
// that are not join `told`.
bool RepeatsOnly(std::string_view text, std::unordered_set<std::string>& told);

}  // namespace platform
