// A program that meets what makes noise in a session: the toolkit's start-up warnings, the gong and the
// fallback bell. Its standard error is what a user of the program would see.
#include <QStandardPaths>
#include <QtGlobal>

#include "platform/App.h"
#include "platform/Resources.h"
#include "res/Program.h"
#include "sys/Sound.h"

namespace {

class NoisyApp : public CWinApp {
public:
    NoisyApp() { AfxSetProgramResources(res::Program()); }
    BOOL InitInstance() override {
        qWarning("a toolkit warning");
        qDebug("a toolkit debug message");
        // Asked for with no XDG_RUNTIME_DIR, the toolkit warns.
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        sys::PlaySound(GONG_WAV);
        sys::PlaySound("no-such-sound.wav");  // the fallback bell
        return FALSE;
    }
};

NoisyApp theApp;

}  // namespace
