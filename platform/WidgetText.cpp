// The text a control shows, by the control's class.
#include "platform/impl/WidgetText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/impl/Accessible.h"
#include "platform/impl/LogView.h"
#include "platform/impl/QtInternals.h"
#include "platform/impl/ValueLabel.h"

namespace platform {

// Every pull reads every box for every server line, so the kind comes from the exact class where it is
// one of the toolkit's own (one virtual call); the casts, which walk the class tree, are left for the rest.
TextKind KindOf(QWidget* w) {
    const QMetaObject* exact = w->metaObject();
    if (exact == &QLabel::staticMetaObject)
        return TextKind::kLabel;
    if (exact == &QLineEdit::staticMetaObject)
        return TextKind::kLineEdit;
    if (exact == &QPushButton::staticMetaObject || exact == &QCheckBox::staticMetaObject)
        return TextKind::kButton;
    if (exact == &QComboBox::staticMetaObject)
        return TextKind::kCombo;
    if (dynamic_cast<ValueLabel*>(w))
        return TextKind::kValue;
    if (qobject_cast<QLineEdit*>(w))
        return TextKind::kLineEdit;
    if (qobject_cast<QComboBox*>(w))
        return TextKind::kCombo;
    if (dynamic_cast<LogView*>(w))
        return TextKind::kLog;
    if (qobject_cast<QLabel*>(w))
        return TextKind::kLabel;
    if (qobject_cast<QAbstractButton*>(w))
        return TextKind::kButton;
    return TextKind::kTitle;
}

QString TextOf(QWidget* w, TextKind kind) {
    switch (kind) {
        case TextKind::kLineEdit:
            return static_cast<QLineEdit*>(w)->text();
        case TextKind::kCombo:
            return static_cast<QComboBox*>(w)->currentText();
        case TextKind::kLog: {
            const std::string text = static_cast<LogView*>(w)->Text();
            return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        }
        case TextKind::kLabel:
            return static_cast<QLabel*>(w)->text();
        case TextKind::kValue:
            return static_cast<ValueLabel*>(w)->Text();
        case TextKind::kButton:
            return static_cast<QAbstractButton*>(w)->text();
        case TextKind::kTitle:
            break;
    }
    return w->windowTitle();
}

void SetText(QWidget* w, TextKind kind, const QString& text) {
    if (kind == TextKind::kValue) {
        static_cast<ValueLabel*>(w)->SetText(text);  // compares for itself
        return;
    }
    if (TextOf(w, kind) == text)
        return;  // a push of an unchanged value costs a comparison, not a repaint
    switch (kind) {
        case TextKind::kLineEdit:
            static_cast<QLineEdit*>(w)->setText(text);
            break;
        case TextKind::kCombo:
            static_cast<QComboBox*>(w)->setEditText(text);
            break;
        case TextKind::kLog:
            static_cast<LogView*>(w)->SetText(FromQ(text).str());
            break;
        case TextKind::kLabel:
            static_cast<QLabel*>(w)->setText(text);  // the label tells of its new name itself
            if (w->property(kStatusProperty).toBool())
                Told(w, QAccessible::NameChanged);
            break;
        case TextKind::kValue:
            break;
        case TextKind::kButton:
            static_cast<QAbstractButton*>(w)->setText(text);
            break;
        case TextKind::kTitle:
            w->setWindowTitle(text);
            break;
    }
}

QString WidgetText(QWidget* w) {
    return TextOf(w, KindOf(w));
}

CString GetWidgetText(QWidget* w) {
    return FromQ(WidgetText(w));
}

void SetWidgetText(QWidget* w, const QString& text) {
    SetText(w, KindOf(w), text);
}

}  // namespace platform
