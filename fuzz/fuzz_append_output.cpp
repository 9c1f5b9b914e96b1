// The output log: every input is appended with AppendOutput to the log of one window, which keeps
// growing over the run, past the log's capacity, so that trimming is reached again and again. The
// input's length picks the style it is inserted in.
//
// Checks beyond the sanitizers: each append adds the appended text (up to its first zero byte, which
// ends the text the box is given) at the end of the log, every line end in it the pair CR LF; an append
// that passes the capacity trims the log to at most three quarters of it; the line count and the
// positions agree with the text.
#include <QCoreApplication>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzWindow.h"
#include "platform/LogText.h"
#include "res/Resource.h"

namespace {

CQuenlithDlg* g_dlg = nullptr;

// `text` as the log shows it: "\n\r", a lone CR and a lone LF each one line end, "\r\n" two, the
// four letters "CRLF" one too (the rewriting goes through that word), every line end as CR LF.
std::string Shown(std::string text) {
    text = text.substr(0, text.find('\0'));
    const auto replace = [&text](const std::string& from, const std::string& to) {
        std::string out;
        size_t at = 0;
        for (size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size())
            out += text.substr(at, hit - at) + to;
        text = out + text.substr(at);
    };
    replace("\n\r", "CRLF");
    replace("\r", "CRLF");
    replace("\n", "CRLF");
    replace("CRLF", "\r\n");
    return text;
}

size_t CountBreaks(const std::string& text) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
        ++n;
    return n;
}

// The position after the last character: the end of the last line.
long long End(const CEdit& box) {
    const int start = box.LineIndex(box.GetLineCount() - 1);
    return static_cast<long long>(start) + box.LineLength(start);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dlg = &fuzzwin::KeptWindow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CEdit& box = g_dlg->m_editOutput;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string shown = Shown(text);
    const size_t breaks = CountBreaks(shown);
    const size_t lastPart = shown.size() - (breaks ? shown.rfind("\r\n") + 2 : 0);
    const int linesBefore = box.GetLineCount();
    const int lastLengthBefore = box.LineLength(box.LineIndex(linesBefore - 1));
    const long long lengthBefore = End(box);

    // Inputs come in three styles, so that appends start, extend and join runs, and the trim cuts
    // styled lines; none of it changes the text.
    static const TextStyle kStyles[] = {TextStyle{}, TextStyle{.foreground = TextStyle::Rgb(200, 0, 0)},
                                        TextStyle{.bold = true}};
    box.SetTextStyle(kStyles[size % 3]);
    g_dlg->AppendOutput(CString(text.data(), static_cast<int>(text.size())));

    // Through the box's positions, after every append: they cost nothing to read.
    const int lines = box.GetLineCount();
    const long long length = End(box);
    const bool trimmed = lengthBefore + static_cast<long long>(shown.size()) > logview::kCapacity;
    if (!trimmed && (length != lengthBefore + static_cast<long long>(shown.size()) ||
                     static_cast<size_t>(lines) != static_cast<size_t>(linesBefore) + breaks))
        fuzzwin::Fail("the log did not grow by the text appended");
    if (trimmed && (length > logview::kCapacity * 3 / 4 || static_cast<size_t>(lines) > linesBefore + breaks))
        fuzzwin::Fail("trimming left the log longer than three quarters of its capacity");
    const long long lastLength =
        breaks ? static_cast<long long>(lastPart) : lastLengthBefore + static_cast<long long>(shown.size());
    if (box.LineLength(box.LineIndex(lines - 1)) != std::min(lastLength, length))
        fuzzwin::Fail("the log's last line is not the end of the text appended");

    // Through the whole text, now and then (and while it is short): it is a copy of up to a megabyte.
    static unsigned inputs = 0;
    if (++inputs % 64 == 0 || length < 65536) {
        const std::string log = fuzzwin::Text(*g_dlg, IDC_OUTPUT);
        if (static_cast<long long>(log.size()) != length)
            fuzzwin::Fail("the log's text is not as long as its positions say");
        if (shown.size() <= log.size() && log.compare(log.size() - shown.size(), shown.size(), shown) != 0)
            fuzzwin::Fail("the log does not end with the text appended");
        for (size_t i = 0; i < log.size(); ++i)
            if ((log[i] == '\r') != (i + 1 < log.size() && log[i + 1] == '\n') ||
                (log[i] == '\n' && (i == 0 || log[i - 1] != '\r')))
                fuzzwin::Fail("the log holds a line end other than CR LF");
        if (static_cast<size_t>(lines) != CountBreaks(log) + 1)
            fuzzwin::Fail("the log's line count disagrees with its text");
    }

    // Lets the window paint the new text, as it would between two lines from the server.
    QCoreApplication::processEvents();
    fuzzwin::FinishInput();
    return 0;
}
