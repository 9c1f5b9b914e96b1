// Private to the layer's sources: what stands behind fonts, painting contexts and icons.
#pragma once

#include <QFont>
#include <QPixmap>

#include "platform/Afx.h"

class CFont;
class QPainter;
class QWidget;

struct FontData {
    QFont font;
};

struct PainterData {
    QPainter* painter;
};

namespace platform {

QFont FontOf(const CFont& font);
HBRUSH DefaultBrush();
// The picture of bitmap or icon resource `id` (an empty one when there is none).
QPixmap ResourcePixmap(unsigned id);
// The icon of resource `id`, loaded once and kept for the life of the process; nullptr if none.
HICON IconHandle(unsigned id);
HICON SetWindowIcon(QWidget* window, HICON icon, BOOL big);

}  // namespace platform
