// A qualifying roll reaches a player who has looked away: rolling to one takes minutes to hours, and a
// held roll waits while the game's idle time-out runs.
#include "sys/Notify.h"
#include "ui/Latin1.h"
#include "ui/QuenlithDlg.h"

bool CQuenlithDlg::PlayerAway() {
    return !sys::IsActiveWindow(this);
}

void CQuenlithDlg::NotifyPlayer(std::string_view title, std::string_view body) {
    sys::ShowNotification(this, ui::ToQ(title), ui::ToQ(body));
    sys::CallForAttention(this);
}
