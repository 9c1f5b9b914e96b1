// The program's modal windows, and their seam for tests: with an answer set, a window is made but not
// waited for; its number (res/Resource.h) is recorded and it ends with the answer at once.
#pragma once

#include <QDialog>
#include <optional>
#include <vector>

namespace ui {

void AnswerDialogs(std::optional<int> answer);
std::vector<unsigned> TakeDialogs();

// Runs `dialog` modal, or answers it through the seam: IDOK, IDCANCEL or the seam's answer. `accept` is
// what the dialog's OK does (it may refuse, leaving the dialog open).
int RunModal(QDialog& dialog, unsigned id);

}  // namespace ui
