#include "fuzz/FuzzWindow.h"

#include <sanitizer/lsan_interface.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace fuzzwin {
namespace {

std::optional<testsupport::TempFolder> g_folder;  // removed at exit

}  // namespace

void Start() {
    g_folder.emplace("quenlith-fuzz");
    if (!g_folder->Made())
        Fail("cannot make a temporary folder");

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", g_folder->Dir().c_str());  // the folder is the user's alone, as Qt wants it
    static int argc = 1;
    static char name[] = "quenlith-fuzz";
    static char* argv[] = {name, nullptr};
    // Lives for the whole process: libFuzzer never returns to us.
    new QApplication(argc, argv);

    testsupport::AnswerEveryEffect();
}

const testsupport::TempFolder& Folder() {
    return *g_folder;
}

std::unique_ptr<CQuenlithDlg> OpenWindow(const std::string& settings, bool show) {
    auto dlg = std::make_unique<CQuenlithDlg>();
    if (!testsupport::OpenWindow(*dlg, Folder(), settings, show))
        Fail("the window could not be made");
    return dlg;
}

CQuenlithDlg& KeptWindow() {
    Start();
    return *OpenWindow().release();  // kept for the whole process
}

void FinishInput() {
    testsupport::ForgetRecords();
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
