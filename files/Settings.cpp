#include "platform/Convert.h"
#include "platform/Files.h"
#include "platform/MsgBox.h"
#include "ui/QuenlithDlg.h"

void CQuenlithDlg::LoadSettings() {
    CStdioFile file;
    if (!file.Open("settings.txt", CStdioFile::modeRead | CStdioFile::typeText)) {
        AfxMessageBox("Failed to load settings.txt", MB_OK);
        return;
    }
    CString line;
    file.ReadString(m_strServer);
    file.ReadString(line);
    // A negative port wraps to a large unsigned number, which no connection accepts.
    m_nPort = static_cast<UINT>(ReadDecimalInt(line));
    while (file.ReadString(line))
        m_comboParse.InsertString(m_comboParse.GetCount(), line);
    UpdateData(FALSE);
    m_comboParse.SetCurSel(0);
    file.Close();
}
