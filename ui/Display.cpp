/*
 * Sets QT_XCB_NO_MITSHM to 1 unless the environment already sets it.
 */
#include "ui/Display.h"

#include <QByteArray>
#include <QtGlobal>

namespace ui {

void SendWindowImagesOverTheConnection() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
}

}  // namespace ui
