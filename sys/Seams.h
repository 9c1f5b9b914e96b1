// Seams for tests: every modal or noisy service here can be answered in advance instead of shown or
// played. Each is off until a test turns it on; the program never touches them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace sys::seams {

// Message boxes. While answering, no box is shown: its text is recorded, and a question is answered
// `yes` (Yes unless a test says otherwise; AnswerMessageBoxes puts it back to Yes).
void AnswerMessageBoxes(bool on);
void AnswerQuestions(bool yes);
std::vector<std::string> TakeMessageBoxTexts();

// File dialogs. With an answer set, no dialog is shown: a path is chosen, nullopt cancels. The count is
// of dialogs asked for.
void AnswerFileDialogs(std::optional<std::string> pathOrCancel);
int TakeFileDialogCount();
// While set, an answered file dialog runs `whileOpen` before it answers, as the user's time with the
// dialog: the event loop may run inside it, as it does inside the real dialog.
void WhileFileDialogOpen(std::function<void()> whileOpen);

// Sounds. While recording, nothing plays; each sound is recorded by the path it was asked for.
void RecordSounds(bool on);
std::vector<std::string> TakeSounds();

// Programs. While recording, nothing starts; each command line is recorded and the start succeeds.
void RecordProcesses(bool on);
std::vector<std::string> TakeProcesses();

// Notifications and calls for attention. While recording, nothing reaches the desktop: each
// notification is recorded as "summary\nbody", each call for attention as its window.
void RecordNotifications(bool on);
std::vector<std::string> TakeNotifications();
void RecordAlerts(bool on);
std::vector<QWidget*> TakeAlerts();

// With a path set, ProgramFile answers it as the running program's file; nullopt: the real one.
void SetProgramFile(std::optional<std::string> path);

}  // namespace sys::seams
