// What the window targets share: one offscreen application per process, a temporary folder that is the
// current directory while a window is made (it reads settings.txt from there), and every modal or noisy
// effect answered by the layer's seams, so that no box waits for a click and no sound plays.
#pragma once

#include <memory>
#include <string>

#include "ui/QuenlithDlg.h"

namespace fuzzwin {

// The default settings: a host, a port and two parse strings.
constexpr const char* kSettings =
    "127.0.0.1\n4449\nStr: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth\n"
    "STR: %str  INT: %int  WIS: %wis  DEX: %dex  CON: %con  CHA: %oth\n";

// Makes the application and the folder and turns the seams on. Call once, from LLVMFuzzerInitialize.
void Start();

// Writes `content` to `name` in the folder, byte for byte.
void WriteFile(const std::string& name, const std::string& content);
std::string Path(const std::string& name);

// A window made from the template with `settings` as settings.txt in the folder (Create runs
// LoadSettings), shown as the user has it when asked.
std::unique_ptr<CQuenlithDlg> OpenWindow(const std::string& settings = kSettings, bool show = true);

void SetText(CQuenlithDlg& dlg, int id, const std::string& text);
std::string Text(const CQuenlithDlg& dlg, int id);

// Empties what the seams recorded (message box texts, sounds, programs, dialogs), so that the records
// do not grow from input to input.
void ForgetRecords();

// For a target that keeps one window for the whole run: forgets the records and, every few thousand
// inputs, looks for leaked memory. Such a window's log grows with most inputs, so libFuzzer's own leak
// check (on whenever an input allocates more than it frees) would scan the whole heap after nearly
// every input; run those targets with -detect_leaks=0 and this check instead.
void FinishInput();

// Stops the process with `what` on stderr: a fault that no sanitizer sees. libFuzzer saves the input.
[[noreturn]] void Fail(const char* what);

}  // namespace fuzzwin
