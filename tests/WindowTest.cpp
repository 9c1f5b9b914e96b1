// The main window as it opens and closes, its fonts, its system menu and the application around it.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/QuenlithApp.h"
#include "link/RollerSock.h"
#include "net/Seams.h"
#include "sys/Seams.h"
#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"
#include "ui/AboutDlg.h"
#include "ui/Modal.h"
#include "ui/RollStatsDlg.h"
#include "ui/widgets/Seams.h"
#include "ui/widgets/ValueLabel.h"

// The text given to Open carries the server, the port and then the parse strings one per line, and
// the checks below show that only the first parse string reaches the box.
TEST_F(DialogTest, OpensReadyWithTheSettingsLoaded) {
    Open("game.example.net\n5000\nFirst %str\nSecond %str\n");
    SaveScreenshot(*dlg, "main-window.png");
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());
    EXPECT_EQ(Text(IDC_SERVER), "game.example.net");
    EXPECT_EQ(Text(IDC_PORT), "5000");
    EXPECT_EQ(Text(IDC_PARSE), "First %str") << "the first entry is selected";
    EXPECT_EQ(Text(IDC_STATUS), "Ready");
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    // Before any connection only Connect can be pressed; Accept and Discard stay off until a roll
    // waits for the user, as the key tests show.
    for (int id : {IDC_DISCONNECT, IDC_ACCEPT, IDC_DISCARD})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(dlg->m_bConnected);
    EXPECT_EQ(dlg->m_strSendFile, "");
    // The socket object exists as soon as the window opens, even though it is closed, so later
    // tests can attach a source to it or connect it without creating one.
    ASSERT_NE(dlg->m_pSocket, nullptr);
    EXPECT_FALSE(dlg->m_pSocket->IsOpen()) << "no connection is made";

    EXPECT_EQ(dlg.get()->windowTitle(), "Harrowin's Stat Roller");
    const QIcon icon = dlg.get()->windowIcon();
    EXPECT_FALSE(icon.isNull());
    // Both sizes are required, so an icon file that holds only one of them fails the test.
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
}

// Every id from IDOK to IDC_SELECT_FILE is tried, and ids with no control are skipped. Only the
// wanted total and the current boxes from IDC_CUR_STR to IDC_CUR_TOTAL must be bold and serif;
// every other control must be neither.
TEST_F(DialogTest, ValueBoxesPaintInBoldSerif) {
    Open();
    int controls = 0;
    for (int id = IDOK; id <= IDC_SELECT_FILE; ++id) {
        QWidget* control = dlg->Control(id);
        if (!control)
            continue;
        ++controls;
        const bool bold = id == IDC_WANT_TOTAL || (id >= IDC_CUR_STR && id <= IDC_CUR_TOTAL);
        const QFont font = control->font();
        EXPECT_EQ(font.bold(), bold) << "control " << id;
        // QFontInfo reports the family actually resolved, so a machine without Liberation Serif,
        // falling back to another face, fails here even though the requested font is right.
        EXPECT_EQ(QFontInfo(font).family() == "Liberation Serif", bold) << "control " << id;
        if (bold) {
            EXPECT_LE(QFontMetrics(font).height(), 16) << "a 16-pixel cell";
        }
    }
    // The count pins the number of controls in the id range, so adding or removing a control there
    // changes the expected 45.
    EXPECT_EQ(controls, 45) << "every control with a number";
}

namespace {

// Text a protocol stage holds with nothing left in the socket: no notification tells of it.
class HeldText : public CByteSource {
public:
    // Gives the socket text that is waiting without any readiness notification, so only a poll of
    // the source can find it.
    explicit HeldText(std::string text) : m_text(std::move(text)) {}
    bool Readable() override { return !m_text.empty(); }
    unsigned long Waiting() override { return static_cast<unsigned long>(m_text.size()); }
    // The source never reports an end, so the reader keeps the connection open after the text runs
    // out.
    bool Ended() override { return false; }
    // A peek returns the front character and keeps it, while a plain read removes it. With
    // "Welcome\n\r", two peeks give 'W' twice, and a read then leaves "elcome\n\r". When nothing
    // is left it returns false and leaves c as it was.
    bool Next(char& c, bool peek) override {
        if (m_text.empty())
            return false;
        c = m_text.front();
        if (!peek)
            m_text.erase(0, 1);
        return true;
    }

private:
    std::string m_text;
};

}  // namespace

