#include "sys/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <string>
#include <utility>
#include <vector>

#include "sys/Seams.h"

namespace {
bool g_answerMessageBoxes = false;
std::vector<std::string> g_texts;
sys::AroundMessageBox g_around;
}  // namespace

namespace sys::seams {
void AnswerMessageBoxes(bool on) {
    g_answerMessageBoxes = on;
}
std::vector<std::string> TakeMessageBoxTexts() {
    return std::exchange(g_texts, {});
}
}  // namespace sys::seams

void sys::SetAroundMessageBox(AroundMessageBox around) {
    g_around = std::move(around);
}

void sys::ShowMessage(const QString& text, MessageIcon icon) {
    if (g_answerMessageBoxes) {
        g_texts.push_back(text.toStdString());
        return;
    }
    const auto show = [&] {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(QGuiApplication::applicationDisplayName());
        box.setText(text);
        box.setIcon(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    };
    if (g_around)
        g_around(show);
    else
        show();
}
