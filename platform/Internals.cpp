/*
 * Links each toolkit widget to its window object through a widget property holding a raw pointer,
 * replaces a few font faces by name, and keeps a nesting count of background dispatch scopes that,
 * together with the network layer's notification state, tells callers whether a background
 * dispatch is under way.
 */
#include <QVariant>

#include "platform/Seams.h"
#include "platform/WidgetSeam.h"
#include "platform/impl/QtInternals.h"

namespace platform {
namespace {
constexpr const char* kOwnerProperty = "afxOwner";
int g_background = 0;
}  // namespace

// Returns nullptr for a null widget, and also for a widget whose property was never set, since an
// empty variant yields a null pointer.
CWnd* OwnerOf(QWidget* widget) {
    return widget ? static_cast<CWnd*>(widget->property(kOwnerProperty).value<void*>()) : nullptr;
}

// The widget must be non-null; a null owner is stored as a null pointer, which OwnerOf then
// returns.
void SetOwner(QWidget* widget, CWnd* owner) {
    widget->setProperty(kOwnerProperty, QVariant::fromValue(static_cast<void*>(owner)));
}

// Comparisons ignore case; three sans faces share one substitute, and any face not listed comes
// back unchanged.
QString SubstituteFace(const QString& face) {
    if (face.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ||
        face.compare(QLatin1String("MS Shell Dlg"), Qt::CaseInsensitive) == 0 ||
        face.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (face.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (face.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    return face;
}

// Scopes may nest: each live object adds one to the count, so dispatch stays background until the
// outermost scope ends.
BackgroundDispatch::BackgroundDispatch() {
    ++g_background;
}
BackgroundDispatch::~BackgroundDispatch() {
    --g_background;
}
// True while any BackgroundDispatch object exists or the network layer reports it is inside a
// notification.
bool InBackgroundDispatch() {
    return g_background > 0 || net::InNotification();
}

}  // namespace platform

namespace seams {
QWidget* WidgetOf(HWND window) {
    return platform::W(window);
}
}  // namespace seams
