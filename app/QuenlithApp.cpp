#include "app/QuenlithApp.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net/Socket.h"
#include "res/Version.h"
#include "sys/MessageBox.h"
#include "ui/Display.h"
#include "ui/QuenlithDlg.h"

namespace {

// The toolkit's debug and warning messages are for developers; a user sees none of them unless
// QUENLITH_DEBUG asks for them. Critical and fatal messages still go out.
QtMessageHandler g_toolkitHandler = nullptr;
void DropToolkitChatter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtCriticalMsg && type != QtFatalMsg)
        return;
    if (g_toolkitHandler)
        g_toolkitHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

void QuietToolkitMessages() {
    const char* value = std::getenv("QUENLITH_DEBUG");
    if (value && *value && std::strcmp(value, "0") != 0)
        return;
    g_toolkitHandler = qInstallMessageHandler(&DropToolkitChatter);
}

bool CQuenlithApp::InitInstance() {
    if (!net::Init()) {
        sys::ShowMessage(QStringLiteral("Windows sockets initialization failed."));
        return false;
    }
    CQuenlithDlg dlg;
    dlg.DoModal();
    // The window has closed, so the program ends.
    return false;
}

int QuenlithMain(int argc, char** argv) {
    QuietToolkitMessages();
    ui::SendWindowImagesOverTheConnection();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenlith"));
    QApplication::setOrganizationName(QStringLiteral("Quenlith"));
    QApplication::setDesktopFileName(QStringLiteral("quenlith"));
    QApplication::setApplicationVersion(QString::fromLatin1(res::kProductVersion));
    CQuenlithApp theApp;
    if (theApp.InitInstance())
        return QApplication::exec();
    return 0;
}
