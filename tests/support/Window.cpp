#include "tests/support/Window.h"

#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <fstream>
#include <system_error>

#include "app/QuenlithApp.h"
#include "platform/Seams.h"
#include "platform/WidgetSeam.h"
#include "sys/Seams.h"

// The program's application object, as the executable has it: the window loads its icon through it.
CQuenlithApp theApp;

namespace testsupport {

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()))
        m_dir = pattern;
}

TempFolder::~TempFolder() {
    if (m_dir.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

bool TempFolder::WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(out);
}

InFolder::InFolder(const TempFolder& folder) : m_old(std::filesystem::current_path()) {
    std::filesystem::current_path(folder.Dir());
}

InFolder::~InFolder() {
    std::filesystem::current_path(m_old);
}

void AnswerEveryEffect() {
    sys::seams::AnswerMessageBoxes(true);
    sys::seams::AnswerFileDialogs(std::nullopt);
    sys::seams::WhileFileDialogOpen(nullptr);
    sys::seams::RecordSounds(true);
    sys::seams::RecordProcesses(true);
    sys::seams::RecordNotifications(true);
    sys::seams::RecordAlerts(true);
    seams::AnswerDialogs(IDOK);
    ForgetRecords();
}

void ForgetRecords() {
    sys::seams::TakeMessageBoxTexts();
    sys::seams::TakeFileDialogCount();
    sys::seams::TakeSounds();
    sys::seams::TakeProcesses();
    sys::seams::TakeNotifications();
    sys::seams::TakeAlerts();
    seams::TakeDialogs();
}

bool OpenWindow(CQuenlithDlg& dlg, const TempFolder& folder, const std::optional<std::string>& settings,
                bool show) {
    if (settings && !folder.WriteFile("settings.txt", *settings))
        return false;
    const InFolder in(folder);
    if (!dlg.Create())
        return false;
    if (show) {
        auto* window = seams::WidgetOf(dlg.m_hWnd);
        window->show();
        QApplication::setActiveWindow(window);
    }
    return true;
}

void SetText(CQuenlithDlg& dlg, int id, const std::string& text) {
    dlg.GetDlgItem(id)->SetWindowText(text.c_str());
}

std::string Text(const CQuenlithDlg& dlg, int id) {
    CString text;
    dlg.GetDlgItem(id)->GetWindowText(text);
    return text.str();
}

void Click(CQuenlithDlg& dlg, int id) {
    dlg.GetDlgItem(id)->SendMessage(BM_CLICK);
}

}  // namespace testsupport
