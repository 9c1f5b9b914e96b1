// Files: a text file read line by line, and the dialog for choosing a file to open.
#pragma once

#include <cstdio>
#include <memory>

#include "platform/Afx.h"
#include "platform/CString.h"
#include "platform/Wnd.h"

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

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;

class CFileDialog {
public:
    // The default extension, the flags and the filter change nothing: any file may be chosen.
    CFileDialog(BOOL openFileDialog, LPCTSTR defExt = nullptr, LPCTSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                CWnd* parent = nullptr);

    // IDOK when the user chose a file, IDCANCEL otherwise.
    int DoModal();
    // The chosen file's full path.
    CString GetPathName() const { return m_path; }

private:
    BOOL m_open;
    CString m_fileName;
    CWnd* m_parent;
    CString m_path;
};
