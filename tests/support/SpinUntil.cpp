#include "tests/support/SpinUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

bool SpinUntil(const std::function<bool()>& done) {
    QTimer wake;  // wakes the loop now and then to look again
    wake.start(10);
    const QDeadlineTimer deadline(kSafetyMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
