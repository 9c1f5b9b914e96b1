// The text files: the input as settings.txt for a window that is made (its Create runs LoadSettings)
// and destroyed, the same bytes read line by line both ways the text files read them, and sent as the
// file of commands.
//
// Checks beyond the sanitizers: whole lines are the file's lines, CR LF read as one line end, with
// every byte; lines shorter than 128 characters are the same lines up to the first longer one, where
// the reading stops; the commands sent are those lines up to their first zero byte, each with CR LF.
#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/TextFile.h"
#include "files/TextLines.h"
#include "fuzz/FuzzWindow.h"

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

std::string InputPath() {
    return fuzzwin::Folder().Path("input.txt");
}

void ReadWholeLines(const std::vector<std::string>& expected) {
    files::TextLines file(InputPath());
    if (!file.IsOpen())
        fuzzwin::Fail("cannot open the input file");
    std::vector<std::string> lines;
    std::string line;
    while (file.Next(line))
        lines.push_back(line);
    if (lines != expected)
        fuzzwin::Fail("Next gave other lines than the file holds");
    if (!line.empty())
        fuzzwin::Fail("Next left text in the line at the end of the file");
}

// The lines up to the first one of 128 characters or more.
std::vector<std::string> ShortLines(const std::vector<std::string>& expected) {
    const auto longLine = std::find_if(expected.begin(), expected.end(),
                                       [](const std::string& line) { return line.size() > 127; });
    return {expected.begin(), longLine};
}

void ReadShortLines(const std::vector<std::string>& expected) {
    files::TextLines file(InputPath());
    std::vector<std::string> lines;
    std::string line;
    while (file.NextShorterThan(128, line))
        lines.push_back(line);
    if (lines != ShortLines(expected))
        fuzzwin::Fail("NextShorterThan(128) gave other lines than the file's up to its first long one");
}

void SendLines(const std::vector<std::string>& expected) {
    std::string sent;
    files::SendFileLines(InputPath(), [&sent](const std::string& line) {
        sent += line;
        return true;
    });
    std::string want;
    for (const std::string& line : ShortLines(expected))
        want += line.substr(0, line.find('\0')) + "\r\n";
    if (sent != want)
        fuzzwin::Fail("SendFileLines sent other commands than the file's lines");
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
    ReadShortLines(expected);
    ReadWholeLines(expected);
    SendLines(expected);
    return 0;
}
