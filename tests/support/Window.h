// The program's main window as tests, fuzz targets and benchmarks open it: in a temporary folder of its
// own (settings.txt and gong.wav are looked for in the current directory), with every modal or noisy
// effect answered by the layer's seams.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <QComboBox>
#include <QPushButton>

#include "ui/QuenlithDlg.h"
#include "ui/widgets/LogView.h"

namespace testsupport {

// The settings a window opens with unless a test says otherwise: a host, a port and two parse strings.
inline constexpr const char* kDefaultSettings =
    "127.0.0.1\n4449\nStr: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth\n"
    "STR: %str  INT: %int  WIS: %wis  DEX: %dex  CON: %con  CHA: %oth\n";

// A fresh folder under /tmp, named `prefix` and six random characters; removed, with everything in it,
// when this goes.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // False when the folder could not be made.
    bool Made() const { return !m_dir.empty(); }
    const std::string& Dir() const { return m_dir; }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    // Writes `content` to `name` in the folder, byte for byte; false when it cannot.
    bool WriteFile(const std::string& name, const std::string& content) const;

private:
    std::string m_dir;
};

// The folder is the current directory while this lives; then the one before is again.
class InFolder {
public:
    explicit InFolder(const TempFolder& folder);
    ~InFolder();
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path m_old;
};

// Answers every modal or noisy effect in advance: message boxes and modal dialogs with OK, file dialogs
// with Cancel; sounds and programs are recorded instead of played or started. Forgets what the seams
// recorded before.
void AnswerEveryEffect();
// Empties what the seams recorded: message box texts, file dialogs, sounds, programs, dialogs.
void ForgetRecords();

// Writes `settings` as settings.txt in the folder (nullopt leaves the folder as it is), then makes `dlg`'s
// controls with the folder as the current directory: Create runs LoadSettings, which reads settings.txt
// from there. When asked, shows the window and makes it the active one, as the user has
// it, so that focus and painting behave as they do for the user. False when Create fails.
bool OpenWindow(CQuenlithDlg& dlg, const TempFolder& folder, const std::optional<std::string>& settings,
                bool show = true);

// The controls as the user uses them, by their numbers: a box's, a label's or a value's text (the log's
// with every line break as CR LF), a button's click, a check box's state.
void SetText(CQuenlithDlg& dlg, int id, const std::string& text);
std::string Text(const CQuenlithDlg& dlg, int id);
void Click(CQuenlithDlg& dlg, int id);
bool Checked(const CQuenlithDlg& dlg, int id);
void SetChecked(CQuenlithDlg& dlg, int id, bool checked);
bool Enabled(const CQuenlithDlg& dlg, int id);
// The log's whole text, with every line break as CR LF.
std::string LogText(const CQuenlithDlg& dlg);

// The log's size in character cells as a server is told it: the columns that fit in its text area
// between margins of 3 pixels, and the whole lines that fit in its height.
struct Cells {
    unsigned columns;
    unsigned rows;
};
Cells LogCells(const CQuenlithDlg& dlg);
// The telnet window-size report of `cells`: IAC SB NAWS, width and height in 16 bits, IAC SE, with each
// 255 byte doubled.
std::string NawsReport(Cells cells);

}  // namespace testsupport
