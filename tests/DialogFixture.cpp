#include "tests/DialogFixture.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/QuenlithApp.h"
#include "platform/Seams.h"

// The program's application object, as the executable has it: the window loads its icon through it.
CQuenlithApp theApp;

void DialogTest::SetUp() {
    char pattern[] = "/tmp/quenlith-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_dir = pattern;
    m_oldDir = std::filesystem::current_path().string();
    std::filesystem::current_path(m_dir);
    seams::SetMessageBoxAnswer(IDOK);
    seams::TakeMessageBoxTexts();
    seams::AnswerFileDialogs(std::nullopt);
    seams::TakeFileDialogCount();
    seams::RecordSounds(true);
    seams::TakeSounds();
    seams::RecordProcesses(true);
    seams::TakeProcesses();
    seams::AnswerDialogs(IDOK);
    seams::TakeDialogs();
}

void DialogTest::TearDown() {
    dlg.reset();
    std::filesystem::current_path(m_oldDir);
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

CQuenlithDlg& DialogTest::Open(std::optional<std::string> settings) {
    if (settings)
        WriteFile("settings.txt", *settings);
    dlg = std::make_unique<CQuenlithDlg>();
    EXPECT_TRUE(dlg->Create());
    // On screen, as the user has it, so that focus and painting behave as they do for the user.
    auto* window = reinterpret_cast<QWidget*>(dlg->m_hWnd);
    window->show();
    QApplication::setActiveWindow(window);
    return *dlg;
}

void DialogTest::WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << content;
}

void DialogTest::SetText(int id, const char* text) {
    dlg->GetDlgItem(id)->SetWindowText(text);
}

std::string DialogTest::Text(int id) const {
    CString text;
    dlg->GetDlgItem(id)->GetWindowText(text);
    return text.str();
}

bool DialogTest::Enabled(int id) const {
    return dlg->GetDlgItem(id)->IsWindowEnabled();
}

bool DialogTest::Checked(int id) const {
    return static_cast<CButton*>(dlg->GetDlgItem(id))->GetCheck() != 0;
}

void DialogTest::SetChecked(int id, bool checked) {
    static_cast<CButton*>(dlg->GetDlgItem(id))->SetCheck(checked ? 1 : 0);
}

void DialogTest::Click(int id) {
    dlg->GetDlgItem(id)->SendMessage(BM_CLICK);
}

void DialogTest::SaveScreenshot(CWnd& wnd, const std::string& name) const {
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    auto* window = reinterpret_cast<QWidget*>(wnd.m_hWnd);
    window->show();
    const QString file = QStringLiteral(SCREENSHOT_DIR "/") + QString::fromStdString(name);
    ASSERT_TRUE(window->grab().save(file)) << file.toStdString();
}
