// What a screen reader is told while the game goes on: counts that give way to newer news, announcements
// read without the window's name before them, values a review of the screen finds with their numbers,
// failures and ends of the connection, the send box's role, and the buttons' keys.
#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <set>
#include <string>
#include <vector>

#include "sys/Seams.h"
#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"
#include "ui/widgets/Accessible.h"
#include "ui/widgets/Seams.h"

namespace {

// Fixture for the speech tests. Each test switches on the recording of accessible events after the
// steps it does not want to hear, and the recording is switched off again when the test ends.
class SpeechTest : public DialogTest {
protected:
    void TearDown() override {
        // Recording is stopped before the base teardown closes the window. A test that turned it
        // on therefore never leaves it on for the next test, and the closing window's events are
        // not recorded.
        widgets::RecordAccessibleEvents(false);
        DialogTest::TearDown();
    }

    // The texts announced since the last call.
    static std::vector<std::string> Announced() {
        // Only events that start with "announce|" are kept, with that 9-character prefix cut off,
        // so "announce|Connected" gives "Connected". Events of other kinds are dropped.
        std::vector<std::string> said;
        for (const std::string& event : widgets::TakeAccessibleEvents())
            if (event.starts_with("announce|"))
                said.push_back(event.substr(9));
        return said;
    }
};

// Every notification of the window, wherever it sits, as a reader finds it.
void FindNotifications(QAccessibleInterface* read, std::vector<QAccessibleInterface*>& found) {
    // Walks the tree depth first. A notification is listed before any notification inside it, and
    // the walk also goes on into it. A null interface ends the walk at once, and a null child is
    // skipped.
    for (int i = 0; read && i < read->childCount(); ++i) {
        QAccessibleInterface* child = read->child(i);
        if (!child)
            continue;
        if (child->role() == QAccessible::Notification)
            found.push_back(child);
        FindNotifications(child, found);
    }
}

std::vector<std::string> NotificationNames(QWidget* window) {
    std::vector<QAccessibleInterface*> found;
    // The walk starts at the window itself, so notifications inside any nested control are found.
    FindNotifications(QAccessible::queryAccessibleInterface(window), found);
    std::vector<std::string> names;
    for (QAccessibleInterface* n : found)
        names.push_back(n->text(QAccessible::Name).toStdString());
    return names;
}

// Counts the names that end in " rolls", each match adding 1. For example, {"300 rolls", "Roll
// accepted"} gives 1, and "Keep roll?" never counts.
int WithCount(const std::vector<std::string>& names) {
    int counts = 0;
    for (const std::string& name : names)
        counts += name.ends_with(" rolls");
    return counts;
}

TEST_F(SpeechTest, ANewerCountTakesThePlaceOfTheOldAndOtherNewsEndsIt) {
    Open();
    widgets::RecordAccessibleEvents(true);
    for (const char* count : {"100 rolls", "200 rolls", "300 rolls"})
        widgets::AnnounceCount(dlg.get(), QString::fromLatin1(count));
    // A reader that falls behind finds the newest count, in one place: the older ones are not waiting
    // elsewhere to be read.
    std::vector<std::string> names = NotificationNames(dlg.get());
    // Only one count notification remains in the tree, and it is the newest.
    EXPECT_EQ(WithCount(names), 1);
    EXPECT_NE(std::find(names.begin(), names.end(), "300 rolls"), names.end());

    // Other news takes the count's place rather than sitting beside it.
    widgets::Announce(dlg.get(), QStringLiteral("Roll accepted"));
    names = NotificationNames(dlg.get());
    EXPECT_EQ(WithCount(names), 0) << "a count read after the accept says nothing";
    EXPECT_NE(std::find(names.begin(), names.end(), "Roll accepted"), names.end());
    // Every text was still announced, in order, when it came. Replacing a notification changes
    // what a reader finds later, not what was spoken.
    EXPECT_EQ(Announced(),
              (std::vector<std::string>{"100 rolls", "200 rolls", "300 rolls", "Roll accepted"}));
}

TEST_F(SpeechTest, AnnouncementsAreTheStatusLinesInAnApplicationWindow) {
    Open();
    widgets::RecordAccessibleEvents(true);
    widgets::Announce(dlg.get(), QStringLiteral("Connected"));
    widgets::AnnounceCount(dlg.get(), QStringLiteral("100 rolls"));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dlg.get());
    // A reader names a dialog and says "notification" before each of its announcements; a status line's
    // in an application's window it reads by their text alone.
    EXPECT_EQ(window->role(), QAccessible::Window);
    // Each notification found must sit directly under the status line control, not under the
    // window or another control.
    std::vector<QAccessibleInterface*> found;
    FindNotifications(window, found);
    ASSERT_FALSE(found.empty());
    for (QAccessibleInterface* n : found) {
        ASSERT_NE(n->parent(), nullptr);
        EXPECT_EQ(n->parent()->role(), QAccessible::StatusBar);
        EXPECT_EQ(n->parent()->object(), dlg->Control(IDC_STATUS));
    }
}

