#include "app/QuenlithApp.h"

#include "platform/Resources.h"
#include "platform/Socket.h"
#include "res/Program.h"
#include "sys/MessageBox.h"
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
    if (!AfxSocketInit()) {
        sys::ShowMessage(QString::fromLatin1(res::FindString(IDP_SOCKETS_INIT_FAILED)));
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
