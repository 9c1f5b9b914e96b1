// Nothing is lost by a key: a wanted box being typed in never stops a roll and is reported when the
// player leaves it, and while connected the window closes only when the player says so.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <ostream>
#include <string>
#include <vector>

#include "sys/Seams.h"
#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"

namespace {

// Each stat 16, Str as given; the total is 80 + (str - 16).
std::string StatLine(int str) {
    return "Str: " + std::to_string(str) + " Int: 16 Wis: 16 Dex: 16 Con: 16 Cha: 16\r\n";
}

class NothingLostTest : public DialogTest {
protected:
    QLineEdit* Box(int id) const { return static_cast<QLineEdit*>(dlg->Control(id)); }
    // The player moves the focus from where it is to `id`, as Tab does.
    void TabTo(int id) {
        dlg->Control(id)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    int Focused() const { return dlg->IdOf(QApplication::focusWidget()); }
    // Sends a roll and returns the answer that reaches the server, the window reading as it does.
    std::string Answered(int str) {
        EXPECT_TRUE(peer.Write(StatLine(str)));
        std::string got;
        SpinUntil([&] {
            got += peer.TakeWaiting();
            return got.size() >= 3;
        });
        return got;
    }

    Peer peer;
};

}  // namespace

TEST_F(NothingLostTest, ABoxBeingEditedNeverStopsARoll) {
    Open();
    ConnectTo(peer);
    SetText(IDC_WANT_TOTAL, "0");
    SetText(IDC_WANT_STR, "17");
    ASSERT_TRUE(dlg->UpdateData(true));
    Box(IDC_WANT_STR)->setFocus();
    for (const char* typing : {"", "1x"}) {
        SCOPED_TRACE(typing);
        SetText(IDC_WANT_STR, typing);
        EXPECT_EQ(Answered(16), "n\r\n") << "judged on the last number, 17, and answered";
        EXPECT_EQ(Text(IDC_STATUS), "Rolling...");
        EXPECT_EQ(Text(IDC_WANT_STR), typing) << "what the player is typing stays";
        EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty()) << "nothing is reported from a roll";
    }
    // The boxes after it are still read with each roll: Str unticked, the roll qualifies.
    SetChecked(IDC_USE_STR, false);
    ASSERT_TRUE(peer.Write(StatLine(16)));
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Keep roll?"; }));
    EXPECT_EQ(dlg->m_nWanted[0], 17u);
    EXPECT_EQ(Text(IDC_WANT_STR), "1x");
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());
}

TEST_F(NothingLostTest, LeavingABoxThatHoldsNoNumberTellsThePlayer) {
    Open();
    const std::vector<std::string> told{FormBinder::kBadNumber};
    TabTo(IDC_WANT_STR);
    SetText(IDC_WANT_STR, "");
    TabTo(IDC_WANT_STR + 1);
    EXPECT_EQ(sys::seams::TakeMessageBoxTexts(), told);
    EXPECT_EQ(Focused(), IDC_WANT_STR) << "the focus goes back to the box";
    TabTo(IDC_WANT_STR + 1);
    EXPECT_EQ(sys::seams::TakeMessageBoxTexts(), told) << "told each time the box is left";

    // The window losing the focus to another one is no leaving of the box.
    dlg->Control(IDC_WANT_STR)->setFocus();
    QApplication::processEvents();
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(dlg->Control(IDC_WANT_STR), &away);
    QApplication::processEvents();
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());

    // Close pressed with the mouse leaves the box and pulls the form: one message, not two.
    dlg->Control(IDOK)->setFocus(Qt::MouseFocusReason);
    Click(IDOK);
    QApplication::processEvents();
    EXPECT_EQ(sys::seams::TakeMessageBoxTexts(), told);
    EXPECT_FALSE(dlg->HasEnded());

    SetText(IDC_WANT_STR, "12");
    TabTo(IDC_PORT);
    SetText(IDC_PORT, "44x9");
    TabTo(IDC_SEND_TEXT);
    EXPECT_EQ(sys::seams::TakeMessageBoxTexts(), told) << "the port box alone: a number is fine";
    EXPECT_EQ(Focused(), IDC_PORT);
}