// One row of FastRunTest: the name gtest prints for it, and whether Auto accept is ticked before
// the run.
struct FastRun {
    const char* row;
    bool autoAccept;
};

// Lets gtest name a row by its row text instead of printing the struct's bytes.
void PrintTo(const FastRun& c, std::ostream* out) {
    *out << c.row;
}

class FastRunTest : public SpeechTest, public ::testing::WithParamInterface<FastRun> {};

TEST_P(FastRunTest, NoCountIsSpokenOnceTheRollQualifies) {
    Open();
    SetChecked(IDC_AUTO_ACCEPT, GetParam().autoAccept);
    Peer peer;
    ConnectTo(peer);
    widgets::RecordAccessibleEvents(true);
    std::string rolls, answers;
    // Builds 350 low rolls and, alongside them, the 350 "n\r\n" answers the window should send, so
    // the number of bytes to read is known: 350 × 3 = 1050.
    for (int i = 0; i < 350; ++i) {
        rolls += "Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n";
        answers += "n\r\n";
    }
    // The 351st roll qualifies: 18+17+16+15+14 makes 80 over the five checked stats.
    rolls += "Str: 18 Int: 17 Wis: 16 Dex: 15 Con: 14 Cha: 9\r\n";
    ASSERT_TRUE(peer.Write(rolls));
    // Without Auto accept the window stops on the qualifying roll and waits for the player's
    // click.
    if (!GetParam().autoAccept) {
        ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Keep roll?"; }));
        Click(IDC_ACCEPT);
    }
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Roll accepted"; }));
    // Reads the 1050 bytes of "n" answers plus the 3 bytes of the final "y\r\n", 1053 in all.
    const std::string sent = peer.Read(answers.size() + 3);
    EXPECT_TRUE(sent.ends_with("n\r\ny\r\n")) << sent.size();

    // The first roll's line is spoken as the log shows it; the rolls after it only repeat it.
    const std::vector<std::string> said = Announced();
    // 350 rolls give counts only at 100, 200 and 300. After the first roll's line that makes four
    // entries, then the qualifying roll. With Auto accept the acceptance is spoken in the same
    // text as the qualification, giving five entries; accepted by hand, "Roll accepted" comes on
    // its own, giving six.
    ASSERT_EQ(said.size(), GetParam().autoAccept ? 5u : 6u);
    // The server sent "\r\n", but the spoken line ends in a single "\n".
    EXPECT_EQ(said[0], "Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\n");
    EXPECT_EQ(said[1], "100 rolls");
    EXPECT_EQ(said[3], "300 rolls");
    EXPECT_TRUE(said[4].starts_with("Roll qualifies: Str 18")) << said[4];
    EXPECT_TRUE(said.back().ends_with("Roll accepted")) << said.back();
    // The last count was replaced by later news, so no count is left in the tree.
    EXPECT_EQ(WithCount(NotificationNames(dlg.get())), 0)
        << "a reader still working through the run finds no count to read";
}

const FastRun kFastRuns[] = {{"accepted_by_the_player", false}, {"accepted_by_itself", true}};

INSTANTIATE_TEST_SUITE_P(Rolls, FastRunTest, ::testing::ValuesIn(kFastRuns),
                         [](const auto& info) { return std::string(info.param.row); });

