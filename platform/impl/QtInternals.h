// Private to the layer's sources: how handles map to toolkit objects.
#pragma once

#include <QByteArray>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "platform/Afx.h"
#include "platform/CString.h"
#include "platform/impl/Layer.h"

class CFont;
class CWnd;
class QPainter;

namespace qtl {

inline QWidget* W(HWND h) {
    return reinterpret_cast<QWidget*>(h);
}
inline HWND H(QWidget* w) {
    return reinterpret_cast<HWND>(w);
}

// 8-bit text maps byte for byte to the first 256 code points and back; a character the user types
// beyond that range becomes '?'.
inline QString ToQ(const char* text) {
    return QString::fromLatin1(text ? text : "");
}
inline CString FromQ(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return CString(bytes.constData(), static_cast<int>(bytes.size()));
}

// The window wrapper that owns the message map of a top-level widget, or nullptr.
CWnd* OwnerOf(QWidget* widget);
void SetOwner(QWidget* widget, CWnd* owner);

constexpr const char* kCtrlIdProperty = "afxCtrlId";

// Faces the program names, mapped to the metric-compatible faces this system has.
QString SubstituteFace(const QString& face);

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

// Asks the control's dialog which font the control paints with (the control-colour message) and
// applies the answer. Runs after the dialog is set up and whenever the control's state changes.
void RefreshControlColour(QWidget* control);
HBRUSH DefaultBrush();

bool HasSystemMenu(QWidget* window);
HICON SetWindowIcon(QWidget* window, HICON icon, BOOL big);
QFont FontOf(const CFont& font);
// The picture of bitmap or icon resource `id` (an empty one when there is none).
QPixmap ResourcePixmap(unsigned id);
// The icon of resource `id`, loaded once and kept for the life of the process; nullptr if none.
HICON IconHandle(unsigned id);
// A painter on a dialog while its paint handler runs (for CPaintDC), or nullptr; the caller deletes it.
QPainter* BeginPaint(QWidget* w);

}  // namespace qtl
