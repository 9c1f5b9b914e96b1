// A program that meets what makes noise in a session: the toolkit's start-up warnings, the gong and the
// fallback bell. Its standard error is what a user of the program would see.
#include <QApplication>
#include <QStandardPaths>
#include <QtGlobal>

#include "app/QuenlithApp.h"
#include "sys/Sound.h"

int main(int argc, char** argv) {
    QuietToolkitMessages();
    QApplication app(argc, argv);
    qWarning("a toolkit warning");
    qDebug("a toolkit debug message");
    // Asked for with no XDG_RUNTIME_DIR, the toolkit warns.
    QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    sys::PlaySound(GONG_WAV);
    sys::PlaySound("no-such-sound.wav");  // the fallback bell
    return 0;
}
