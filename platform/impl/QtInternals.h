// Private to the layer's sources: how handles map to toolkit objects.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include "platform/Afx.h"
#include "platform/CString.h"
#include "platform/impl/Layer.h"

class CWnd;

namespace platform {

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

}  // namespace platform
