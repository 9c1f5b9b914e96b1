// settings.txt at start, and the file of commands sent after an accept.
#include <filesystem>
#include <string>

#include "files/Settings.h"
#include "files/TextFile.h"
#include "platform/Files.h"
#include "platform/MsgBox.h"
#include "roll/ParseBuilder.h"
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
    // What the box shows now, so that a push before the next pull shows it again.
    if (!settings.parseStrings.empty())
        m_strParse = settings.parseStrings.front();
}

void CQuenlithDlg::SendTextFile() {
    m_strStatus = "Sending text file";
    UpdateData(FALSE);
    // A line that could not go whole ends the connection, and the sending with it.
    bool stopped = false;
    files::SendFileLines(m_strSendFile, [this, &stopped](const CString& line) {
        stopped = !m_pSocket->Send(line.str().data(), line.str().size()) && m_pSocket->SendGaveUp();
        return !stopped;
    });
    if (stopped)
        return;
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

void CQuenlithDlg::UseAsParseString(const CString& lines) {
    const std::string made = roll::BuildParseString(lines.str());
    if (made.empty())
        return;
    // The answers the server wants stay with the new template.
    UpdateData(TRUE);
    files::ParseEntry entry = files::SplitEntry(m_strParse);
    entry.parse = made.c_str();
    m_strMadeParse = files::JoinEntry(entry);
    int index = -1;
    for (int i = 0; i < m_comboParse.GetCount() && index < 0; ++i) {
        CString entry;
        m_comboParse.GetLBText(i, entry);
        if (entry == m_strMadeParse)
            index = i;
    }
    if (index < 0)
        index = m_comboParse.InsertString(m_comboParse.GetCount(), m_strMadeParse);
    // The roll cycle pulls the box's text with the next line.
    m_comboParse.SetCurSel(index);
    m_strParse = m_strMadeParse;
    // The player need not answer by hand the roll the server waits on.
    JudgeRecentRoll();
}

void CQuenlithDlg::KeepParseString() {
    if (m_strMadeParse.IsEmpty())
        return;
    CString server, port;
    if (CWnd* box = GetDlgItem(IDC_SERVER))
        box->GetWindowText(server);
    if (CWnd* box = GetDlgItem(IDC_PORT))
        box->GetWindowText(port);
    const std::string path = (std::filesystem::path(m_strStartFolder) / "settings.txt").string();
    const CString replaces = m_strKeepReplacesFor == m_strMadeParse ? m_strKeepReplaces : CString();
    if (!files::KeepEntry(path.c_str(), server, port, replaces, m_strMadeParse)) {
        AfxMessageBox("Failed to write settings.txt", MB_OK);
        return;
    }
    // Kept once: the item is offered again after the next use.
    m_strMadeParse.Empty();
    m_strKeepReplaces.Empty();
    m_strKeepReplacesFor.Empty();
}
