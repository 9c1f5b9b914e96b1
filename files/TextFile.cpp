#include "files/TextFile.h"

#include "platform/Files.h"

namespace files {

void SendFileLines(const char* path, const std::function<bool(const CString&)>& send) {
    CStdioFile file;
    if (!file.Open(path, CStdioFile::modeRead | CStdioFile::typeText | CStdioFile::shareDenyNone))
        return;
    char buffer[kMaxCommandLength + 1];
    while (file.ReadString(buffer, kMaxCommandLength + 1))
        if (!send(CString(buffer) + "\r\n"))
            return;
}

}  // namespace files
