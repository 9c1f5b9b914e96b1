// What the window targets share beyond the test support: one offscreen application per process and one
// temporary folder, which is the current directory only while a window is made (it reads settings.txt
// from there), so that libFuzzer's relative paths keep working; every modal or noisy effect answered by
// the layer's seams, so that no box waits for a click and no sound plays.
#pragma once

#include <memory>
#include <string>

#include "tests/support/Window.h"

namespace fuzzwin {

using testsupport::SetText;
using testsupport::Text;

// Makes the application and the folder and answers every effect. Call once, from LLVMFuzzerInitialize.
void Start();
const testsupport::TempFolder& Folder();

// A window made from the template with `settings` as settings.txt in the folder (Create runs
// LoadSettings), shown as the user has it when asked. Stops the process when it cannot be made.
std::unique_ptr<CQuenlithDlg> OpenWindow(const std::string& settings = testsupport::kDefaultSettings,
                                         bool show = true);

// For a target that keeps one window for the whole run: starts, and makes the window with the default
// settings, shown. Call once, from LLVMFuzzerInitialize.
CQuenlithDlg& KeptWindow();

// For a target that keeps one window for the whole run: forgets the records and, every few thousand
// inputs, looks for leaked memory. Such a window's log grows with most inputs, so libFuzzer's own leak
// check (on whenever an input allocates more than it frees) would scan the whole heap after nearly
// every input; run those targets with -detect_leaks=0 and this check instead.
void FinishInput();

// Stops the process with `what` on stderr: a fault that no sanitizer sees. libFuzzer saves the input.
[[noreturn]] void Fail(const char* what);

}  // namespace fuzzwin
