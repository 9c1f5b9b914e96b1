// The main window as it opens and closes, its fonts, its system menu and the application around it.
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "app/AboutDlg.h"
#include "app/QuenlithApp.h"
#include "link/RollerSock.h"
#include "platform/Seams.h"
#include "res/Program.h"
#include "tests/DialogFixture.h"

namespace {
QWidget* Widget(CWnd* w) {
    return reinterpret_cast<QWidget*>(w->m_hWnd);
}
}  // namespace

TEST_F(DialogTest, OpensReadyWithTheSettingsLoaded) {
    Open("game.example.net\n5000\nFirst %str\nSecond %str\n");
    SaveScreenshot(*dlg, "main-window.png");
    EXPECT_TRUE(seams::TakeMessageBoxTexts().empty());
    EXPECT_EQ(Text(IDC_SERVER), "game.example.net");
    EXPECT_EQ(Text(IDC_PORT), "5000");
    EXPECT_EQ(Text(IDC_PARSE), "First %str") << "the first entry is selected";
    EXPECT_EQ(Text(IDC_STATUS), "Ready");
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    for (int id : {IDC_DISCONNECT, IDC_ACCEPT, IDC_DISCARD})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(dlg->m_bConnected);
    EXPECT_EQ(dlg->m_strSendFile, "");
    ASSERT_NE(dlg->m_pSocket, nullptr);
    EXPECT_EQ(dlg->m_pSocket->m_hSocket, INVALID_SOCKET) << "no connection is made";

    const auto timers = Widget(dlg.get())->findChildren<QTimer*>();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_TRUE(timers.front()->isActive());
    EXPECT_EQ(timers.front()->interval(), 250);

    EXPECT_EQ(Widget(dlg.get())->windowTitle(), "Harrowin's Stat Roller");
    const QIcon icon = Widget(dlg.get())->windowIcon();
    EXPECT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    EXPECT_EQ(dlg->OnQueryDragIcon(), dlg->m_hIcon);
}

TEST_F(DialogTest, ValueBoxesPaintInBoldSerif) {
    Open();
    const DialogTemplate* t = res::FindDialogTemplate(IDD_QUENLITH_DIALOG);
    for (const DialogItem& item : t->items) {
        if (item.id == IDC_STATIC)
            continue;
        const bool bold = item.id == IDC_WANT_TOTAL || (item.id >= IDC_CUR_STR && item.id <= IDC_CUR_TOTAL);
        const QFont font = Widget(dlg->GetDlgItem(item.id))->font();
        EXPECT_EQ(font.bold(), bold) << "control " << item.id;
        EXPECT_EQ(QFontInfo(font).family() == "Liberation Serif", bold) << "control " << item.id;
        if (bold) {
            EXPECT_LE(QFontMetrics(font).height(), 16) << "a 16-pixel cell";
        }
    }
    // The wanted total is bold only while it can be edited.
    dlg->m_editStat[7].SetReadOnly(TRUE);
    EXPECT_FALSE(Widget(dlg->GetDlgItem(IDC_WANT_TOTAL))->font().bold());
}

TEST_F(DialogTest, SystemMenuEndsWithTheAboutItem) {
    Open();
    CMenu* menu = dlg->GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    const auto& items = menu->Items();
    ASSERT_GE(items.size(), 3u);
    EXPECT_TRUE(items[items.size() - 3].flags & MF_SEPARATOR);
    EXPECT_EQ(items[items.size() - 2].id, IDM_ROLL_STATS);
    EXPECT_EQ(items[items.size() - 2].text, "Roll &statistics...");
    EXPECT_EQ(items.back().id, IDM_ABOUTBOX);
    EXPECT_EQ(items.back().text, "&About Quenlith...");
}

TEST_F(DialogTest, CommandsTenToOneFOpenTheAboutBox) {
    Open();
    for (UINT command = 0x10; command <= 0x1F; ++command) {
        dlg->SendMessage(WM_SYSCOMMAND, command);
        EXPECT_EQ(seams::TakeDialogs(), std::vector<unsigned>{IDD_ABOUTBOX}) << std::hex << command;
    }
    for (UINT command : {0x00u, 0x20u, 0x0Fu}) {
        dlg->SendMessage(WM_SYSCOMMAND, command);
        EXPECT_TRUE(seams::TakeDialogs().empty()) << std::hex << command;
    }
    EXPECT_FALSE(dlg->HasEnded());

    CAboutDlg about;
    ASSERT_TRUE(about.Create());
    SaveScreenshot(about, "about-box.png");
    EXPECT_EQ(Widget(&about)->windowTitle(), "About Quenlith");
    about.GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    EXPECT_TRUE(about.HasEnded());
    EXPECT_EQ(about.GetEndResult(), IDOK);
}