// From the time it opens, the window polls the connection: what waits unannounced is read all the same.
TEST_F(DialogTest, PollsTheConnectionFromTheStart) {
    Peer peer;
    Open();
    ConnectTo(peer);
    HeldText stage("Welcome\n\r");
    // Nothing is written to the peer, so the welcome can only reach the log if the window reads
    // the source on its own.
    dlg->m_pSocket->SetSource(&stage);
    EXPECT_TRUE(SpinUntil([&] { return Log().find("Welcome") != std::string::npos; })) << Log();
    // The source is detached before the local stage is destroyed at the end of the test, because
    // the dialog outlives this body and would otherwise keep a pointer to it.
    dlg->m_pSocket->SetSource(nullptr);
}

namespace {

// Counts the paints of one control and keeps the text it showed at the last one.
class PaintRecorder : public QObject {
public:
    // The filter is attached in the constructor, so paints are counted from the moment the
    // recorder exists.
    explicit PaintRecorder(ValueLabel* control) : m_control(control) { control->installEventFilter(this); }
    int count = 0;
    std::string lastText;

protected:
    // Returning false lets every event, paints included, go on to the control as usual; the
    // recorder only watches.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == m_control && e->type() == QEvent::Paint) {
            ++count;
            // The text is read at paint time, so lastText is what was on screen at the last paint,
            // not the latest value assigned.
            lastText = m_control->Text().toStdString();
        }
        return false;
    }

private:
    ValueLabel* m_control;
};

}  // namespace

// However fast the values change, the window paints at most once a frame (the offscreen screen's 60 a
// second), and the last value is painted; after a quiet frame a change is painted on the next pass.
TEST_F(DialogTest, PaintsAtMostOnceAFrameAndShowsTheLastValue) {
    Open();
    auto* total = static_cast<ValueLabel*>(dlg->Control(IDC_TOTAL_ROLLS));
    // A hidden label receives no paint events, so counting starts only once it is shown.
    ASSERT_TRUE(SpinUntil([&] { return total->isVisible(); }));
    PaintRecorder paints(total);
    QElapsedTimer clock;
    clock.start();
    constexpr int kPasses = 400;
    // Each pass sets a new total and lets events run, which may happen many times within one
    // frame.
    for (unsigned i = 1; i <= kPasses; ++i) {
        dlg->m_nTotalRolls = i;
        dlg->UpdateData(false);
        QCoreApplication::processEvents();
    }
    // One frame is 1e9 / 60 ns, about 16.7 ms, so 50 ms of passes gives 3 frames and allows at
    // most 5 paints. The extra two leave room for a frame already under way at the start and one
    // finishing at the end.
    const double frames = static_cast<double>(clock.nsecsElapsed()) / (1e9 / 60);
    ASSERT_TRUE(SpinUntil([&] { return paints.lastText == "400"; })) << paints.lastText;
    EXPECT_LE(paints.count, frames + 2) << kPasses << " passes in " << frames << " frames";

    const qint64 quietFrom = clock.elapsed();
    // Waiting over 40 ms, more than two frames, leaves no paint pending before the single change
    // below.
    ASSERT_TRUE(SpinUntil([&] { return clock.elapsed() - quietFrom > 40; }));
    const int before = paints.count;
    dlg->m_nTotalRolls = 401;
    dlg->UpdateData(false);
    QCoreApplication::processEvents();
    // The change after the quiet spell must be painted within this one event pass, not held back
    // to a later frame.
    EXPECT_EQ(paints.count, before + 1);
    EXPECT_EQ(paints.lastText, "401");
}

