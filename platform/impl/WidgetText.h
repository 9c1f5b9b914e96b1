// Private to the layer's sources: the text a control shows, read and written by the control's class.
#pragma once

#include <QString>

#include "platform/CString.h"

class QWidget;

namespace platform {

// What a control's text is, by the control's class.
enum class TextKind { kLineEdit, kCombo, kLog, kLabel, kValue, kButton, kTitle };
TextKind KindOf(QWidget* w);
QString TextOf(QWidget* w, TextKind kind);
// Sets the text only when it differs from what the widget shows.
void SetText(QWidget* w, TextKind kind, const QString& text);

// The text a control shows: a line edit's, a combo box's edit field, a label's, a button's caption.
QString WidgetText(QWidget* w);
CString GetWidgetText(QWidget* w);
// Sets the text only when it differs from what the widget shows.
void SetWidgetText(QWidget* w, const QString& text);

}  // namespace platform
