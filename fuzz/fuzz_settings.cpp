// The text files: the input as settings.txt for a window that is made (its Create runs LoadSettings)
// and destroyed, and the same bytes read line by line with both of CStdioFile's ReadString.
//
// Checks beyond the sanitizers: ReadString into a CString gives the file's lines, CR LF read as one
// line end, with every byte; ReadString into a 128-byte buffer gives the same lines up to the first
// one longer than 127 characters, where it stops.
#include <QCoreApplication>
#include <QEvent>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzWindow.h"
#include "platform/Files.h"

namespace {

// The lines a text-mode read gives: CR LF folds to LF, and a final LF ends the last line.
std::vector<std::string> ExpectedLines(const std::string& bytes) {
    std::string folded;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        folded += bytes[i];
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < folded.size()) {
        const size_t end = folded.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(folded.substr(start));
            break;
        }
        lines.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void ReadWholeLines(const std::vector<std::string>& expected) {
    CStdioFile file;
    if (!file.Open(fuzzwin::Folder().Path("input.txt").c_str(), CStdioFile::modeRead | CStdioFile::typeText))
        fuzzwin::Fail("cannot open the input file");
    std::vector<std::string> lines;
    CString line;
    while (file.ReadString(line))
        lines.push_back(line.str());
    if (lines != expected)
        fuzzwin::Fail("ReadString(CString&) gave other lines than the file holds");
    if (!line.IsEmpty())
        fuzzwin::Fail("ReadString(CString&) left text in the line at the end of the file");
}

void ReadBoundedLines(const std::vector<std::string>& expected) {
    constexpr UINT kBuffer = 128;
    CStdioFile file;
    if (!file.Open(fuzzwin::Folder().Path("input.txt").c_str(), CStdioFile::modeRead | CStdioFile::typeText))
        fuzzwin::Fail("cannot open the input file");
    // On the heap at its exact size, so that a write past its end is caught.
    const auto buffer = std::make_unique<char[]>(kBuffer);
    size_t i = 0;
    while (file.ReadString(buffer.get(), kBuffer)) {
        if (i == expected.size() || expected[i].size() >= kBuffer)
            fuzzwin::Fail("ReadString(buffer, 128) gave a line it should not");
        // The buffer's text ends at its first zero byte, as its readers take it.
        const std::string& want = expected[i];
        const size_t zero = want.find('\0');
        const std::string shown = want.substr(0, zero);
        if (std::strlen(buffer.get()) != shown.size() ||
            std::memcmp(buffer.get(), shown.data(), shown.size()) != 0)
            fuzzwin::Fail("ReadString(buffer, 128) gave another line than the file holds");
        ++i;
    }
    if (i < expected.size() && expected[i].size() < kBuffer)
        fuzzwin::Fail("ReadString(buffer, 128) stopped before a line that fits");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzwin::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    fuzzwin::OpenWindow(bytes, false).reset();
    // What the window left queued (deferred deletions included) is handled before the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    testsupport::ForgetRecords();

    if (!fuzzwin::Folder().WriteFile("input.txt", bytes))
        fuzzwin::Fail("cannot write a file in the temporary folder");
    const std::vector<std::string> expected = ExpectedLines(bytes);
    ReadBoundedLines(expected);
    ReadWholeLines(expected);
    return 0;
}
