#include "files/Settings.h"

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
