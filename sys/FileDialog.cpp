/*
 * Opens a file chooser, or, once a test has set an answer through AnswerFileDialogs, returns that
 * answer without showing anything. Each call is counted for TakeFileDialogCount, and the
 * WhileFileDialogOpen callback runs where the dialog would be on screen.
 */
#include "sys/FileDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "sys/Seams.h"

namespace {
bool g_answerFiles = false;
std::optional<std::string> g_fileAnswer;
int g_fileDialogs = 0;
std::function<void()> g_whileFileDialogOpen;
}  // namespace

namespace sys::seams {
void AnswerFileDialogs(std::optional<std::string> pathOrCancel) {
    g_answerFiles = true;
    g_fileAnswer = std::move(pathOrCancel);
}
int TakeFileDialogCount() {
    // The count is reset to zero as it is read, so each read covers only the calls since the
    // previous one.
    return std::exchange(g_fileDialogs, 0);
}
void WhileFileDialogOpen(std::function<void()> whileOpen) {
    g_whileFileDialogOpen = std::move(whileOpen);
}
}  // namespace sys::seams

std::optional<std::string> sys::ChooseFileToOpen(QWidget* parent) {
    ++g_fileDialogs;
    if (g_answerFiles) {
        if (g_whileFileDialogOpen)
            g_whileFileDialogOpen();
        return g_fileAnswer;
    }
    // Unlike a message box, choosing a file holds nothing back: what runs behind the dialog goes on.
    const QString chosen =
        QFileDialog::getOpenFileName(parent ? parent : QApplication::activeWindow(), QStringLiteral("Open"));
    if (chosen.isEmpty())
        return std::nullopt;
    // The path is converted with QFile::encodeName, the encoding this system uses for file names.
    return std::string(QFile::encodeName(chosen).constData());
}