TEST_F(SpeechTest, AWaitingRollIsAnnouncedWithTheKeysThatAnswerIt) {
    Open();
    Peer peer;
    ConnectTo(peer);
    widgets::RecordAccessibleEvents(true);
    // Recording started after connecting, so "Connected" is not among what follows.
    ASSERT_TRUE(peer.Write("Str: 18 Int: 17 Wis: 16 Dex: 15 Con: 14 Cha: 9\r\n"));
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Keep roll?"; }));
    // The total, 80, is the five checked stats 18+17+16+15+14; Other's 9 is announced but not
    // added.
    EXPECT_EQ(Announced(),
              (std::vector<std::string>{"Str: 18 Int: 17 Wis: 16 Dex: 15 Con: 14 Cha: 9\n",
                                        "Roll qualifies: Str 18, Int 17, Wis 16, Dex 15, Con 14, "
                                        "Other 9, Total 80. Keep roll? Alt+A accepts, Alt+D "
                                        "discards."}));
    Click(IDC_ACCEPT);
    // After the accept, the prompt's keys are not announced again; only the outcome is.
    EXPECT_EQ(Announced(), std::vector<std::string>{"Roll accepted"}) << "nothing waits now";

    ASSERT_TRUE(peer.Write("Str: 18 Int: 17 Wis: 16 Dex: 15 Con: 14 Cha: 9\r\n"));
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Keep roll?"; }));
    (void)Announced();
    Click(IDC_DISCONNECT);
    EXPECT_EQ(Announced(), std::vector<std::string>{"Disconnected"})
        << "no roll waits on a closed connection";
}

// Where a value is drawn, as a review of the screen reads it: each character inside the control, left to
// right, and found again by its place.
struct ValueCase {
    const char* row;
    int id;
    const char* name;  // nullptr: read by what it shows
};

void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << c.row;
}

class ValuePlaceTest : public SpeechTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValuePlaceTest, EachCharacterIsWhereItIsDrawn) {
    Open();
    // Puts a value in each control under test. m_nMax[0] is Str's max and m_nCurrent[2] is Wis's
    // current value, matching the rows' names.
    dlg->m_nMax[0] = 17;
    dlg->m_nCurrent[2] = 9;
    dlg->m_nTotalRolls = 1234;
    dlg->m_strStatus = "Rolling...";
    // UpdateData(false) carries these members into the controls, so each shows the text the checks
    // below read.
    dlg->UpdateData(false);
    QWidget* control = dlg->Control(GetParam().id);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(read, nullptr);
    // A labelled value reads its label as Name and its shown text as Value; the status line has no
    // separate name to check.
    if (GetParam().name) {
        EXPECT_EQ(read->text(QAccessible::Name).toStdString(), GetParam().name);
        EXPECT_EQ(read->text(QAccessible::Value).toStdString(), Text(GetParam().id));
    }
    QAccessibleTextInterface* text = read->textInterface();
    ASSERT_NE(text, nullptr);
    const std::string shown = Text(GetParam().id);
    ASSERT_FALSE(shown.empty());
    // The text interface holds exactly what the control shows, with nothing added.
    ASSERT_EQ(text->text(0, text->characterCount()).toStdString(), shown);
    // characterRect gives screen coordinates, so the control's bounds are mapped to global ones
    // before comparing.
    const QRect bounds(control->mapToGlobal(QPoint(0, 0)), control->size());
    // Starting one pixel left of the control lets the first character pass the strictly-greater
    // check below.
    int left = bounds.left() - 1;
    for (int i = 0; i < text->characterCount(); ++i) {
        const QRect place = text->characterRect(i);
        EXPECT_FALSE(place.isEmpty()) << i;
        EXPECT_TRUE(bounds.contains(place)) << i;
        // Each character must start strictly to the right of the one before, so no two characters
        // share a place and none is out of order.
        EXPECT_GT(place.left(), left) << i;
        left = place.left();
        // Hit-testing a character's centre must give back that same character's offset.
        EXPECT_EQ(text->offsetAtPoint(place.center()), i);
    }
    // There is no place one past the last character.
    EXPECT_TRUE(text->characterRect(text->characterCount()).isEmpty());
}

const ValueCase kValueCases[] = {
    {"max", IDC_MAX_STR, "Str, max"},
    {"current", IDC_CUR_STR + 2, "Wis, current"},
    {"roll_count", IDC_TOTAL_ROLLS, "Total rolls"},
    {"status_line", IDC_STATUS, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Values, ValuePlaceTest, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.row); });

// How the connection fails or ends, and what the player hears of it.
struct EndCase {
    const char* row;
    enum class How { kRefused, kDisconnect, kServerCloses } how;
    const char* said;  // what is announced; "%p" is the port
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.row;
}

