/*
 * Shared seam state: while an answer is set, each RunModal records its id and ends the dialog
 * unshown; TakeDialogs hands the ids over and clears them.
 */
#include "ui/Modal.h"

#include <utility>

#include "res/Resource.h"

namespace ui {
namespace {
std::optional<int> g_answer;
std::vector<unsigned> g_shown;
}  // namespace

void AnswerDialogs(std::optional<int> answer) {
    g_answer = answer;
}

std::vector<unsigned> TakeDialogs() {
    return std::exchange(g_shown, {});
}

int RunModal(QDialog& dialog, unsigned id) {
    if (g_answer) {
        g_shown.push_back(id);
        dialog.done(*g_answer);
        return *g_answer;
    }
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

}  // namespace ui
