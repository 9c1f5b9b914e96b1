#include "files/Settings.h"

#include <fstream>
#include <iterator>
#include <string>

#include "platform/Files.h"
#include "roll/Decimal.h"

namespace files {

bool ReadSettings(const char* path, Settings& settings) {
    CStdioFile file;
    if (!file.Open(path, CStdioFile::modeRead | CStdioFile::typeText))
        return false;
    CString line;
    file.ReadString(settings.server);
    file.ReadString(line);
    settings.port = static_cast<unsigned>(roll::ReadDecimalInt(line));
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

}  // namespace files
