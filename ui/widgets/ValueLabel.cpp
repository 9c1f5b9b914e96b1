#include "ui/widgets/ValueLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int kIndent = 2;  // from the left edge, as a static control's text sits
// The laid-out texts a label keeps: a stat shows one of a few values over and over.
constexpr qsizetype kKeptLayouts = 32;

// A text the label can draw from a kept layout: one line with no control characters, which the toolkit
// would lay out as plain characters too.
bool PlainLine(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

}  // namespace

ValueLabel::ValueLabel(QWidget* parent) : QWidget(parent) {
    // It paints its background itself, so that a new value repaints the label alone and not the
    // window beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_digits.Load(font(), u'0', u'9');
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
}

void ValueLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_layouts.clear();
        m_digits.Load(font(), u'0', u'9');
    }
    QWidget::changeEvent(event);
}

void ValueLabel::paintEvent(QPaintEvent*) {
    m_paintAsked = false;
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    const QString& text = Text();
    const QRect area = contentsRect().adjusted(kIndent, 0, 0, 0);
    if (text.isEmpty())
        return;
    // A disabled label, or a text of several lines, is drawn as the style draws any label's text.
    if (!isEnabled() || !PlainLine(text)) {
        style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), text,
                              foregroundRole());
        return;
    }
    painter.setPen(palette().color(foregroundRole()));
    if (m_digits.Covers(text)) {
        const QFontMetricsF metrics(font());
        if (m_digits.Width(text) > area.width())
            painter.setClipRect(area);
        m_digits.Draw(
            painter,
            QPointF(area.left(), area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent()),
            text);
        return;
    }
    // Laying a text out (finding its glyphs and their places) costs more than drawing it, and the
    // values come round again: each one's layout is kept.
    auto kept = m_layouts.find(text);
    if (kept == m_layouts.end()) {
        if (m_layouts.size() >= kKeptLayouts)
            m_layouts.clear();
        QStaticText layout(text);
        layout.setTextFormat(Qt::PlainText);
        layout.setPerformanceHint(QStaticText::AggressiveCaching);
        layout.prepare(QTransform(), font());
        kept = m_layouts.insert(text, layout);
    }
    const QSizeF size = kept->size();
    if (size.width() > area.width())
        painter.setClipRect(area);
    painter.drawStaticText(QPointF(area.left(), area.top() + (area.height() - size.height()) / 2), *kept);
}
