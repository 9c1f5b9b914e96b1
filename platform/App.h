// The application object and the program's start.
#pragma once

#include "platform/Afx.h"
#include "platform/MessageMap.h"

class CWnd;

class CWinApp : public CCmdTarget {
public:
    // Without a name of its own, the application takes the registered program's display name.
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    // Called once when the program starts; the program ends when it returns FALSE.
    virtual BOOL InitInstance();

    HICON LoadIcon(UINT id) const;
    // The framework's help for the application: the window the command came from, or the main window,
    // shows help of its own (CWnd::OnCommandHelp); else it opens the help file, if anything can show it.
    void OnHelp();

    // The window that stands for the application while it runs.
    CWnd* m_pMainWnd = nullptr;
    const char* m_pszAppName;
};

// The one application object of the process.
CWinApp* AfxGetApp();
// Kept for the program's start-up order; there is nothing for it to do here.
void AfxEnableControlContainer();

// Starts the application object: what the program's entry point runs.
int AfxWinMain(int argc, char** argv);
