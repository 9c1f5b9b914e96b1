// The roll engine on one window: the input's first text becomes the parse string in the window's
// parse box, the rest is the line from the server. A line that ParseLine takes as a roll is then
// evaluated, as the program does with a line that arrives.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzWindow.h"
#include "fuzz/Split.h"
#include "res/Resource.h"

namespace {
CQuenlithDlg* g_dlg = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dlg = &fuzzwin::KeptWindow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [parse, line] = fuzzwin::SplitInput(data, size);
    fuzzwin::SetText(*g_dlg, IDC_PARSE, parse);
    if (g_dlg->ParseLine(std::string(line.data(), line.size())))
        g_dlg->EvaluateRoll();
    // Lets the window repaint what changed, as it would between two lines from the server.
    QCoreApplication::processEvents();
    fuzzwin::FinishInput();
    return 0;
}
