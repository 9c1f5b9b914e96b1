// For tests that drive or read a control as the toolkit shows it (keys, focus, pictures): the toolkit's
// widget behind a window handle. The program never includes this; its headers see no toolkit type.
#pragma once

#include "platform/Afx.h"

class QWidget;

namespace seams {

// The widget of `window`, or nullptr for a null handle.
QWidget* WidgetOf(HWND window);

}  // namespace seams
