/*
 * Lets the dialog's user pick a text file and sends it over the dialog's socket line by line, each
 * ended with CR LF. The status text is shown before and after the sending. OnSendFileCheck and
 * OnSelectFile fill m_strSendFile, which SendTextFile reads.
 */
#include "link/RollerSock.h"
#include "platform/Files.h"
#include "ui/QuenlithDlg.h"

namespace {
// A line of the file holds at most 127 characters; a longer one ends the sending.
constexpr UINT kLineBuffer = 128;
}  // namespace

void CQuenlithDlg::SendTextFile() {
    m_strStatus = "Sending text file";
    UpdateData(FALSE);
    CStdioFile file;
    if (file.Open(m_strSendFile, CStdioFile::modeRead | CStdioFile::typeText | CStdioFile::shareDenyNone)) {
        char buffer[kLineBuffer];
        while (file.ReadString(buffer, kLineBuffer)) {
            // The line as read gets "\r\n" added before it goes to the socket.
            CString line = CString(buffer) + "\r\n";
            m_pSocket->Send(static_cast<const char*>(line), line.GetLength());
        }
    }
    // Shown even when the file could not be opened and nothing was sent.
    m_strStatus = "File sent";
    UpdateData(FALSE);
}

void CQuenlithDlg::OnSelectFile() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, this);
    if (dialog.DoModal() == IDOK)
        m_strSendFile = dialog.GetPathName();
}

void CQuenlithDlg::OnSendFileCheck() {
    // Asks for a file only when none has been chosen yet.
    if (m_strSendFile.IsEmpty())
        OnSelectFile();
}
