#include "platform/App.h"

#include <QApplication>
#include <QFont>

#include "platform/Effects.h"
#include "platform/impl/QtInternals.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName) {
    if (!m_pszAppName && *qtl::ProgramDisplayName())
        m_pszAppName = qtl::ProgramDisplayName();
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

HICON CWinApp::LoadIcon(UINT id) const {
    return qtl::IconHandle(id);
}

void CWinApp::OnHelp() {
    const CString command = CString("xdg-open ") + m_pszAppName + ".hlp";
    STARTUPINFOA si;
    PROCESS_INFORMATION pi;
    CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr,
                   &si, &pi);
}

CWinApp* AfxGetApp() {
    return g_app;
}

void AfxEnableControlContainer() {}

int AfxWinMain(int argc, char** argv) {
    QApplication app(argc, argv);
    if (*qtl::ProgramDisplayName())
        QApplication::setApplicationName(qtl::ToQ(qtl::ProgramDisplayName()));
    if (*qtl::ProgramDesktopId())
        QApplication::setDesktopFileName(qtl::ToQ(qtl::ProgramDesktopId()));
    if (*qtl::ProgramVersion())
        QApplication::setApplicationVersion(qtl::ToQ(qtl::ProgramVersion()));
    if (!g_app)
        return 1;
    if (g_app->InitInstance())
        return app.exec();
    return 0;
}
