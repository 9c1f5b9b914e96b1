// The output log: every input is appended with AppendOutput to the log of one window, which keeps
// growing over the run, past the log's capacity, so that trimming is reached again and again. Two
// inputs in three come from the server, whose escape sequences set the style and carry from one
// append to the next; the third is the program's own text.
//
// Checks beyond the sanitizers: each append adds the appended text (its zero bytes dropped, the text
// after them kept) at the end of the log, every line end in it the pair CR LF (the program's text on a
// line of its own), its escape sequences taken out: exactly the text when it holds no escape, no 8-bit
// control (0x80 to 0x9F) and none was open, else a subsequence of it without ESC; an append that passes
// the capacity trims the log to at most three quarters of it; the line count and the positions agree
// with the text; the width of each line, kept as appends come, is the cells of its characters counted
// afresh.
#include <QCoreApplication>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzWindow.h"
#include "res/Resource.h"
#include "text/LogModel.h"
#include "ui/widgets/LogView.h"

namespace {

CQuenlithDlg* g_dlg = nullptr;

// The lone CR or LF that the server's last text ended with: its partner at the start of the next one
// makes the same line end.
char g_pending = 0;

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// `text` as the log shows it: "\r\n", "\n\r", a lone CR and a lone LF each one line end, written CR LF,
// a pair split between two of the server's texts too; the program's own text on a line of its own, after
// a line the server left open (`midLine`).
std::string Shown(std::string text, bool fromServer, bool midLine) {
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    const char before = g_pending;
    if (!fromServer || !text.empty())
        g_pending = 0;
    std::string out;
    size_t i = fromServer && before && !text.empty() && IsLineEnd(text[0]) && text[0] != before ? 1 : 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (!IsLineEnd(c)) {
            out += c;
            continue;
        }
        out += "\r\n";
        if (i + 1 < text.size() && IsLineEnd(text[i + 1]) && text[i + 1] != c)
            ++i;
        else if (i + 1 == text.size() && fromServer)
            g_pending = c;
    }
    if (!fromServer && !out.empty()) {
        if (midLine)
            out.insert(0, "\r\n");
        if (!out.ends_with("\r\n"))
            out += "\r\n";
    }
    // The log drops the controls that do not show (C0 but for tab and the line ends, and DEL); escape
    // stays here, as it begins the sequences the log reads.
    const auto invisible = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\x1b') || u == 0x7F;
    };
    out.erase(std::remove_if(out.begin(), out.end(), invisible), out.end());
    return out;
}

size_t CountBreaks(const std::string& text) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
        ++n;
    return n;
}

bool IsSubsequence(const std::string& part, const std::string& whole) {
    size_t at = 0;
    for (const char c : part) {
        at = whole.find(c, at);
        if (at == std::string::npos)
            return false;
        ++at;
    }
    return true;
}

// The cells of a line's characters counted afresh, run by run.
long long CellsOf(const text::LogModel& model, int line) {
    long long cells = 0;
    model.ForEachChar(line, 0, static_cast<size_t>(model.LineLength(line)),
                      [&](size_t, const text::Char& c, const text::Style&) { cells += c.cells; });
    return cells;
}

// The position after the last character: the end of the last line.
long long End(const LogView& box) {
    const int last = box.LineCount() - 1;
    return box.LineStart(last) + box.LineLength(last);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dlg = &fuzzwin::KeptWindow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LogView& box = *g_dlg->m_editOutput;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool fromServer = size % 3 != 2;
    const int linesBefore = box.LineCount();
    const int lastLengthBefore = box.LineLength(linesBefore - 1);
    const long long lengthBefore = End(box);
    const std::string shown = Shown(text, fromServer, lastLengthBefore > 0);
    const size_t breaks = CountBreaks(shown);
    const size_t lastPart = shown.size() - (breaks ? shown.rfind("\r\n") + 2 : 0);

    // An 8-bit control may begin a sequence (0x9B) or be dropped: the text is then no longer exact.
    const bool c1 = std::any_of(shown.begin(), shown.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 && u <= 0x9F;
    });
    const bool exact =
        !(fromServer && g_dlg->m_ansiServer.InSequence()) && shown.find('\x1b') == std::string::npos && !c1;
    g_dlg->AppendOutput(std::string(text.data(), text.size()),
                        fromServer ? CQuenlithDlg::OutputFrom::kServer : CQuenlithDlg::OutputFrom::kProgram);

    // Through the box's positions, after every append: they cost nothing to read.
    const int lines = box.LineCount();
    const long long length = End(box);
    // Only text that passes the capacity trims; text whose escapes were taken out may fall short of it.
    const bool trimmed = lengthBefore + static_cast<long long>(shown.size()) > text::kCapacity;
    const long long grown = length - lengthBefore;
    if (!trimmed && exact &&
        (grown != static_cast<long long>(shown.size()) || static_cast<size_t>(lines) != linesBefore + breaks))
        fuzzwin::Fail("the log did not grow by the text appended");
    // Escape sequences never take a line end.
    if (!trimmed && (grown < 0 || grown > static_cast<long long>(shown.size()) ||
                     static_cast<size_t>(lines) != linesBefore + breaks))
        fuzzwin::Fail("the log did not grow by the lines appended, or grew by more than the text");
    if (trimmed && ((exact && length > text::kCapacity * 3 / 4) || length > text::kCapacity ||
                    static_cast<size_t>(lines) > linesBefore + breaks))
        fuzzwin::Fail("trimming left the log longer than three quarters of its capacity");
    const long long lastLength =
        breaks ? static_cast<long long>(lastPart) : lastLengthBefore + static_cast<long long>(shown.size());
    if (exact && box.LineLength(lines - 1) != std::min(lastLength, length))
        fuzzwin::Fail("the log's last line is not the end of the text appended");
    const text::LogModel& model = box.Model();
    if (model.LineLength(lines - 1) < 4096 && model.Width(lines - 1) != CellsOf(model, lines - 1))
        fuzzwin::Fail("the last line's width is not the cells of its characters");

    // Through the whole text, now and then (and while it is short): it is a copy of up to a megabyte.
    static unsigned inputs = 0;
    if (++inputs % 64 == 0 || length < 65536) {
        const std::string log = fuzzwin::Text(*g_dlg, IDC_OUTPUT);
        if (static_cast<long long>(log.size()) != length)
            fuzzwin::Fail("the log's text is not as long as its positions say");
        if (exact && shown.size() <= log.size() &&
            log.compare(log.size() - shown.size(), shown.size(), shown) != 0)
            fuzzwin::Fail("the log does not end with the text appended");
        if (!exact && !trimmed && !IsSubsequence(log.substr(static_cast<size_t>(lengthBefore)), shown))
            fuzzwin::Fail("the text appended is not the text given with its escape sequences taken out");
        if (log.find('\x1b') != std::string::npos)
            fuzzwin::Fail("the log holds an escape character");
        long long widest = 0;
        for (int line = 0; line < lines; ++line) {
            if (model.Width(line) != CellsOf(model, line))
                fuzzwin::Fail("a line's width is not the cells of its characters");
            widest = std::max(widest, model.Width(line));
        }
        if (model.MaxWidth() != widest)
            fuzzwin::Fail("the widest line is not as wide as the log says");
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
