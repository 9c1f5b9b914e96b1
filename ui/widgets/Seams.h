// Seams for tests of the program's own widgets: what assistive technology is told, and the log's
// context menu answered in advance. Each is off until a test turns it on; the program never does.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace widgets {

// The toolkit hands events to a screen reader only while one listens, so while recording, each name or
// description change told of a status line or a control is kept as "name|<the name it leaves>" or
// "description|<the description>", each insert into a log as "insert|<position>|<the text>", as the
// log's text interface counts and reads them, each move of a log's caret by the player as
// "caret|<position>|<the line there>", and each announcement as "announce|<the text>".
void RecordAccessibleEvents(bool on);
std::vector<std::string> TakeAccessibleEvents();

// The log's context menu. With a choice set, the menu is not shown: its items are recorded as their
// text, with " (disabled)" after the ones that cannot be chosen, and the enabled item with that text (if
// any) is taken as chosen.
void ChooseContextMenuItem(std::optional<std::string> text);
std::vector<std::string> TakeContextMenuItems();

}  // namespace widgets
