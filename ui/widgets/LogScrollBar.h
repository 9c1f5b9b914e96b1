// Private to the layer: the log's scroll bars. The log grows with every roll, and a scroll bar drawn by
// the desktop's style costs more to paint than the rest of a roll (gradients and lines that the toolkit
// splits over threads); these are drawn flat in the window's colours, in solid rectangles, and only
// repainted when what they show changes: a range that grows by a line rarely moves the thumb by a pixel.
#pragma once

#include <QRect>
#include <QScrollBar>

namespace widgets {

class LogScrollBar : public QScrollBar {
public:
    LogScrollBar(Qt::Orientation orientation, QWidget* parent);

    // For tests: how often it has painted.
    int Paints() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void sliderChange(SliderChange change) override;

private:
    // The thumb's place and whether it can move, as the style lays the bar out.
    QRect Thumb() const;

    QRect m_shown;  // the thumb as last painted or asked to be
    bool m_shownEnabled = true;
    int m_paints = 0;
};

}  // namespace widgets
