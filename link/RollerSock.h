// The program's one socket: it turns the server's byte stream into lines and reports arrivals and the
// server's close to its dialog.
#pragma once

#include "platform/Socket.h"

class CQuenlithDlg;
class CString;

class CRollerSock : public CSocket {
public:
    explicit CRollerSock(CQuenlithDlg* dlg);

    // True when reading would not block right now.
    bool IsReadable();
    // The next waiting byte without taking it, or 0 when nothing is waiting.
    char PeekChar();
    // Fills `line` with the next line as far as it has arrived, its one or two line-end characters
    // included.
    void ReadLine(CString& line);

    void OnReceive(int errorCode) override;
    void OnClose(int errorCode) override;

    CQuenlithDlg* m_pDlg;  // not owned
};