class EndTest : public SpeechTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndTest, IsAnnouncedAsTheStatusChanges) {
    Open();
    const EndCase& c = GetParam();
    // The closed port is used both for the refused connect and for the %p in that row's expected
    // message.
    const ClosedPort closed;
    Peer peer;
    // Recording starts just before the click, so only the failure is heard.
    if (c.how == EndCase::How::kRefused) {
        SetText(IDC_PORT, std::to_string(closed.Port()).c_str());
        widgets::RecordAccessibleEvents(true);
        Click(IDC_CONNECT);
    } else {
        // The other rows connect first and start recording afterwards, so "Connected" is not in
        // the result. They then wait for Connect to be enabled again as the sign that the end was
        // handled.
        ConnectTo(peer);
        widgets::RecordAccessibleEvents(true);
        if (c.how == EndCase::How::kDisconnect)
            Click(IDC_DISCONNECT);
        else
            peer.Close();
        ASSERT_TRUE(SpinUntil([&] { return Enabled(IDC_CONNECT); }));
    }
    std::string said = c.said;
    // Only the first %p is replaced, and rows without one are left as they are. With port 5000,
    // for example, the refused row expects "...127.0.0.1:5000: connection refused".
    if (const size_t p = said.find("%p"); p != std::string::npos)
        said.replace(p, 2, std::to_string(closed.Port()));
    // Exactly one announcement: the end is not told twice, nor together with other news.
    EXPECT_EQ(Announced(), std::vector<std::string>{said});
}

const EndCase kEnds[] = {
    {"connect_refused", EndCase::How::kRefused, "Failed to connect to 127.0.0.1:%p: connection refused"},
    {"disconnect", EndCase::How::kDisconnect, "Disconnected"},
    {"server_hangs_up", EndCase::How::kServerCloses, "The server closed the connection"},
};

INSTANTIATE_TEST_SUITE_P(Connection, EndTest, ::testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.row); });

TEST_F(SpeechTest, ConnectingIsAnnounced) {
    Open();
    Peer peer;
    // Unlike the other tests, recording begins before the connect here, because the connect is
    // what is checked.
    widgets::RecordAccessibleEvents(true);
    ConnectTo(peer);
    EXPECT_EQ(Announced(), std::vector<std::string>{"Connected"});
}

// A reader keeps the role it read first, and the desktop's bridge tells no change of role: the send box
// is told as a new control each time it starts or stops masking.
TEST_F(SpeechTest, SendBoxIsReadAsAPasswordBoxOnlyWhileItMasks) {
    Open();
    QWidget* box = dlg->Control(IDC_SEND_TEXT);
    box->setFocus();
    // The interface is queried afresh on each call, since the box's accessible identity changes
    // when masking starts or stops.
    const auto id = [&] { return QAccessible::uniqueId(QAccessible::queryAccessibleInterface(box)); };
    const auto masked = [&] { return QAccessible::queryAccessibleInterface(box)->state().passwordEdit; };
    const QAccessible::Id plain = id();
    EXPECT_FALSE(masked());

    // A server echo of true turns masking on, and the box gets a new accessible id.
    dlg->OnServerEcho(true);
    EXPECT_TRUE(masked());
    const QAccessible::Id password = id();
    EXPECT_NE(password, plain);
    // A second call with the same value keeps the same id.
    dlg->OnServerEcho(true);
    EXPECT_EQ(id(), password) << "no change, nothing told";

    // Turning masking off gives yet another id, while the box keeps its name and the keyboard
    // focus.
    dlg->OnServerEcho(false);
    EXPECT_FALSE(masked());
    EXPECT_NE(id(), password);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), "Text to send");
    EXPECT_TRUE(box->hasFocus());
}

// Rows of ShortcutTest: the button's id and the shortcut a reader should be told, in native text.
struct KeyCase {
    const char* row;
    int id;
    const char* shortcut;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.row;
}

// All six buttons with a mnemonic. NoTwoControlsShareAShortcut expects exactly this many keys, so
// a new button with a mnemonic must be added here.
const KeyCase kKeys[] = {
    {"connect", IDC_CONNECT, "Alt+C"}, {"disconnect", IDC_DISCONNECT, "Alt+I"},
    {"accept", IDC_ACCEPT, "Alt+A"},   {"discard", IDC_DISCARD, "Alt+D"},
    {"send", IDC_SEND, "Alt+S"},       {"select_file", IDC_SELECT_FILE, "Alt+F"},
};

