// A text file read line by line.
#pragma once

#include <cstdio>
#include <memory>

#include "platform/Afx.h"
#include "platform/CString.h"

class CStdioFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        shareDenyNone = 0x0040,
        typeText = 0x4000,
    };

    CStdioFile() = default;
    ~CStdioFile() { Close(); }
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    // Opens a file for reading in text mode (CR LF reads as one line end). FALSE when it cannot be
    // opened for reading, a directory included.
    BOOL Open(LPCTSTR fileName, UINT openFlags);
    void Close();

    // Reads the next line, line end not included, however long it is. FALSE at the end of the file
    // with nothing read.
    BOOL ReadString(CString& line);
    // Reads the next line into a buffer of `max` bytes: at most max - 1 characters and a terminating
    // zero; the line end is read and not stored. nullptr at the end of the file with nothing read, and
    // for a line that does not fit (it is not stored; the file is not read on).
    LPTSTR ReadString(LPTSTR buffer, UINT max);

private:
    // Reads one character, folding CR LF into LF; EOF at the end.
    int Get();
    std::FILE* m_file = nullptr;
};