TEST_F(DialogTest, CommandsTenToOneFOpenTheAboutBox) {
    Open();
    // Every value from 0x10 to 0x1F opens the box, while 0x0F and 0x20 on either side and 0x00 do
    // not. The low four bits of the command are therefore not looked at.
    for (unsigned command = 0x10; command <= 0x1F; ++command) {
        dlg->OnSysCommand(command);
        // TakeDialogs returns the recorded modal dialog ids and clears them, so each pass sees
        // only the dialogs it caused.
        EXPECT_EQ(ui::TakeDialogs(), std::vector<unsigned>{IDD_ABOUTBOX}) << std::hex << command;
    }
    for (unsigned command : {0x00u, 0x20u, 0x0Fu}) {
        dlg->OnSysCommand(command);
        EXPECT_TRUE(ui::TakeDialogs().empty()) << std::hex << command;
    }
    EXPECT_FALSE(dlg->HasEnded());

    // The about box is built directly here, apart from the window, to check its own title and
    // button.
    CAboutDlg about;
    SaveScreenshot(about, "about-box.png");
    EXPECT_EQ(about.windowTitle(), "About Quenlith");
    QPushButton* ok = nullptr;
    for (QPushButton* button : about.findChildren<QPushButton*>())
        if (button->text() == "OK")
            ok = button;
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    ok->click();
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST_F(DialogTest, CloseWithABadNumberKeepsTheWindowOpen) {
    Open();
    // The fourth wanted box gets text that is not a number, so the form cannot be read on close.
    SetText(IDC_WANT_STR + 3, "lots");
    Click(IDOK);
    EXPECT_FALSE(dlg->HasEnded());
    EXPECT_EQ(sys::seams::TakeMessageBoxTexts(), std::vector<std::string>{FormBinder::kBadNumber});

    // With a valid number the same close goes through, and the value typed is copied into
    // m_nWanted[3] as the window ends.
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

// Cancelling, whether through the close box or Escape, ends the window even with text that is not
// a number in a wanted box. No message appears, and m_nWanted[0] still holds 8, so the typed text
// was never read.
TEST_P(CancelTest, EndsWithoutAPull) {
    const bool closeBox = GetParam();
    Open();
    SetText(IDC_WANT_STR, "lots");
    QWidget* window = dlg.get();
    if (closeBox) {
        window->close();
    } else {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window, &escape);
    }
    EXPECT_TRUE(dlg->HasEnded());
    EXPECT_EQ(dlg->GetEndResult(), IDCANCEL);
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());
    EXPECT_EQ(dlg->m_nWanted[0], 8u);
}

// The bool parameter is turned into readable test names, since gtest names must use letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(EscapeOrCloseBox, CancelTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "close_box" : "escape"); });

TEST_F(DialogTest, HelpOpensTheHelpFileWithoutWaiting) {
    Open();
    Click(IDC_HELP_BUTTON);
    // TakeProcesses returns the commands started since the last call and clears them, so the F1
    // check below sees only what F1 started.
    EXPECT_EQ(sys::seams::TakeProcesses(), std::vector<std::string>{"xdg-open quenlith.hlp"});
    // F1 is the framework's help command, which the application object handles.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(dlg.get(), &f1);
    EXPECT_EQ(sys::seams::TakeProcesses(), std::vector<std::string>{"xdg-open quenlith.hlp"});
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());
}

// Help looks for what to open in a fixed order; the fixture puts the program's file in "the program/" and
// the installed guide in "the package/", both in the test's folder, which is also the start folder.
struct HelpCase {
    // Used as the gtest test name, so it must hold only letters, digits and underscores.
    const char* name;
    std::vector<std::string> files;  // in the test's folder
    const char* opened;              // the file Help opens, in the test's folder; nullptr: quenlith.hlp
};

// gtest finds this printer by argument lookup and shows just the case name, not the list of files.
void PrintTo(const HelpCase& c, std::ostream* out) {
    *out << c.name;
}

