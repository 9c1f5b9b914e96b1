#include "app/QuenlithApp.h"

#include "net/Socket.h"
#include "platform/MsgBox.h"
#include "platform/Resources.h"
#include "res/Program.h"
#include "ui/QuenlithDlg.h"

// The program tells the layer its name and resources before anything runs.
CQuenlithApp::CQuenlithApp() {
    AfxSetProgramResources(res::Program());
}

const MessageMap* CQuenlithApp::GetMessageMap() const {
    static const MessageMap map =
        MessageMapBuilder<CWinApp>(CWinApp::GetMessageMap()).OnCommand(ID_HELP, &CWinApp::OnHelp);
    return &map;
}

BOOL CQuenlithApp::InitInstance() {
    if (!net::Init()) {
        AfxMessageBox(IDP_SOCKETS_INIT_FAILED);
        return FALSE;
    }
    AfxEnableControlContainer();

    CQuenlithDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // The dialog has closed, so end the program rather than run a message loop of our own.
    return FALSE;
}
