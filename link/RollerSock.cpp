#include "link/RollerSock.h"

#include "ui/QuenlithDlg.h"

CRollerSock::CRollerSock(CQuenlithDlg* dlg) : m_pDlg(dlg) {}

bool CRollerSock::IsReadable() {
    winsock::fd_set readSet;
    winsock::FdZero(&readSet);
    winsock::FdSet(m_hSocket, &readSet);
    const winsock::timeval now{0, 0};
    return winsock::select(0, &readSet, nullptr, nullptr, &now) > 0;
}

char CRollerSock::PeekChar() {
    if (!IsReadable())
        return 0;
    char c = 0;
    Receive(&c, 1, MSG_PEEK);
    return c;
}

namespace {
bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}
}  // namespace

void CRollerSock::ReadLine(CString& line) {
    line.Empty();
    // A line that has not fully arrived ends where the bytes waiting when this read began run out.
    // Bytes that come in meanwhile start the next line: a fast server answers our reply to a stat
    // line while its keep-prompt is still being read, and the prompt must not swallow the next roll.
    long budget = -1;
    while (IsReadable()) {
        unsigned long waiting = 0;
        winsock::ioctlsocket(m_hSocket, FIONREAD, &waiting);
        if (waiting == 0) {
            // The server has closed.
            Close();
            return;
        }
        if (budget < 0)
            budget = static_cast<long>(waiting);
        if (budget-- == 0)
            break;
        // A receive that fails after a positive count adds nothing to the line.
        char c = 0;
        if (Receive(&c, 1) != 1)
            break;
        line += c;
        if (IsLineEnd(c))
            break;
    }
    // CR LF, LF CR, CR CR and LF LF each end one line, when the second is already here.
    if (IsLineEnd(PeekChar())) {
        char c = 0;
        if (Receive(&c, 1) == 1)
            line += c;
    }
}

void CRollerSock::OnReceive(int errorCode) {
    while (IsReadable()) {
        unsigned long waiting = 0;
        winsock::ioctlsocket(m_hSocket, FIONREAD, &waiting);
        if (waiting == 0) {
            m_pDlg->OnServerDisconnected();
            break;
        }
        m_pDlg->ProcessIncomingLine();
    }
    CSocket::OnReceive(errorCode);
}

void CRollerSock::OnClose(int errorCode) {
    m_pDlg->AppendOutput("Socket disconnected\r\n");
    m_pDlg->m_strStatus = "Disconnected";
    m_pDlg->m_bConnected = FALSE;
    m_pDlg->m_btnConnect.EnableWindow(TRUE);
    m_pDlg->m_btnDisconnect.EnableWindow(FALSE);
    m_pDlg->UpdateData(FALSE);
    CSocket::OnClose(errorCode);
}