// Each case takes away the file that won the case before it. The order is the help file in the
// start folder, then the guide beside the program, then the guide in the start folder, then the
// installed guide. A folder named like the guide is skipped, and with nothing found the plain help
// file name is used.
const HelpCase kHelpCases[] = {
    {"help_file_in_the_start_folder_comes_first",
     {"quenlith.hlp", "quenlith-guide.html", "the program/quenlith-guide.html",
      "the package/quenlith-guide.html"},
     nullptr},
    {"then_the_guide_beside_the_program",
     {"quenlith-guide.html", "the program/quenlith-guide.html", "the package/quenlith-guide.html"},
     "the program/quenlith-guide.html"},
    {"then_the_guide_in_the_start_folder",
     {"quenlith-guide.html", "the package/quenlith-guide.html"},
     "quenlith-guide.html"},
    {"then_the_installed_guide", {"the package/quenlith-guide.html"}, "the package/quenlith-guide.html"},
    {"a_folder_of_the_guide_s_name_is_passed_over",
     {"the program/quenlith-guide.html/index.html", "the package/quenlith-guide.html"},
     "the package/quenlith-guide.html"},
    {"with_nothing_found_the_help_file_as_before", {}, nullptr},
};

class HelpTest : public DialogTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpTest, ButtonAndF1OpenTheFirstHelpFound) {
    const HelpCase& c = GetParam();
    for (const std::string& file : c.files) {
        // The subfolders do not exist yet, so they are created first. For the case with
        // index.html, this makes a folder named quenlith-guide.html.
        std::filesystem::create_directories(std::filesystem::path(Path(file)).parent_path());
        WriteFile(file, "<html></html>");
    }
    Open();
    // Quoted, so that the blank in the folder's name stays within the one path.
    const std::string command =
        c.opened ? "xdg-open \"" + Path(c.opened) + "\"" : std::string("xdg-open quenlith.hlp");
    Click(IDC_HELP_BUTTON);
    EXPECT_EQ(sys::seams::TakeProcesses(), std::vector<std::string>{command}) << "Help";
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(dlg.get(), &f1);
    EXPECT_EQ(sys::seams::TakeProcesses(), std::vector<std::string>{command}) << "F1";
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(SearchOrder, HelpTest, ::testing::ValuesIn(kHelpCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, GongFallsBackQuietlyWithoutBlocking) {
    Open();
    // Setting all six current values to 16 makes a roll that the default form keeps, so the
    // evaluation asks the user and sounds the gong.
    for (int i = 0; i < kStatCount; ++i)
        SetText(IDC_CUR_STR + i, "16");  // a roll the default form keeps
    ASSERT_TRUE(sys::seams::TakeSounds().empty());
    ASSERT_TRUE(sys::seams::TakeMessageBoxTexts().empty());
    dlg->EvaluateRoll();
    EXPECT_EQ(sys::seams::TakeSounds(), std::vector<std::string>{"gong.wav"}) << "the roll sounds the gong";
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());

    // The same roll with the real player. No gong.wav here, and no sound server on a test machine: the
    // call returns, and says nothing.
    sys::seams::RecordSounds(false);
    // With recording off, the sound goes to the real player. The test passes only if that call
    // returns without waiting and without showing a message.
    dlg->EvaluateRoll();
    sys::seams::RecordSounds(true);
    EXPECT_TRUE(sys::seams::TakeSounds().empty()) << "the gong went to the player, not to the seam";
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());
    // Each EvaluateRoll counts one roll, so the two evaluations give a total of 2. The roll still
    // waits for Accept or Discard.
    EXPECT_EQ(Text(IDC_TOTAL_ROLLS), "2");
    EXPECT_EQ(Text(IDC_STATUS), "Keep roll?");
    EXPECT_TRUE(Enabled(IDC_ACCEPT));
}