TEST_F(DialogTest, CloseWithABadNumberKeepsTheWindowOpen) {
    Open();
    SetText(IDC_WANT_STR + 3, "lots");
    Click(IDOK);
    EXPECT_FALSE(dlg->HasEnded());
    EXPECT_EQ(seams::TakeMessageBoxTexts(), std::vector<std::string>{kBadUnsignedMessage});

    SetText(IDC_WANT_STR + 3, "12");
    Click(IDOK);
    EXPECT_TRUE(dlg->HasEnded());
    EXPECT_EQ(dlg->GetEndResult(), IDOK);
    EXPECT_EQ(dlg->m_nWanted[3], 12u) << "Close pulls the form";
}

namespace {

// Whether the window is closed with its close box rather than Escape.
class CancelTest : public DialogTest, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(CancelTest, EndsWithoutAPull) {
    const bool closeBox = GetParam();
    Open();
    SetText(IDC_WANT_STR, "lots");
    QWidget* window = Widget(dlg.get());
    if (closeBox) {
        window->close();
    } else {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window, &escape);
    }
    EXPECT_TRUE(dlg->HasEnded());
    EXPECT_EQ(dlg->GetEndResult(), IDCANCEL);
    EXPECT_TRUE(seams::TakeMessageBoxTexts().empty());
    EXPECT_EQ(dlg->m_nWanted[0], 8u);
}

INSTANTIATE_TEST_SUITE_P(EscapeOrCloseBox, CancelTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "close_box" : "escape"); });

TEST_F(DialogTest, HelpOpensTheHelpFileWithoutWaiting) {
    Open();
    Click(IDC_HELP_BUTTON);
    EXPECT_EQ(seams::TakeProcesses(), std::vector<std::string>{"xdg-open quenlith.hlp"});
    // F1 is the framework's help command, which the application object handles.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(Widget(dlg.get()), &f1);
    EXPECT_EQ(seams::TakeProcesses(), std::vector<std::string>{"xdg-open Quenlith.hlp"});
    EXPECT_TRUE(seams::TakeMessageBoxTexts().empty());
}

TEST_F(DialogTest, GongFallsBackQuietlyWithoutBlocking) {
    Open();
    for (int i = 0; i < kStatCount; ++i)
        SetText(IDC_CUR_STR + i, "16");  // a roll the default form keeps
    ASSERT_TRUE(seams::TakeSounds().empty());
    ASSERT_TRUE(seams::TakeMessageBoxTexts().empty());
    dlg->EvaluateRoll();
    EXPECT_EQ(seams::TakeSounds(), std::vector<std::string>{"gong.wav|20001"}) << "the roll sounds the gong";
    EXPECT_TRUE(seams::TakeMessageBoxTexts().empty());

    // The same roll with the real player. No gong.wav here, and no sound server on a test machine: the
    // call returns, and says nothing.
    seams::RecordSounds(false);
    dlg->EvaluateRoll();
    seams::RecordSounds(true);
    EXPECT_TRUE(seams::TakeSounds().empty()) << "the gong went to the player, not to the seam";
    EXPECT_TRUE(seams::TakeMessageBoxTexts().empty());
    EXPECT_EQ(Text(IDC_TOTAL_ROLLS), "2");
    EXPECT_EQ(Text(IDC_STATUS), "Keep roll?");
    EXPECT_TRUE(Enabled(IDC_ACCEPT));
}

TEST_F(DialogTest, ApplicationRunsTheWindowOrEndsWhenSocketsFail) {
    ASSERT_EQ(AfxGetApp(), &theApp);
    WriteFile("settings.txt", testsupport::kDefaultSettings);
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_EQ(seams::TakeDialogs(), std::vector<unsigned>{IDD_QUENLITH_DIALOG});

    seams::SetSocketInitFails(true);
    EXPECT_FALSE(theApp.InitInstance());
    seams::SetSocketInitFails(false);
    EXPECT_EQ(seams::TakeMessageBoxTexts(),
              std::vector<std::string>{"Windows sockets initialization failed."});
    EXPECT_TRUE(seams::TakeDialogs().empty());
}
