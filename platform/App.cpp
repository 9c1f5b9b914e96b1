#include "platform/App.h"

#include <QApplication>
#include <QFont>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "platform/Wnd.h"
#include "platform/impl/GdiInternals.h"
#include "platform/impl/Layer.h"
#include "platform/impl/QtInternals.h"
#include "sys/MessageBox.h"
#include "sys/Process.h"

namespace {
CWinApp* g_app = nullptr;
CWnd* g_commandWindow = nullptr;

// The toolkit's debug and warning messages are for developers; a user sees none of them unless the
// program's debug variable asks for them. Critical and fatal messages still go out.
QtMessageHandler g_toolkitHandler = nullptr;
void DropToolkitChatter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtCriticalMsg && type != QtFatalMsg)
        return;
    if (g_toolkitHandler)
        g_toolkitHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

void QuietToolkitMessages() {
    const char* name = platform::ProgramDebugVariable();
    const char* value = name ? std::getenv(name) : nullptr;
    if (value && *value && std::strcmp(value, "0") != 0)
        return;
    g_toolkitHandler = qInstallMessageHandler(&DropToolkitChatter);
}

// The program's display name, for an application object made without a name of its own: it registers
// the program in its own constructor, after this one has run.
void TakeProgramName(CWinApp& app) {
    if (!app.m_pszAppName && *platform::ProgramDisplayName())
        app.m_pszAppName = platform::ProgramDisplayName();
}
}  // namespace

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName) {
    TakeProgramName(*this);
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
    return platform::IconHandle(id);
}

// The window the command came from, or else the main window, may show help of its own. Otherwise the help
// file is named after the program's file, as the program's own Help button names it.
void CWinApp::OnHelp() {
    for (CWnd* window : {platform::CommandWindow(), m_pMainWnd})
        if (window && window->OnCommandHelp())
            return;
    TakeProgramName(*this);
    const char* name = *platform::ProgramDesktopId() ? platform::ProgramDesktopId() : m_pszAppName;
    sys::StartProgram(std::string("xdg-open ") + name + ".hlp");
}

platform::CommandFromWindow::CommandFromWindow(CWnd* window) : m_previous(g_commandWindow) {
    g_commandWindow = window;
}

platform::CommandFromWindow::~CommandFromWindow() {
    g_commandWindow = m_previous;
}

CWnd* platform::CommandWindow() {
    return g_commandWindow;
}

CWinApp* AfxGetApp() {
    return g_app;
}

// Controls here are the toolkit's own widgets, which need nothing set up before a dialog makes them.
void AfxEnableControlContainer() {}

int AfxWinMain(int argc, char** argv) {
    QuietToolkitMessages();
    QApplication app(argc, argv);
    if (*platform::ProgramDisplayName())
        QApplication::setApplicationName(platform::ToQ(platform::ProgramDisplayName()));
    if (*platform::ProgramDesktopId())
        QApplication::setDesktopFileName(platform::ToQ(platform::ProgramDesktopId()));
    if (*platform::ProgramVersion())
        QApplication::setApplicationVersion(platform::ToQ(platform::ProgramVersion()));
    // No timer tick or socket event runs inside a message box, so none can stack a second box on the first.
    sys::SetAroundMessageBox([](const std::function<void()>& show) {
        platform::HoldNotifications hold;
        show();
    });
    if (!g_app)
        return 1;
    TakeProgramName(*g_app);
    if (g_app->InitInstance())
        return app.exec();
    return 0;
}