TEST_F(DialogTest, ApplicationRunsTheWindowOrEndsWhenSocketsFail) {
    CQuenlithApp theApp;
    WriteFile("settings.txt", testsupport::kDefaultSettings);
    // InitInstance returns false even when it succeeds, because the main window runs as a modal
    // dialog and the application ends once that returns.
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_EQ(ui::TakeDialogs(), std::vector<unsigned>{IDD_QUENLITH_DIALOG});

    // With socket start-up failing, the window is never shown. The failure is switched off right
    // after the call, so later tests start with working sockets.
    net::seams::SetInitFails(true);
    EXPECT_FALSE(theApp.InitInstance());
    net::seams::SetInitFails(false);
    EXPECT_EQ(sys::seams::TakeMessageBoxTexts(),
              std::vector<std::string>{"Windows sockets initialization failed."});
    EXPECT_TRUE(ui::TakeDialogs().empty());
}

namespace {

// Presses and releases `key` on the control that has the focus, as the keyboard does.
void PressKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // An ASSERT inside this void helper leaves only the helper, so the calling test goes on after
    // a failure.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // Space and Return carry their text as a keyboard would, while other keys, keypad Enter
    // included, carry none.
    const QString text = key == Qt::Key_Space    ? QStringLiteral(" ")
                         : key == Qt::Key_Return ? QStringLiteral("\r")
                                                 : QString();
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(focus, &press);
    // The release is sent too, because a push button or check box acts on the space key's release,
    // not its press.
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(focus, &release);
}

struct KeyCase {
    const char* name;
    int focus;  // the control with the focus
    Qt::Key key;
    std::string reaches;            // what reaches the server
    int toggles = 0;                // a check box the key ticks
    const char* program = nullptr;  // a program the key starts
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

// Enter sends the send box text from any box or check box, so it acts on Send unless the focus is
// on Accept, Discard or Help, which act on themselves. Space on a check box only ticks it.
const KeyCase kKeyCases[] = {
    {"enter_on_accept", IDC_ACCEPT, Qt::Key_Return, "y\r\n"},
    {"space_on_accept", IDC_ACCEPT, Qt::Key_Space, "y\r\n"},
    {"enter_on_discard", IDC_DISCARD, Qt::Key_Return, "n\r\n"},
    {"keypad_enter_on_discard", IDC_DISCARD, Qt::Key_Enter, "n\r\n"},
    {"space_on_discard", IDC_DISCARD, Qt::Key_Space, "n\r\n"},
    {"enter_on_send", IDC_SEND, Qt::Key_Return, "look\r\n"},
    {"space_on_send", IDC_SEND, Qt::Key_Space, "look\r\n"},
    {"enter_on_help", IDC_HELP_BUTTON, Qt::Key_Return, "", 0, "xdg-open quenlith.hlp"},
    {"space_on_help", IDC_HELP_BUTTON, Qt::Key_Space, "", 0, "xdg-open quenlith.hlp"},
    {"enter_in_the_send_box", IDC_SEND_TEXT, Qt::Key_Return, "look\r\n"},
    {"enter_in_the_server_box", IDC_SERVER, Qt::Key_Return, "look\r\n"},
    {"enter_in_a_wanted_box", IDC_WANT_STR + 2, Qt::Key_Return, "look\r\n"},
    {"enter_in_the_wanted_total", IDC_WANT_TOTAL, Qt::Key_Return, "look\r\n"},
    {"enter_in_the_parse_string", IDC_PARSE, Qt::Key_Return, "look\r\n"},
    {"enter_on_a_check_box", IDC_AUTO_ACCEPT, Qt::Key_Return, "look\r\n"},
    {"space_on_a_check_box", IDC_USE_TOTAL, Qt::Key_Space, "", IDC_USE_TOTAL},
};

class KeyTest : public DialogTest, public ::testing::WithParamInterface<KeyCase> {
protected:
    // A member of the fixture, so the peer lives for the whole test.
    Peer peer;
};

}  // namespace

