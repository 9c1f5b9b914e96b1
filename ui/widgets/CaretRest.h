// Private to the layer: the carets of the program's text boxes blink while the player types and rest,
// shown without blinking, a few seconds after the last key or click, as desktop text boxes may. A
// blinking caret repaints its box twice a second for as long as the box has the focus, which is most of
// the time the window is left rolling.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

namespace widgets {

class CaretRest : public QObject {
public:
    static constexpr std::chrono::milliseconds kAfter{5000};

    // Watches the player's keys and clicks in every window of the program; the toolkit's blinking, as
    // the desktop sets it, is put back when this goes.
    CaretRest();
    ~CaretRest() override;
    CaretRest(const CaretRest&) = delete;
    CaretRest& operator=(const CaretRest&) = delete;

    // Whether the carets blink now.
    bool Blinking() const;
    // Stops the blinking at once, as the rest time's end does.
    void Rest();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Wake();

    int m_flashMs;  // the desktop's blink period
    QTimer m_rest;
};

}  // namespace widgets
