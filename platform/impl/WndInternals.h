// Private to the layer's sources: what the window wrappers offer the rest of the layer.
#pragma once

class QWidget;

namespace platform {

// Tells the control's window that the control's state has changed (enabled, read-only), so that a
// dialog asks itself again which font the control paints with.
void RefreshControlColour(QWidget* control);

}  // namespace platform