TEST_P(KeyTest, ReachesTheServer) {
    const KeyCase& c = GetParam();
    Open();
    ConnectTo(peer);
    for (int i = 0; i < kStatCount; ++i)
        SetText(IDC_CUR_STR + i, "16");
    dlg->EvaluateRoll();  // a roll to keep: Accept and Discard wait for the user
    ASSERT_TRUE(Enabled(IDC_ACCEPT));
    // Confirms that the evaluation sent nothing, so whatever the peer reads next comes from the
    // key alone.
    ASSERT_EQ(peer.TakeWaiting(), "");
    SetText(IDC_SEND_TEXT, "look");
    // The earlier state is read only for cases that name a check box, since 0 means none.
    const bool wasChecked = c.toggles && Checked(c.toggles);

    dlg->Control(c.focus)->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dlg->Control(c.focus));
    PressKey(c.key);
    // A line of the test's own marks the end of what the key sent.
    ASSERT_TRUE(dlg->m_pSocket->Send("end\r\n", 5));
    EXPECT_EQ(peer.Read(c.reaches.size() + 5), c.reaches + "end\r\n");
    if (c.toggles) {
        EXPECT_NE(Checked(c.toggles), wasChecked);
    }
    // The list stays empty unless the case names a program, so any process started by mistake
    // fails the check.
    std::vector<std::string> programs;
    if (c.program)
        programs.push_back(c.program);
    EXPECT_EQ(sys::seams::TakeProcesses(), programs);
    EXPECT_FALSE(dlg->HasEnded());
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct MenuKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};

void PrintTo(const MenuKey& c, std::ostream* out) {
    *out << c.name;
}

class MenuKeyTest : public DialogTest, public ::testing::WithParamInterface<MenuKey> {};

}  // namespace

TEST_P(MenuKeyTest, OpensTheWindowMenuAtTheTopLeft) {
    Open();
    QWidget* window = dlg.get();
    // The send box has the focus so that a key typing into it, such as Alt+Space's space, would
    // show up in its text.
    dlg->Control(IDC_SEND_TEXT)->setFocus();
    std::vector<std::string> shown;
    QPoint at;
    bool open = false;
    // The menu runs a loop of its own; read it from inside, then close it.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        open = true;
        at = menu->pos();
        for (QAction* a : menu->actions())
            shown.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        menu->close();
    });
    PressKey(GetParam().key, GetParam().mods);
    ASSERT_TRUE(open) << "no menu";
    const std::vector<std::string> expected = {"A&nswers...", "Roll &statistics...", "&About Quenlith..."};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown.back(), "&About Quenlith...");
    // The menu must open at the window's top-left corner in screen coordinates, whichever key
    // opened it.
    EXPECT_EQ(at, window->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(Text(IDC_SEND_TEXT), "") << "the key typed nothing";
    EXPECT_FALSE(dlg->HasEnded());
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeyTest,
                         ::testing::Values(MenuKey{"menu_key", Qt::Key_Menu, Qt::NoModifier},
                                           MenuKey{"shift_f10", Qt::Key_F10, Qt::ShiftModifier},
                                           MenuKey{"alt_space", Qt::Key_Space, Qt::AltModifier}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each item of the window menu runs its own command.
TEST_F(DialogTest, WindowMenuItemsRunTheirCommands) {
    Open();
    // The inner lambda captures item by reference. This holds only because the menu's loop runs
    // inside ShowWindowMenu, before choose returns.
    const auto choose = [&](const std::string& item) {
        // The menu runs a loop of its own: the item is chosen from inside, with Enter as the user does.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                if (a->text().toStdString() == item)
                    menu->setActiveAction(a);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        });
        dlg->ShowWindowMenu(dlg.get()->mapToGlobal(QPoint(0, 0)));
    };
    choose("A&nswers...");
    EXPECT_EQ(ui::TakeDialogs(), std::vector<unsigned>{IDD_ANSWERS});
    choose("&About Quenlith...");
    EXPECT_EQ(ui::TakeDialogs(), std::vector<unsigned>{IDD_ABOUTBOX});
    // The statistics window does not exist until its item is first chosen.
    EXPECT_EQ(dlg->m_pStatsDlg, nullptr);
    choose("Roll &statistics...");
    ASSERT_NE(dlg->m_pStatsDlg, nullptr);
    EXPECT_TRUE(dlg->m_pStatsDlg->isVisible());
    // It is shown without a modal run, so no dialog id is recorded.
    EXPECT_TRUE(ui::TakeDialogs().empty()) << "the statistics are not modal";
}