namespace {

enum class Way { kEscape, kCloseBox, kCloseButton };

struct CloseCase {
    const char* name;
    Way way;
    bool answerYes;  // to the question, if one comes
    bool asked;
    bool closes;
};

void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

const CloseCase kConnectedCloses[] = {
    {"escape_does_nothing", Way::kEscape, true, false, false},
    {"close_box_asks_and_yes_quits", Way::kCloseBox, true, true, true},
    {"close_box_asks_and_no_stays", Way::kCloseBox, false, true, false},
    {"close_button_asks_and_yes_quits", Way::kCloseButton, true, true, true},
    {"close_button_asks_and_no_stays", Way::kCloseButton, false, true, false},
};

class ConnectedCloseTest : public NothingLostTest, public ::testing::WithParamInterface<CloseCase> {};

}  // namespace

TEST_P(ConnectedCloseTest, ClosesOnlyWhenThePlayerSaysSo) {
    const CloseCase& c = GetParam();
    Open();
    ConnectTo(peer);
    sys::seams::AnswerQuestions(c.answerYes);
    switch (c.way) {
        case Way::kEscape: {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dlg.get(), &escape);
            break;
        }
        case Way::kCloseBox:
            dlg->close();  // as the title bar's box and Alt+F4 do
            break;
        case Way::kCloseButton:
            Click(IDOK);
            break;
    }
    const std::vector<std::string> texts = sys::seams::TakeMessageBoxTexts();
    ASSERT_EQ(texts.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(texts[0],
                  "Connected to 127.0.0.1:" + std::to_string(peer.Port()) + ".\nDisconnect and quit?");
    }
    EXPECT_EQ(dlg->HasEnded(), c.closes);
    EXPECT_EQ(dlg->m_pSocket->IsOpen(), !c.closes) << "quitting disconnects";
    if (c.closes) {
        EXPECT_EQ(dlg->GetEndResult(), c.way == Way::kCloseButton ? IDOK : IDCANCEL);
        EXPECT_EQ(peer.ReadToEnd(), "");
        EXPECT_TRUE(peer.SawEnd());
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ConnectedCloseTest, ::testing::ValuesIn(kConnectedCloses),
                         [](const auto& info) { return std::string(info.param.name); });

// The question names what closing would end.
TEST_F(NothingLostTest, TheQuestionNamesTheRollingAndTheRollWaiting) {
    Open();
    ConnectTo(peer);
    SetText(IDC_WANT_TOTAL, "0");
    sys::seams::AnswerQuestions(false);
    const std::string game = "127.0.0.1:" + std::to_string(peer.Port());
    const auto asked = [&] {
        dlg->close();
        const std::vector<std::string> texts = sys::seams::TakeMessageBoxTexts();
        return texts.size() == 1 ? texts[0] : "<" + std::to_string(texts.size()) + " boxes>";
    };
    SetText(IDC_WANT_STR, "17");
    ASSERT_EQ(Answered(16), "n\r\n");
    EXPECT_EQ(asked(), "Rolling on " + game + " (1 roll so far).\nDisconnect and quit?");
    ASSERT_EQ(Answered(16), "n\r\n");
    EXPECT_EQ(asked(), "Rolling on " + game + " (2 rolls so far).\nDisconnect and quit?");
    ASSERT_TRUE(peer.Write(StatLine(18)));
    ASSERT_TRUE(SpinUntil([&] { return Enabled(IDC_ACCEPT); }));
    EXPECT_EQ(asked(), "A roll that meets your minimums is waiting for your answer on " + game +
                           ".\nDisconnect and quit?");
    EXPECT_FALSE(dlg->HasEnded());
    EXPECT_TRUE(dlg->m_pSocket->IsOpen());
}
