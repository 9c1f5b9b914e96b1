#include "ui/widgets/ValueLabel.h"

#include <QPainter>
#include <QStyle>

namespace {

constexpr int kIndent = 2;  // from the left edge, as a static control's text sits

}  // namespace

ValueLabel::ValueLabel(QWidget* parent) : QWidget(parent) {}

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
}

void ValueLabel::paintEvent(QPaintEvent*) {
    m_paintAsked = false;
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect().adjusted(kIndent, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), Text(), foregroundRole());
}
