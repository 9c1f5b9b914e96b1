#include "fuzz/FuzzWindow.h"

#include <sanitizer/lsan_interface.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/QuenlithApp.h"
#include "platform/Seams.h"

// The program's application object, as the executable has it: the window loads its icon through it.
CQuenlithApp theApp;

namespace fuzzwin {
namespace {

std::string g_dir;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(g_dir, ignored);
}

// Runs in the folder as the current directory, and comes back to where libFuzzer reads its corpus and
// writes its findings.
class InFolder {
public:
    InFolder() : m_old(std::filesystem::current_path()) { std::filesystem::current_path(g_dir); }
    ~InFolder() { std::filesystem::current_path(m_old); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path m_old;
};

}  // namespace

void Start() {
    char pattern[] = "/tmp/quenlith-fuzz-XXXXXX";
    if (!::mkdtemp(pattern))
        Fail("cannot make a temporary folder");
    g_dir = pattern;
    std::atexit(RemoveFolder);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", g_dir.c_str());  // the folder is the user's alone, as Qt wants it
    static int argc = 1;
    static char name[] = "quenlith-fuzz";
    static char* argv[] = {name, nullptr};
    // Lives for the whole process: libFuzzer never returns to us.
    new QApplication(argc, argv);

    seams::SetMessageBoxAnswer(IDOK);
    seams::AnswerFileDialogs(std::nullopt);
    seams::RecordSounds(true);
    seams::RecordProcesses(true);
    seams::AnswerDialogs(IDOK);
    ForgetRecords();
}

std::string Path(const std::string& name) {
    return g_dir + "/" + name;
}

void WriteFile(const std::string& name, const std::string& content) {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        Fail("cannot write a file in the temporary folder");
}

std::unique_ptr<CQuenlithDlg> OpenWindow(const std::string& settings, bool show) {
    WriteFile("settings.txt", settings);
    const InFolder in;
    auto dlg = std::make_unique<CQuenlithDlg>();
    if (!dlg->Create())
        Fail("the window could not be created");
    if (show) {
        auto* window = reinterpret_cast<QWidget*>(dlg->m_hWnd);
        window->show();
        QApplication::setActiveWindow(window);
    }
    return dlg;
}

void SetText(CQuenlithDlg& dlg, int id, const std::string& text) {
    dlg.GetDlgItem(id)->SetWindowText(text.c_str());
}

std::string Text(const CQuenlithDlg& dlg, int id) {
    CString text;
    dlg.GetDlgItem(id)->GetWindowText(text);
    return text.str();
}

void ForgetRecords() {
    seams::TakeMessageBoxTexts();
    seams::TakeFileDialogCount();
    seams::TakeSounds();
    seams::TakeProcesses();
    seams::TakeDialogs();
}

void FinishInput() {
    ForgetRecords();
    static unsigned inputs = 0;
    if (++inputs % 4096 == 0 && __lsan_do_recoverable_leak_check() != 0)
        Fail("memory leaked (the report above names where it was allocated)");
}

void Fail(const char* what) {
    std::fprintf(stderr, "==fuzz== %s\n", what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzzwin
