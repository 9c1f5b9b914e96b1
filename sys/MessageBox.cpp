/*
 * Shows message boxes and yes/no questions through Qt, or, after AnswerMessageBoxes(true), only
 * records their texts and returns a set answer. AnswerQuestions picks that answer, and each call
 * to AnswerMessageBoxes resets it to yes. TakeMessageBoxTexts hands over the recorded texts and
 * empties the list. A callback set with SetAroundMessageBox wraps each real box and is given the
 * code that shows it.
 */
#include "sys/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <string>
#include <utility>
#include <vector>

#include "sys/Seams.h"

namespace {
bool g_answerMessageBoxes = false;
bool g_answerYes = true;
std::vector<std::string> g_texts;
sys::AroundMessageBox g_around;
}  // namespace

namespace sys::seams {
void AnswerMessageBoxes(bool on) {
    g_answerMessageBoxes = on;
    g_answerYes = true;
}
void AnswerQuestions(bool yes) {
    g_answerYes = yes;
}
std::vector<std::string> TakeMessageBoxTexts() {
    return std::exchange(g_texts, {});
}
}  // namespace sys::seams

void sys::SetAroundMessageBox(AroundMessageBox around) {
    g_around = std::move(around);
}

namespace {
// Shows a box with `buttons` and returns the one pressed.
QMessageBox::StandardButton Show(const QString& text, QMessageBox::Icon icon,
                                 QMessageBox::StandardButtons buttons,
                                 QMessageBox::StandardButton byDefault) {
    // The result starts as the default button, so if the around callback never runs the show step,
    // the default is what gets returned.
    QMessageBox::StandardButton pressed = byDefault;
    const auto show = [&] {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(QGuiApplication::applicationDisplayName());
        box.setText(text);
        box.setIcon(icon);
        box.setStandardButtons(buttons);
        box.setDefaultButton(byDefault);
        pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    };
    if (g_around)
        g_around(show);
    else
        show();
    return pressed;
}
}  // namespace

void sys::ShowMessage(const QString& text, MessageIcon icon) {
    if (g_answerMessageBoxes) {
        g_texts.push_back(text.toStdString());
        return;
    }
    Show(text, icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon, QMessageBox::Ok,
         QMessageBox::Ok);
}

bool sys::AskYesNo(const QString& text) {
    if (g_answerMessageBoxes) {
        g_texts.push_back(text.toStdString());
        return g_answerYes;
    }
    // No is the default button, so pressing Enter without choosing answers no.
    return Show(text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}