class ShortcutTest : public SpeechTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ShortcutTest, ShortcutIsMarkedAndToldToAReader) {
    Open();
    auto* button = static_cast<QPushButton*>(dlg->Control(GetParam().id));
    // The mnemonic comes from the '&' in the button's text: a text with "&C" gives Alt+C.
    EXPECT_EQ(QKeySequence::mnemonic(button->text()).toString(QKeySequence::NativeText).toStdString(),
              GetParam().shortcut);
    // A reader takes the key that presses a button from its action.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(button);
    QAccessibleActionInterface* action = read->actionInterface();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              QStringList{QString::fromLatin1(GetParam().shortcut)});
    // The '&' that marks the mnemonic must not be read out as part of the name.
    EXPECT_FALSE(read->text(QAccessible::Name).contains(QLatin1Char('&')));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ShortcutTest, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.row); });

TEST_F(SpeechTest, NoTwoControlsShareAShortcut) {
    Open();
    // Each key is stored as its combined key code; a second button with the same key makes insert
    // return false.
    std::set<int> keys;
    for (QAbstractButton* button : dlg->findChildren<QAbstractButton*>()) {
        const QKeySequence key = QKeySequence::mnemonic(button->text());
        if (!key.isEmpty()) {
            EXPECT_TRUE(keys.insert(key[0].toCombined()).second) << button->text().toStdString();
        }
    }
    // Six distinct keys, the same count as kKeys, means no button with a mnemonic is missing from
    // the table.
    EXPECT_EQ(keys.size(), std::size(kKeys));
}

// Presses Alt and `letter` wherever the focus is, as the player does. The button shows itself pressed for a
// moment and is clicked after it, from the event loop.
void PressAlt(Qt::Key letter) {
    // A failed ASSERT here returns from this helper only; the calling test carries on.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, letter, Qt::AltModifier);
}

TEST_F(SpeechTest, ShortcutsPressTheButtonsFromTheSendBox) {
    Open();
    // The file dialog seam is answered with no value, and the dialogs it is asked for are counted
    // through TakeFileDialogCount.
    sys::seams::AnswerFileDialogs(std::nullopt);
    Peer peer;
    // The window connects to the peer's port; the peer accepts only after Alt+C has been pressed.
    SetText(IDC_PORT, std::to_string(peer.Port()).c_str());
    dlg->Control(IDC_SEND_TEXT)->setFocus();
    PressAlt(Qt::Key_C);
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(SpinUntil([&] { return dlg->m_bConnected; }));
    // Pressing a shortcut does not move the focus out of the send box.
    EXPECT_TRUE(dlg->Control(IDC_SEND_TEXT)->hasFocus());

    SetText(IDC_SEND_TEXT, "Tester");
    PressAlt(Qt::Key_S);
    // Alt+S sends the box's text with "\r\n" added: 6 + 2 = 8 bytes.
    EXPECT_EQ(peer.Read(8), "Tester\r\n");

    ASSERT_TRUE(peer.Write("Str: 18 Int: 17 Wis: 16 Dex: 15 Con: 14 Cha: 9\r\n"));
    // This waits for the roll to arrive, shown by Discard becoming enabled.
    ASSERT_TRUE(SpinUntil([&] { return Enabled(IDC_DISCARD); }));
    PressAlt(Qt::Key_D);
    EXPECT_EQ(peer.Read(3), "n\r\n");
    ASSERT_TRUE(peer.Write("Str: 18 Int: 17 Wis: 16 Dex: 15 Con: 14 Cha: 9\r\n"));
    ASSERT_TRUE(SpinUntil([&] { return Enabled(IDC_ACCEPT); }));
    PressAlt(Qt::Key_A);
    EXPECT_EQ(peer.Read(3), "y\r\n");

    (void)sys::seams::TakeFileDialogCount();
    PressAlt(Qt::Key_F);
    int dialogs = 0;
    // The click comes later from the event loop, so counts are summed across turns until one
    // arrives; exactly one dialog must open.
    EXPECT_TRUE(SpinUntil([&] { return (dialogs += sys::seams::TakeFileDialogCount()) > 0; }));
    EXPECT_EQ(dialogs, 1);

    // Alt+L is no button's mnemonic. It moves the focus to the log, and the log tells a reader the
    // key in its description.
    PressAlt(Qt::Key_L);
    EXPECT_TRUE(dlg->Control(IDC_OUTPUT)->hasFocus()) << "Alt+L goes to the log";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dlg->Control(IDC_OUTPUT))->text(QAccessible::Description),
              "Alt+L");

    PressAlt(Qt::Key_I);
    EXPECT_TRUE(SpinUntil([&] { return Enabled(IDC_CONNECT); }));
    EXPECT_NE(Log().find("Disconnected\r\n"), std::string::npos);
}

}  // namespace