TEST_F(DialogTest, RollingGoesOnWhileAFileIsChosen) {
    Peer peer;
    WriteFile("old.txt", "say old\n");
    Open();
    ConnectTo(peer);
    // A file chosen earlier is already set before the file dialog opens.
    dlg->m_strSendFile = Path("old.txt");
    SetChecked(IDC_AUTO_ACCEPT, true);
    SetChecked(IDC_SEND_FILE_CHECK, true);
    sys::seams::AnswerFileDialogs(Path("new.txt"));
    std::string got;
    bool rejected = false, accepted = false;
    int rolls = 0;
    // The callback runs while the file dialog is open, so both rolls arrive and are judged during
    // it.
    sys::seams::WhileFileDialogOpen([&] {
        // Bytes are added to got on every poll, so an answer split across reads still matches.
        const auto arrived = [&](const std::string& bytes) {
            return SpinUntil([&] {
                got += peer.TakeWaiting();
                return got.find(bytes) != std::string::npos;
            });
        };
        // A roll of all threes is below the wanted values and is turned down with "n".
        peer.Write("Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n");
        rejected = arrived("n\r\n");
        // A roll to keep sends the file chosen before.
        peer.Write("Str: 18 Int: 18 Wis: 18 Dex: 18 Con: 18 Cha: 18\r\n");
        // With auto-accept on, the high roll is kept with "y", and the earlier file follows with
        // its newline sent as "\r\n".
        accepted = arrived("y\r\nsay old\r\n");
        rolls = std::stoi(Text(IDC_TOTAL_ROLLS));
    });
    Click(IDC_SELECT_FILE);
    // The callback is cleared so that later file dialogs in other tests run without it.
    sys::seams::WhileFileDialogOpen(nullptr);
    EXPECT_TRUE(rejected) << got;
    EXPECT_TRUE(accepted) << got;
    EXPECT_EQ(got, "n\r\ny\r\nsay old\r\n");
    EXPECT_EQ(rolls, 2) << "both rolls were judged while the dialog was open";
    EXPECT_EQ(sys::seams::TakeFileDialogCount(), 1);
    // The file sent during the dialog was the old one; only after the dialog closes does its
    // answer replace m_strSendFile.
    EXPECT_EQ(dlg->m_strSendFile, Path("new.txt")) << "the dialog's answer is kept";
}

// The wanted total must stay bold when it gains the focus, while it is edited, and after the focus
// leaves.
TEST_F(DialogTest, WantedTotalStaysBoldWithTheFocus) {
    Open();
    QWidget* total = dlg->Control(IDC_WANT_TOTAL);
    dlg->Control(IDC_WANT_TOTAL)->setFocus();
    ASSERT_TRUE(total->hasFocus());
    QApplication::processEvents();
    EXPECT_TRUE(total->font().bold());
    SetText(IDC_WANT_TOTAL, "60");
    EXPECT_TRUE(total->font().bold());
    dlg->Control(IDC_SEND_TEXT)->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(total->font().bold());
}

TEST_F(DialogTest, SendFileCheckBoxReadsOnTwoLines) {
    Open();
    auto* box = qobject_cast<QCheckBox*>(dlg->Control(IDC_SEND_FILE_CHECK));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "Send file\non accept");
    // The size hint covers both lines of text beside the box, so it must fit within the width the
    // control is given.
    EXPECT_LE(box->sizeHint().width(), box->width()) << "both lines fit beside the box";
}
