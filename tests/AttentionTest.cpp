// A qualifying roll reaches a player who is in another window: a notification with the values and what
// became of the roll, the window's call for attention, and a reminder for a roll held a minute.
#include <QApplication>
#include <QWidget>
#include <ostream>
#include <string>
#include <vector>

#include "sys/Seams.h"
#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"

namespace {

// The values RollAQualifyingOne sets, in stat order, as the notification texts show them.
const std::string kValues = "Str 16, Int 15, Wis 14, Dex 17, Con 18, Other 12, total 80";

struct AttentionCase {
    const char* name;
    bool autoAccept;
    bool windowActive;
    const char* notice;    // the notification, "summary\nbody"; nullptr for none
    const char* reminder;  // the notification a minute later; nullptr for none
};

void PrintTo(const AttentionCase& c, std::ostream* out) {
    *out << c.name;
}

// Each notice is a summary line, then a newline, then the body.
const std::string kHeld = "Keep roll?\n" + kValues + ". The roll waits for Accept Roll or Discard Roll.";
const std::string kAccepted = "Roll accepted\n" + kValues + ". Quenlith kept it.";
const std::string kReminder =
    "Keep roll? It has waited a minute\n" + kValues +
    ". The roll still waits for Accept Roll or Discard Roll; the game may drop an idle "
    "connection.";

// The cases expect a notice only when another window is active, and a reminder only for a roll
// that is held rather than accepted.
const AttentionCase kCases[] = {
    {"held_while_in_another_window", false, false, kHeld.c_str(), kReminder.c_str()},
    {"accepted_while_in_another_window", true, false, kAccepted.c_str(), nullptr},
    {"held_with_the_window_active", false, true, nullptr, nullptr},
    {"accepted_with_the_window_active", true, true, nullptr, nullptr},
};

class AttentionTest : public DialogTest, public ::testing::WithParamInterface<AttentionCase> {
protected:
    // The current-stat box ids are consecutive from IDC_CUR_STR, so i picks each stat in turn;
    // EvaluateRoll then judges what was set.
    void RollAQualifyingOne() {
        const unsigned roll[kStatCount] = {16, 15, 14, 17, 18, 12};
        for (int i = 0; i < kStatCount; ++i)
            SetText(IDC_CUR_STR + i, std::to_string(roll[i]).c_str());
        dlg->EvaluateRoll();
    }
    // Shows the dialog and activates either it or m_other; the assert makes sure the platform
    // honoured the activation before anything depends on it.
    void ShowWindow(bool active) {
        QWidget* window = dlg.get();
        window->show();
        QApplication::setActiveWindow(active ? window : &m_other);
        ASSERT_EQ(QApplication::activeWindow() == window, active);
    }
    // nullptr means nothing is expected, so it gives an empty list.
    std::vector<std::string> Expected(const char* text) const {
        return text ? std::vector<std::string>{text} : std::vector<std::string>{};
    }
    // A call for attention is expected on the dialog exactly when a notice is.
    std::vector<QWidget*> Alerted(const char* text) const {
        return text ? std::vector<QWidget*>{dlg.get()} : std::vector<QWidget*>{};
    }

    QWidget m_other;  // the window of another program
};

}  // namespace

TEST_P(AttentionTest, TheRollReachesAPlayerWhoLookedAway) {
    const AttentionCase& c = GetParam();
    Peer peer;
    Open();
    ConnectTo(peer);
    m_other.show();
    ShowWindow(c.windowActive);
    SetChecked(IDC_AUTO_ACCEPT, c.autoAccept);
    RollAQualifyingOne();
    EXPECT_EQ(sys::seams::TakeNotifications(), Expected(c.notice));
    EXPECT_EQ(sys::seams::TakeAlerts(), Alerted(c.notice)) << "the urgency hint";

    // The minute has passed.
    dlg->OnTimer(CQuenlithDlg::kReminderTimer);
    // Calling OnTimer with the reminder timer's id runs the reminder at once instead of after a
    // real minute.
    EXPECT_EQ(sys::seams::TakeNotifications(), Expected(c.reminder));
    EXPECT_EQ(sys::seams::TakeAlerts(), Alerted(c.reminder));
}

INSTANTIATE_TEST_SUITE_P(Rolls, AttentionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No reminder for a roll that no longer waits.
TEST_F(AttentionTest, NoReminderOnceTheRollIsAnswered) {
    Peer peer;
    Open();
    ConnectTo(peer);
    m_other.show();
    ShowWindow(false);
    RollAQualifyingOne();
    Click(IDC_DISCARD);
    // Drains the discard's own notices, so the check below sees only what the timer produces.
    sys::seams::TakeNotifications();
    dlg->OnTimer(CQuenlithDlg::kReminderTimer);
    EXPECT_EQ(sys::seams::TakeNotifications(), std::vector<std::string>{}) << "discarded";

    RollAQualifyingOne();
    Click(IDC_DISCONNECT);
    sys::seams::TakeNotifications();
    dlg->OnTimer(CQuenlithDlg::kReminderTimer);
    EXPECT_EQ(sys::seams::TakeNotifications(), std::vector<std::string>{}) << "disconnected";
}
