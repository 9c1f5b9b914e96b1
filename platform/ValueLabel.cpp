#include "platform/impl/ValueLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int kIndent = 2;  // from the left edge, as a static control's text sits

class ValueLabelAccessible : public QAccessibleWidget {
public:
    explicit ValueLabelAccessible(ValueLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name || t == QAccessible::Value)
            return static_cast<const ValueLabel*>(widget())->Text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* MakeAccessible(const QString&, QObject* object) {
    if (auto* label = dynamic_cast<ValueLabel*>(object))
        return new ValueLabelAccessible(label);
    return nullptr;
}

}  // namespace

ValueLabel::ValueLabel(QWidget* parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(&MakeAccessible);
        return true;
    }();
    (void)installed;
}

const QString& ValueLabel::Text() const {
    if (m_textStale) {
        m_text = QString::number(m_number);
        m_textStale = false;
    }
    return m_text;
}

void ValueLabel::SetText(const QString& text) {
    if (text == Text())
        return;
    m_text = text;
    m_hasNumber = false;
    Changed();
}

void ValueLabel::SetNumber(unsigned value) {
    if (m_hasNumber ? value == m_number : m_text == QString::number(value))
        return;
    m_number = value;
    m_hasNumber = m_textStale = true;
    Changed();
}

void ValueLabel::Changed() {
    ++m_changes;
    // One request stands until the label is painted: it covers every value set before then, and the
    // toolkit's bookkeeping for a request is most of what a new value would cost.
    if (!m_paintAsked) {
        m_paintAsked = true;
        update();
    }
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void ValueLabel::paintEvent(QPaintEvent*) {
    m_paintAsked = false;
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect().adjusted(kIndent, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), Text(), foregroundRole());
}
