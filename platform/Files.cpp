/*
 * Reads a text file line by line through stdio. Open turns a path into a descriptor, refuses
 * directories and wraps the descriptor in a FILE. Get folds CR LF into LF, and both ReadString
 * overloads build their lines from it. Open closes any file already open first, so one object can
 * read several files in turn.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

BOOL CStdioFile::Open(LPCTSTR fileName, UINT) {
    Close();
    if (!fileName || !*fileName)
        return FALSE;
    // O_CLOEXEC keeps a program started later from inheriting this descriptor.
    const int fd = ::open(fileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    struct stat st {};
    // Opening a directory read-only can succeed, so the file type is checked here and a directory
    // is refused.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return FALSE;
    }
    m_file = ::fdopen(fd, "r");
    if (!m_file) {
        ::close(fd);
        return FALSE;
    }
    return TRUE;
}

void CStdioFile::Close() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

// Only called once m_file is open. A lone CR is returned as it is and the following character is
// pushed back, so "a\rb" reads as 'a', '\r', 'b'.
int CStdioFile::Get() {
    const int c = std::getc(m_file);
    if (c != '\r')
        return c;
    const int next = std::getc(m_file);
    if (next == '\n')
        return '\n';
    if (next != EOF)
        std::ungetc(next, m_file);
    return '\r';
}

// An empty line gives TRUE with an empty string. A last line with no line end also gives TRUE.
BOOL CStdioFile::ReadString(CString& line) {
    line.Empty();
    if (!m_file)
        return FALSE;
    std::string text;
    int c = Get();
    if (c == EOF)
        return FALSE;
    for (; c != EOF && c != '\n'; c = Get())
        text += static_cast<char>(c);
    line = CString(std::move(text));
    return TRUE;
}

LPTSTR CStdioFile::ReadString(LPTSTR buffer, UINT max) {
    if (!m_file || !buffer || max == 0)
        return nullptr;
    UINT n = 0;
    int c = Get();
    if (c == EOF)
        return nullptr;
    for (; c != EOF && c != '\n'; c = Get()) {
        // With max 4, "abc" fits. For "abcd", the 'd' comes with n at 3, and 3 + 1 >= 4 refuses
        // the line.
        if (n + 1 >= max) {
            buffer[0] = '\0';
            return nullptr;  // the line does not fit
        }
        buffer[n++] = static_cast<char>(c);
    }
    buffer[n] = '\0';
    return buffer;
}
