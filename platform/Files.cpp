#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/Seams.h"
#include "platform/impl/QtInternals.h"

BOOL CStdioFile::Open(LPCTSTR fileName, UINT) {
    Close();
    if (!fileName || !*fileName)
        return FALSE;
    const int fd = ::open(fileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    struct stat st {};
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
        if (n + 1 >= max) {
            buffer[0] = '\0';
            return nullptr;  // the line does not fit
        }
        buffer[n++] = static_cast<char>(c);
    }
    buffer[n] = '\0';
    return buffer;
}

namespace {
bool g_answerFiles = false;
std::optional<std::string> g_fileAnswer;
int g_fileDialogs = 0;
std::function<void()> g_whileFileDialogOpen;
}  // namespace

namespace seams {
void AnswerFileDialogs(std::optional<std::string> pathOrCancel) {
    g_answerFiles = true;
    g_fileAnswer = std::move(pathOrCancel);
}
int TakeFileDialogCount() {
    return std::exchange(g_fileDialogs, 0);
}
void WhileFileDialogOpen(std::function<void()> whileOpen) {
    g_whileFileDialogOpen = std::move(whileOpen);
}
}  // namespace seams

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR, LPCTSTR fileName, DWORD, LPCTSTR, CWnd* parent)
    : m_open(openFileDialog), m_fileName(fileName), m_parent(parent) {}

int CFileDialog::DoModal() {
    ++g_fileDialogs;
    if (g_answerFiles) {
        if (g_whileFileDialogOpen)
            g_whileFileDialogOpen();
        if (!g_fileAnswer)
            return IDCANCEL;
        m_path = CString(g_fileAnswer->c_str());
        return IDOK;
    }
    // Unlike a message box, choosing a file holds nothing back: the roll goes on behind the dialog.
    QWidget* parent =
        m_parent && m_parent->m_hWnd ? platform::W(m_parent->m_hWnd) : QApplication::activeWindow();
    const QString caption = m_open ? QStringLiteral("Open") : QStringLiteral("Save As");
    const QString chosen = m_open ? QFileDialog::getOpenFileName(parent, caption, platform::ToQ(m_fileName))
                                  : QFileDialog::getSaveFileName(parent, caption, platform::ToQ(m_fileName));
    if (chosen.isEmpty())
        return IDCANCEL;
    m_path = CString(QFile::encodeName(chosen).constData());
    return IDOK;
}
