#include "ui/widgets/CaretRest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace widgets {
namespace {
// The desktop's blink period, as it was before any window set it.
int DesktopFlashMs() {
    static const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    return flash;
}
}  // namespace

CaretRest::CaretRest() : m_flashMs(DesktopFlashMs()) {
    m_rest.setSingleShot(true);
    m_rest.setInterval(kAfter);
    connect(&m_rest, &QTimer::timeout, this, [this] { Rest(); });
    QCoreApplication::instance()->installEventFilter(this);
    // The window opens with no key typed yet: its carets rest until the player types.
    Rest();
}

CaretRest::~CaretRest() {
    QGuiApplication::styleHints()->setCursorFlashTime(m_flashMs);
}

bool CaretRest::Blinking() const {
    return QGuiApplication::styleHints()->cursorFlashTime() > 0;
}

void CaretRest::Rest() {
    m_rest.stop();
    // A flash time of 0 shows the caret steadily; the boxes follow the change at once.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void CaretRest::Wake() {
    if (m_flashMs > 0 && !Blinking())
        QGuiApplication::styleHints()->setCursorFlashTime(m_flashMs);
    m_rest.start();
}

bool CaretRest::eventFilter(QObject* watched, QEvent* e) {
    // A key or click passed on to a parent comes here again: that only starts the rest time afresh.
    switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
            Wake();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, e);
}

}  // namespace widgets
