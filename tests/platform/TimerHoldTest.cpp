// A window's timer while the socket holds notifications: ticks are dropped, not stacked up for later.
#include <gtest/gtest.h>

#include <QTimer>

#include "net/Hold.h"
#include "platform/Seams.h"
#include "platform/Wnd.h"
#include "tests/support/SpinUntil.h"

namespace {

class TickCounter : public CWnd {
public:
    int ticks = 0;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER)
            ++ticks;
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
};

TEST(TimerHoldTest, TicksAreDroppedWhileNotificationsAreHeld) {
    TickCounter wnd;
    const seams::PlainWindow window(wnd);
    wnd.SetTimer(1, 5);
    ASSERT_TRUE(SpinUntil([&] { return wnd.ticks > 0; }));
    int ticksHeld = 0;
    {
        const net::HoldNotifications hold;
        const int before = wnd.ticks;
        bool over = false;
        QTimer::singleShot(50, [&] { over = true; });  // ten periods of the window's timer
        ASSERT_TRUE(SpinUntil([&] { return over; }));
        ticksHeld = wnd.ticks - before;
    }
    EXPECT_EQ(ticksHeld, 0);
    const int after = wnd.ticks;
    ASSERT_TRUE(SpinUntil([&] { return wnd.ticks > after; }));
    wnd.KillTimer(1);
}

}  // namespace
