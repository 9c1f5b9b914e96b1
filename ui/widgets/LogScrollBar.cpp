/*
 * Draws a scroll bar flat in the palette's colours and skips repaints that would look the same.
 * sliderChange asks the style for the thumb rectangle, checks whether the range can scroll, and
 * compares both with m_shown and m_shownEnabled. It passes the change to QScrollBar only when one
 * of them differs or the orientation changed. paintEvent stores those same two values as it draws,
 * so the next comparison is made against what is on screen. m_paints counts the paints.
 */
#include "ui/widgets/LogScrollBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace widgets {

LogScrollBar::LogScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
    // It fills all of itself: what lies under it is not painted with it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect LogScrollBar::Thumb() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void LogScrollBar::sliderChange(SliderChange change) {
    // The range, the value or the page changed: the bar only looks different when the thumb moved or
    // the bar became (or stopped being) scrollable.
    const QRect thumb = Thumb();
    const bool scrollable = minimum() < maximum();
    // An orientation change is always passed on, because the whole layout changes even when the
    // rectangle compares equal.
    if (change == SliderOrientationChange || thumb != m_shown || scrollable != m_shownEnabled) {
        m_shown = thumb;
        m_shownEnabled = scrollable;
        QScrollBar::sliderChange(change);
    }
}

void LogScrollBar::paintEvent(QPaintEvent*) {
    ++m_paints;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const auto part = [&](QStyle::SubControl sc) {
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, sc, this);
    };
    const QPalette& colours = palette();
    const bool scrollable = minimum() < maximum() && isEnabled();
    QPainter p(this);
    p.fillRect(rect(), colours.color(QPalette::Window).darker(108));
    m_shown = part(QStyle::SC_ScrollBarSlider);
    // Stored without isEnabled so that it matches the value sliderChange compares.
    m_shownEnabled = minimum() < maximum();
    const bool pressed = isSliderDown();
    // The thumb is inset by one pixel on each side and drawn only when the bar can scroll.
    if (scrollable)
        p.fillRect(m_shown.adjusted(1, 1, -1, -1), colours.color(pressed ? QPalette::Dark : QPalette::Mid));

    // The arrows at the ends, as small solid triangles.
    const QColor arrow =
        colours.color(scrollable ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    p.setPen(Qt::NoPen);
    p.setBrush(arrow);
    const bool vertical = orientation() == Qt::Vertical;
    for (const QStyle::SubControl sc : {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine}) {
        const QRect r = part(sc);
        if (r.isEmpty())
            continue;
        const QPoint c = r.center();
        // Half the triangle's size is a quarter of the button's shorter side, at least 2: a 16×16
        // button gives s = 4, an 8-pixel triangle.
        const int s = std::max(2, std::min(r.width(), r.height()) / 4);
        // A d of -1 points the SubLine arrow's tip up or left, toward the range's start.
        const int d = sc == QStyle::SC_ScrollBarSubLine ? -1 : 1;
        const QPoint tip = vertical ? QPoint(c.x(), c.y() + d * s) : QPoint(c.x() + d * s, c.y());
        const QPoint a = vertical ? QPoint(c.x() - s, c.y() - d * s) : QPoint(c.x() - d * s, c.y() - s);
        const QPoint b = vertical ? QPoint(c.x() + s, c.y() - d * s) : QPoint(c.x() - d * s, c.y() + s);
        const QPoint points[] = {tip, a, b};
        p.drawPolygon(points, 3);
    }
}

}  // namespace widgets
