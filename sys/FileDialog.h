// The dialog for choosing a file to open.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace sys {

// Asks the user for an existing file, in a modal dialog over `parent` (the active window for nullptr).
// The chosen file's full path, or nullopt when the user cancelled.
std::optional<std::string> ChooseFileToOpen(QWidget* parent);

}  // namespace sys
