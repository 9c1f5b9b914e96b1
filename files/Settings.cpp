#include "files/Settings.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "text/Decimal.h"

namespace files {

CString OneLineAnswer(const CString& answer) {
    std::string text = answer.str();
    text.resize(std::min(text.find_first_of(std::string_view("\r\n\0", 3)), text.size()));
    std::erase(text, '\t');
    return CString(std::move(text));
}

ParseEntry SplitEntry(const CString& entry) {
    const std::string& text = entry.str();
    ParseEntry parts;
    const size_t first = text.find('\t');
    if (first == std::string::npos) {
        parts.parse = entry;
        return parts;
    }
    parts.parse = CString(text.substr(0, first));
    const size_t second = text.find('\t', first + 1);
    const CString reroll = OneLineAnswer(CString(text.substr(first + 1, second - first - 1)));
    if (!reroll.IsEmpty())
        parts.reroll = reroll;
    if (second != std::string::npos) {
        const CString accept =
            OneLineAnswer(CString(text.substr(second + 1, text.find('\t', second + 1) - second - 1)));
        if (!accept.IsEmpty())
            parts.accept = accept;
    }
    return parts;
}

CString JoinEntry(const ParseEntry& entry) {
    const CString reroll = OneLineAnswer(entry.reroll);
    const CString accept = OneLineAnswer(entry.accept);
    const bool defaultReroll = reroll.IsEmpty() || reroll == ParseEntry::kDefaultReroll;
    const bool defaultAccept = accept.IsEmpty() || accept == ParseEntry::kDefaultAccept;
    if (defaultReroll && defaultAccept)
        return entry.parse;
    std::string text = entry.parse.str();
    text += '\t';
    text += defaultReroll ? ParseEntry::kDefaultReroll : reroll.str();
    if (!defaultAccept)
        text += '\t' + accept.str();
    return CString(std::move(text));
}

bool ReadSettings(const char* path, Settings& settings) {
    CStdioFile file;
    if (!file.Open(path, CStdioFile::modeRead | CStdioFile::typeText))
        return false;
    CString line;
    file.ReadString(settings.server);
    file.ReadString(line);
    settings.port = static_cast<unsigned>(text::ReadDecimalInt(line));
    while (file.ReadString(line))
        settings.parseStrings.push_back(line);
    return true;
}

}  // namespace files

namespace files {

bool AppendParseString(const char* path, const CString& server, const CString& port, const CString& parse) {
    std::string old;
    bool exists = false;
    if (std::ifstream in(path, std::ios::binary); in) {
        exists = true;
        old.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out)
        return false;
    if (!exists) {
        out << static_cast<const char*>(server) << "\n"
            << static_cast<const char*>(port) << "\n"
            << static_cast<const char*>(parse) << "\n";
    } else {
        const char* end = old.find("\r\n") != std::string::npos ? "\r\n" : "\n";
        if (!old.empty() && old.back() != '\n' && old.back() != '\r')
            out << end;
        out << static_cast<const char*>(parse) << end;
    }
    out.flush();
    return static_cast<bool>(out);
}

bool KeepEntry(const char* path, const CString& server, const CString& port, const CString& replaces,
               const CString& entry) {
    std::string old;
    if (std::ifstream in(path, std::ios::binary); in)
        old.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    else
        return AppendParseString(path, server, port, entry);
    // Entry lines begin after the second line end; a line's text leaves out its CR before the LF.
    size_t start = 0;
    for (int line = 0; !replaces.IsEmpty() && start < old.size(); ++line) {
        const size_t lf = old.find('\n', start);
        const size_t end = lf == std::string::npos ? old.size() : lf;
        const size_t textEnd = end > start && old[end - 1] == '\r' ? end - 1 : end;
        if (line >= 2 && old.compare(start, textEnd - start, replaces.str()) == 0) {
            old.replace(start, textEnd - start, entry.str());
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << old;
            out.flush();
            return static_cast<bool>(out);
        }
        start = end + 1;
    }
    return AppendParseString(path, server, port, entry);
}

}  // namespace files
