/*
 * Shows modal message boxes with the toolkit or, when a test has set an answer, records the text
 * and returns that answer without showing anything.
 */
#include "platform/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Seams.h"
#include "platform/impl/QtInternals.h"

namespace {
// While set, no box is shown and each text is kept for TakeMessageBoxTexts.
std::optional<int> g_answer;
std::vector<std::string> g_texts;
}  // namespace

namespace seams {
void SetMessageBoxAnswer(std::optional<int> answer) {
    g_answer = answer;
}
std::vector<std::string> TakeMessageBoxTexts() {
    return std::exchange(g_texts, {});
}
}  // namespace seams

int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
    if (g_answer) {
        // A null text is recorded as an empty string.
        g_texts.emplace_back(text ? text : "");
        return *g_answer;
    }
    // Nothing else runs while the box waits, so a timer tick cannot stack a second box on the first.
    platform::HoldNotifications hold;
    // Parented to the active window, or to none when no window is active.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(platform::ToQ(platform::ProgramDisplayName()));
    box.setText(platform::ToQ(text));
    // Only the exclamation flag of type changes the box, giving it a warning icon; a shown box has
    // only OK and always returns IDOK.
    box.setIcon((type & MB_ICONEXCLAMATION) ? QMessageBox::Warning : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId) {
    // FindString gives an empty string for an unknown number, so the box then shows no text rather
    // than a null one.
    return AfxMessageBox(platform::FindString(stringId), type, helpId);
}
