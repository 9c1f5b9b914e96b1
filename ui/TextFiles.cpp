// settings.txt at start, and the file of commands sent after an accept.
#include "files/Settings.h"
#include "files/TextFile.h"
#include "platform/Files.h"
#include "platform/MsgBox.h"
#include "ui/QuenlithDlg.h"

void CQuenlithDlg::LoadSettings() {
    files::Settings settings;
    if (!files::ReadSettings("settings.txt", settings)) {
        AfxMessageBox("Failed to load settings.txt", MB_OK);
        return;
    }
    m_strServer = settings.server;
    m_nPort = settings.port;
    for (const CString& parse : settings.parseStrings)
        m_comboParse.InsertString(m_comboParse.GetCount(), parse);
    UpdateData(FALSE);
    m_comboParse.SetCurSel(0);
}

void CQuenlithDlg::SendTextFile() {
    m_strStatus = "Sending text file";
    UpdateData(FALSE);
    files::SendFileLines(m_strSendFile, [this](const CString& line) {
        m_pSocket->Send(static_cast<const char*>(line), line.GetLength());
    });
    m_strStatus = "File sent";
    UpdateData(FALSE);
}

void CQuenlithDlg::OnSelectFile() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, this);
    if (dialog.DoModal() == IDOK)
        m_strSendFile = dialog.GetPathName();
}

void CQuenlithDlg::OnSendFileCheck() {
    if (m_strSendFile.IsEmpty())
        OnSelectFile();
}
