// For tests that drive or read a control as the toolkit shows it (keys, focus, pictures), and for the
// window where it hands a control to a service (the socket's cancel targets): the toolkit's widget
// behind a window handle. No header of the program includes this; its headers see no toolkit type.
#pragma once

#include "platform/Afx.h"

class QWidget;

namespace seams {

// The widget of `window`, or nullptr for a null handle.
QWidget* WidgetOf(HWND window);

}  // namespace seams
