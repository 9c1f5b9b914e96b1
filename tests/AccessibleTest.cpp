// The main window as a screen reader meets it: each control's name and role, the order Tab takes, what the
// status line tells while the program rolls, and what the log tells of the text it is given.
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"
#include "ui/AboutDlg.h"
#include "ui/widgets/Accessible.h"
#include "ui/widgets/LogView.h"
#include "ui/widgets/Seams.h"

namespace {

// Null when Qt has no accessible interface for the widget; callers assert before using it.
QAccessibleInterface* Read(QWidget* window) {
    return QAccessible::queryAccessibleInterface(window);
}

std::string Name(QAccessibleInterface* read) {
    // "(none)" lets a missing interface fail the comparison with readable output instead of
    // crashing.
    return read ? read->text(QAccessible::Name).toStdString() : "(none)";
}

// What a screen reader calls a control: its label where it has one (this system names a combo box by its
// text and reads it by its label), else its name.
std::string Called(QAccessibleInterface* read) {
    if (!read)
        return "(none)";
    // A Label relation points at the widget that labels this one, and the first such relation
    // supplies the name. This is how the roll count reads as "Total rolls".
    const auto labels = read->relations(QAccessible::Label);
    return labels.isEmpty() ? Name(read) : Name(labels.first().first);
}

// One row of the name table: the instance suffix, the control id passed to Control, the name a
// reader speaks, and the role it reports.
struct NameCase {
    const char* row;
    int id;
    const char* name;
    QAccessible::Role role;
};

// Lets gtest print a failing case by its row instead of the struct's bytes.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.row;
}

// The offset rows rely on each stat's controls being numbered in a run from Str: +1 Int, +2 Wis,
// +3 Dex, +4 Con, +5 the sixth, read as Other. Id 1 is the Close button.
const NameCase kNameCases[] = {
    {"close_button", 1, "Close", QAccessible::Button},
    {"send_box", IDC_SEND_TEXT, "Text to send", QAccessible::EditableText},
    {"wanted_str", IDC_WANT_STR, "Str, wanted", QAccessible::EditableText},
    {"wanted_int", IDC_WANT_STR + 1, "Int, wanted", QAccessible::EditableText},
    {"wanted_other", IDC_WANT_STR + 5, "Other, wanted", QAccessible::EditableText},
    {"parse_string", IDC_PARSE, "Parse string", QAccessible::ComboBox},
    {"wanted_total", IDC_WANT_TOTAL, "Total, wanted", QAccessible::EditableText},
    {"connect", IDC_CONNECT, "Connect", QAccessible::Button},
    {"server", IDC_SERVER, "Server", QAccessible::EditableText},
    {"port", IDC_PORT, "Port", QAccessible::EditableText},
    {"send_button", IDC_SEND, "Send", QAccessible::Button},
    {"max_str", IDC_MAX_STR, "Str, max", QAccessible::StaticText},
    {"max_con", IDC_MAX_STR + 4, "Con, max", QAccessible::StaticText},
    {"max_total", IDC_MAX_TOTAL, "Total, max", QAccessible::StaticText},
    {"current_wis", IDC_CUR_STR + 2, "Wis, current", QAccessible::StaticText},
    {"current_total", IDC_CUR_TOTAL, "Total, current", QAccessible::StaticText},
    {"use_dex", IDC_USE_STR + 3, "Dex", QAccessible::CheckBox},
    {"use_total", IDC_USE_TOTAL, "Total", QAccessible::CheckBox},
    {"status_line", IDC_STATUS, "Ready", QAccessible::StatusBar},
    {"roll_count_named_by_the_label_before_it", IDC_TOTAL_ROLLS, "Total rolls", QAccessible::StaticText},
    {"discard", IDC_DISCARD, "Discard Roll", QAccessible::Button},
    {"accept", IDC_ACCEPT, "Accept Roll", QAccessible::Button},
    {"auto_accept", IDC_AUTO_ACCEPT, "Auto accept", QAccessible::CheckBox},
    {"two_line_check_box_read_as_one_phrase", IDC_SEND_FILE_CHECK, "Send file on accept",
     QAccessible::CheckBox},
    {"select_file", IDC_SELECT_FILE, "Select file", QAccessible::Button},
};

class NameTest : public DialogTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameTest, ControlIsNamedForWhatItIs) {
    Open();
    QWidget* control = dlg->Control(GetParam().id);
    ASSERT_NE(control, nullptr);
    QAccessibleInterface* read = Read(control);
    ASSERT_NE(read, nullptr);
    // Compares the spoken name through Called, so a control named by a label passes with the
    // label's text.
    EXPECT_EQ(Called(read), GetParam().name);
    EXPECT_EQ(read->role(), GetParam().role);
}

// Each instance is named by its row, so a failure names the control.
INSTANTIATE_TEST_SUITE_P(MainWindow, NameTest, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.row); });

// Visits only direct children of the main window and of the About dialog. Controls nested inside a
// container are not checked here.
TEST_F(DialogTest, EveryControlOfTheWindowsHasAName) {
    Open();
    CAboutDlg about;
    for (QWidget* window : {static_cast<QWidget*>(dlg.get()), static_cast<QWidget*>(&about)}) {
        const auto controls = window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(controls.empty());
        for (QWidget* control : controls) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(read, nullptr);
            EXPECT_FALSE(read->text(QAccessible::Name).isEmpty())
                << "unnamed " << control->metaObject()->className() << " in "
                << window->windowTitle().toStdString();
        }
    }
}

// Puts a stat value into the controls with UpdateData(false). The name must stay the label, while
// the value and the text interface give the number: 17 is two characters.
TEST_F(DialogTest, ValueReadsAsItsNumberUnderItsName) {
    Open();
    dlg->m_nCurrent[2] = 17;
    dlg->UpdateData(false);
    QAccessibleInterface* read = Read(dlg->Control(IDC_CUR_STR + 2));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Name(read), "Wis, current");
    EXPECT_EQ(read->text(QAccessible::Value), "17");
    QAccessibleTextInterface* text = read->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 2);
    EXPECT_EQ(text->text(0, text->characterCount()), "17");
}

// Presses `key` on the control with the focus and returns the number of the control of `dlg` that has it
// next.
int Press(const CQuenlithDlg& dlg, Qt::Key key, Qt::KeyboardModifiers mods) {
    // Returns 0 when nothing has the focus, before or after the key, so a lost focus shows as 0 in
    // the recorded order.
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return 0;
    QKeyEvent press(QEvent::KeyPress, key, mods);
    // sendEvent delivers synchronously, so the focus has already moved when it returns.
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(focus, &release);
    focus = QApplication::focusWidget();
    return focus ? dlg.IdOf(focus) : 0;
}

TEST_F(DialogTest, TabFollowsTheControlListAndShiftTabGoesBack) {
    Open();
    // Every control that takes the focus, in the order the window makes them; the roll and Disconnect buttons
    // start disabled and are passed over.
    std::vector<int> order = {1, IDC_SEND_TEXT};
    // The six wanted edits, Str through the sixth stat.
    for (int i = 0; i < 6; ++i)
        order.push_back(IDC_WANT_STR + i);
    for (int id :
         {IDC_PARSE, IDC_WANT_TOTAL, IDC_CONNECT, IDC_SERVER, IDC_PORT, IDC_TLS, IDC_SEND, IDC_OUTPUT})
        order.push_back(id);
    for (int i = 0; i < 6; ++i)
        order.push_back(IDC_USE_STR + i);
    // The list ends on 1 again: after the last control, Tab wraps around to Close.
    for (int id : {IDC_USE_TOTAL, IDC_AUTO_ACCEPT, IDC_HELP_BUTTON, IDC_SEND_FILE_CHECK, IDC_SELECT_FILE, 1})
        order.push_back(id);

    // Starting on Close, order.size() - 1 presses walk the whole cycle back to Close.
    dlg->Control(1)->setFocus();
    std::vector<int> forward = {1};
    for (size_t i = 1; i < order.size(); ++i)
        forward.push_back(Press(*dlg, Qt::Key_Tab, Qt::NoModifier));
    EXPECT_EQ(forward, order);

    std::vector<int> back = {1};
    for (size_t i = 1; i < order.size(); ++i)
        back.push_back(Press(*dlg, Qt::Key_Backtab, Qt::ShiftModifier));
    // Shift+Tab must visit the same controls in reverse. The reversed list also starts and ends on
    // 1.
    EXPECT_EQ(back, std::vector<int>(order.rbegin(), order.rend()));
}

class StatusTellsTest : public DialogTest {
protected:
    // Recording is turned off here rather than in the test body, so a failed assertion cannot
    // leave it on for the next test.
    void TearDown() override {
        widgets::RecordAccessibleEvents(false);
        DialogTest::TearDown();
    }
};

TEST_F(StatusTellsTest, CountEveryHundredRollsAndWhyTheGongSounds) {
    Open();
    Peer peer;
    ConnectTo(peer);
    widgets::RecordAccessibleEvents(true);

    std::string rolls;
    // 250 rolls of all 3s, each answered n, then one roll that meets the wanted values and stops
    // the rolling.
    for (int i = 0; i < 250; ++i)
        rolls += "Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n";
    rolls += "Str: 18 Int: 17 Wis: 16 Dex: 15 Con: 14 Cha: 9\r\n";
    ASSERT_TRUE(peer.Write(rolls));
    std::string answers;
    for (int i = 0; i < 250; ++i)
        answers += "n\r\n";
    // Reading all 250 answers waits until every low roll has been refused. SpinUntil then waits
    // for the status to reach the question.
    EXPECT_EQ(peer.Read(answers.size()), answers);
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Keep roll?"; }));

    // The first stat line is told as it is shown; the repeats and the values tell nothing, and the
    // status tells the count every 100 rolls.
    const std::vector<std::string> expected = {
        "insert|23|Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\n",
        "announce|Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\n",
        "name|Rolling...",
        "name|Rolling... 100 rolls",
        "announce|100 rolls",
        "name|Rolling... 200 rolls",
        "announce|200 rolls",
        "name|Keep roll?",
        "name|Keep roll? Roll qualifies: Str 18, Int 17, Wis 16, Dex 15, Con 14, Other 9, Total 80",
        "announce|Roll qualifies: Str 18, Int 17, Wis 16, Dex 15, Con 14, Other 9, Total 80. Keep roll? "
        "Alt+A "
        "accepts, Alt+D discards.",
    };
    // Events read "kind|data": insert gives position and text, name gives the status line's new
    // name, announce gives the spoken text. The repeated stat lines add no insert, and only the
    // counts at 100 and 200 are announced.
    EXPECT_EQ(widgets::TakeAccessibleEvents(), expected);

    Click(IDC_ACCEPT);
    // Accepting afterwards yields exactly one name change and one announcement; nothing is left
    // over from the rolls.
    EXPECT_EQ(widgets::TakeAccessibleEvents(),
              (std::vector<std::string>{"name|Roll accepted", "announce|Roll accepted"}))
        << "the note goes with the text it came with";
}

// With auto accept on, the program answers y itself. The qualifying note is then joined to "Roll
// accepted" in place of the question and its key hints.
TEST_F(StatusTellsTest, AutoAcceptAnnouncesTheRollAndThatItWasTaken) {
    Open();
    SetChecked(IDC_AUTO_ACCEPT, true);
    Peer peer;
    ConnectTo(peer);
    widgets::RecordAccessibleEvents(true);
    ASSERT_TRUE(peer.Write("Str: 18 Int: 17 Wis: 16 Dex: 15 Con: 14 Cha: 9\r\n"));
    EXPECT_EQ(peer.Read(3), "y\r\n");
    std::vector<std::string> announced;
    for (const std::string& event : widgets::TakeAccessibleEvents())
        if (event.starts_with("announce|"))
            announced.push_back(event.substr(9));
    EXPECT_EQ(
        announced,
        (std::vector<std::string>{
            "Str: 18 Int: 17 Wis: 16 Dex: 15 Con: 14 Cha: 9\n",
            "Roll qualifies: Str 18, Int 17, Wis 16, Dex 15, Con 14, Other 9, Total 80. Roll accepted"}));
}

// Like Press, but sends the key to the given widget and reports nothing.
void PressOn(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(widget, &release);
}

TEST_F(DialogTest, LogReadsAsTextAndItsCaretMovesByKey) {
    Open();
    // The accented letter is two bytes in UTF-8 but one character. Every position checked below
    // counts characters, so line two starts at 21.
    dlg->AppendOutput("Welcome to Caf\xC3\xA9 Noir\nWhat is your name? ", CQuenlithDlg::OutputFrom::kServer);
    const std::string shown = Log();
    QWidget* view = dlg->m_editOutput;
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Name(read), "Log");
    EXPECT_TRUE(read->state().readOnly);
    EXPECT_TRUE(read->state().multiLine);
    QAccessibleTextInterface* text = read->textInterface();
    ASSERT_NE(text, nullptr);

    const QString whole = QString::fromUtf8("Welcome to Caf\xC3\xA9 Noir\nWhat is your name? ");
    EXPECT_EQ(text->characterCount(), whole.size()) << "a character is one, however many bytes it takes";
    EXPECT_EQ(text->text(0, text->characterCount()), whole);
    int start = 0, end = 0;
    // Offset 25 falls in the second line, which begins at 21, just after the newline.
    EXPECT_EQ(text->textAtOffset(25, QAccessible::LineBoundary, &start, &end), "What is your name? ");
    EXPECT_EQ(start, 21);
    EXPECT_EQ(text->cursorPosition(), whole.size()) << "the caret after the last text";

    // The caret starts at the end, column 19 of line two. Up keeps column 19 on line one, which is
    // 20 characters long.
    PressOn(view, Qt::Key_Up);
    EXPECT_EQ(text->cursorPosition(), 19) << "the same column a line up";
    PressOn(view, Qt::Key_Home);
    EXPECT_EQ(text->cursorPosition(), 0);
    // Fifteen Rights stop just after the accented letter at 14. The widget's own selection,
    // counted in bytes, reports 16.
    for (int i = 0; i < 15; ++i)
        PressOn(view, Qt::Key_Right);
    EXPECT_EQ(text->cursorPosition(), 15) << "past the two bytes of the accented letter";
    long long a = 0, b = 0;
    dlg->m_editOutput->Selection(a, b);
    EXPECT_EQ(b, 16);
    // Shift+Left selects only the accented letter: one character, two bytes.
    PressOn(view, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(text->text(start, end), QString::fromUtf8("\xC3\xA9"));
    // Shift+Left left the caret at 14. Down keeps that column on line two, at 21 + 14.
    PressOn(view, Qt::Key_Down);
    EXPECT_EQ(text->cursorPosition(), 21 + 14);

    // Character 21 maps to byte 23. The accented letter adds one byte, and the line end is stored
    // as CR LF, two bytes for the one newline a reader sees.
    text->setCursorPosition(21);
    dlg->m_editOutput->Selection(a, b);
    EXPECT_EQ(a, 23) << "the second line starts after the CR LF";
    EXPECT_EQ(b, 23);
    EXPECT_EQ(Log(), shown) << "moving the caret changes no text";

    dlg->AppendOutput("Tester\n", CQuenlithDlg::OutputFrom::kServer);
    // "Tester\n" adds six letters and the newline.
    EXPECT_EQ(text->characterCount(), whole.size() + 6 + 1) << "read afresh after an append";
}

// What the log tells of the text it is given, recorded as for the status line.
class LogTellsTest : public StatusTellsTest {};

// The inserts told, as "position|text", each checked against the log's text where it says it went; the
// texts announced go to `announced`.
std::vector<std::string> InsertsTold(QAccessibleTextInterface* text,
                                     std::vector<std::string>* announced = nullptr) {
    std::vector<std::string> inserts;
    for (const std::string& event : widgets::TakeAccessibleEvents()) {
        if (announced && event.starts_with("announce|"))
            announced->push_back(event.substr(9));
        if (!event.starts_with("insert|"))
            continue;
        // The text starts after the second bar. Matching it against the log at the told position
        // fails a wrong offset even when the text is right.
        const size_t bar = event.find('|', 7);
        const int position = std::stoi(event.substr(7, bar - 7));
        const QString told = QString::fromStdString(event.substr(bar + 1));
        EXPECT_EQ(text->text(position, position + static_cast<int>(told.size())), told)
            << "the log holds what it told at " << position;
        // Returned without the "insert|" prefix, as "position|text".
        inserts.push_back(event.substr(7));
    }
    return inserts;
}

// before is appended while recording is off. Each append is made with its source, and told lists
// the expected inserts.
struct InsertCase {
    const char* row;
    const char* before;  // in the log already
    std::vector<std::pair<const char*, CQuenlithDlg::OutputFrom>> appends;
    std::vector<std::string> told;
};

void PrintTo(const InsertCase& c, std::ostream* out) {
    *out << c.row;
}

using From = CQuenlithDlg::OutputFrom;
// Expected positions, traced: the second row's line is longer in bytes than the 8 positions it
// takes. 28 is the length of the name prompt. In the colour row, "Keep?" lands at 3 and the text
// after it at 3 + 5. The stray CR after a newline is dropped.
const InsertCase kInsertCases[] = {
    {"first_text_at_the_start", "", {{"Welcome\nName? ", From::kServer}}, {"0|Welcome\nName? "}},
    {"offsets_count_characters_not_bytes",
     "Caf\xC3\xA9 \xF0\x9F\x8E\xB2\n",
     {{"Name? ", From::kServer}},
     {"8|Name? "}},
    {"each_append_on_its_own",
     "",
     {{"By what name are you known? ", From::kServer}, {"Tester\n", From::kTyped}},
     {"0|By what name are you known? ", "28|Tester\n"}},
    {"colour_codes_left_out_each_run_told",
     "Hi\n",
     {{"\x1b[1;33mKeep?\x1b[0m (y/n) ", From::kServer}},
     {"3|Keep?", "8| (y/n) "}},
    {"line_ends_as_the_interface_has_them",
     "",
     {{"one\ntwo\n\rthree", From::kServer}},
     {"0|one\ntwo\nthree"}},
};

class InsertTest : public LogTellsTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertTest, EachAppendTellsWhatWentWhere) {
    Open();
    dlg->AppendOutput(GetParam().before, CQuenlithDlg::OutputFrom::kServer);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(dlg->m_editOutput);
    ASSERT_NE(read, nullptr);
    QAccessibleTextInterface* text = read->textInterface();
    ASSERT_NE(text, nullptr);
    const QString whole = text->text(0, text->characterCount());  // read before: later appends extend it
    widgets::RecordAccessibleEvents(true);
    for (const auto& [append, from] : GetParam().appends)
        dlg->AppendOutput(append, from);
    EXPECT_EQ(InsertsTold(text), GetParam().told);

    // What was read, extended by each append, is the text read afresh after an append told to no one.
    const QString extended = text->text(0, text->characterCount());
    EXPECT_TRUE(extended.startsWith(whole));
    widgets::RecordAccessibleEvents(false);
    // With recording off, the append must still show on a fresh read, so the interface reads the
    // log rather than keeping what it told.
    dlg->AppendOutput("x", CQuenlithDlg::OutputFrom::kServer);
    EXPECT_EQ(text->text(0, text->characterCount()), extended + "x");
}

INSTANTIATE_TEST_SUITE_P(Log, InsertTest, ::testing::ValuesIn(kInsertCases),
                         [](const auto& info) { return std::string(info.param.row); });

TEST_F(LogTellsTest, InsertAfterLinesDroppedFromTheTopIsToldWhereItWent) {
    Open();
    std::string block;
    for (int i = 0; i < 1000; ++i)
        block += std::string(99, 'a') + "\n";  // 100 characters to a reader
    for (int i = 0; i < 9; ++i)
        dlg->AppendOutput(block.c_str(), CQuenlithDlg::OutputFrom::kServer);
    // Recording starts after the nine blocks, so only the last two appends are told.
    widgets::RecordAccessibleEvents(true);
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(dlg->m_editOutput)->textInterface();
    const int before = text->characterCount();
    dlg->AppendOutput((block + block).c_str(),
                      CQuenlithDlg::OutputFrom::kServer);  // past the log's capacity of a million: lines go
    dlg->AppendOutput("The end", CQuenlithDlg::OutputFrom::kServer);
    const int count = text->characterCount();
    ASSERT_LT(count, before) << "lines were dropped from the top";
    const auto told = InsertsTold(text);
    ASSERT_EQ(told.size(), 2U);
    // The double block, 200000 characters, sits just before the 7 characters of "The end". It must
    // be told at its place after the top lines went.
    EXPECT_TRUE(told[0].starts_with(std::to_string(count - 7 - 200000) + "|aaa")) << told[0].substr(0, 20);
    EXPECT_EQ(told[1], std::to_string(count - 7) + "|The end");
}

// The focus in the send box, where a player types, or in the log, where a player reads.
class QuietTest : public LogTellsTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuietTest, RepeatedPromptsAreToldOnceWhileRolling) {
    Open();
    Peer peer;
    ConnectTo(peer);
    dlg->Control(GetParam())->setFocus();
    widgets::RecordAccessibleEvents(true);
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(dlg->m_editOutput)->textInterface();
    const int first = text->characterCount();
    const std::string stats = "Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n";
    // Five throws, each with chatter, a stat line and the prompt; the program refuses each with n.
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(peer.Write("The dice clatter, throw " + std::to_string(i) + ".\r\n" + stats +
                               "Keep these stats? (y/n) "));
        ASSERT_EQ(peer.Read(3), "n\r\n");
    }
    ASSERT_TRUE(peer.Write("\r\nCustomize (Y/N)? "));
    ASSERT_TRUE(SpinUntil([&] { return Log().ends_with("Customize (Y/N)? "); }));
    // Once a roll qualifies the rolling is over, and the prompt is told again.
    ASSERT_TRUE(peer.Write("Str: 18 Int: 17 Wis: 16 Dex: 15 Con: 14 Cha: 9\r\nKeep these stats? (y/n) "));
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Keep roll?" && Log().ends_with("(y/n) "); }));

    // The log keeps the first chatter, then the latest roll in place: its stat line (42 characters, told
    // the first time) and the prompt (24), the chatter after it taking the place of the one before. The
    // line end before the question is blank, told by nothing.
    const std::vector<std::string> expected = {
        std::to_string(first) + "|The dice clatter, throw 1.\n",
        std::to_string(first + 27) + "|Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\n",
        std::to_string(first + 27 + 42) + "|Keep these stats? (y/n) ",
        std::to_string(first + 27 + 42 + 24 + 1) + "|Customize (Y/N)? ",
        std::to_string(first + 27 + 42 + 24 + 1 + 17 + 47) + "|Keep these stats? (y/n) ",
    };
    std::vector<std::string> announced;
    EXPECT_EQ(InsertsTold(text, &announced), expected);
    // Wherever the focus is, each is announced too, and nothing else is.
    const std::vector<std::string> spoken = {
        "The dice clatter, throw 1.\n",
        "Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\n",
        "Keep these stats? (y/n) ",
        "Customize (Y/N)? ",
        "Roll qualifies: Str 18, Int 17, Wis 16, Dex 15, Con 14, Other 9, Total 80. Keep roll? Alt+A "
        "accepts, "
        "Alt+D discards.",
        "Keep these stats? (y/n) ",
    };
    EXPECT_EQ(announced, spoken);
}

// The send box and the log as the focused control.
INSTANTIATE_TEST_SUITE_P(Focus, QuietTest, ::testing::Values(IDC_SEND_TEXT, IDC_OUTPUT),
                         [](const auto& info) {
                             return std::string(info.param == IDC_OUTPUT ? "log" : "send_box");
                         });

struct AnnounceCase {
    const char* row;
    int focus;  // the control with the focus
    std::vector<std::string> announced;
};

void PrintTo(const AnnounceCase& c, std::ostream* out) {
    *out << c.row;
}

const AnnounceCase kAnnounceCases[] = {
    {"send_box_has_the_focus", IDC_SEND_TEXT, {"You stand in a hall.\n", "By what name are you known? "}},
    {"a_button_has_the_focus", IDC_SEND, {"You stand in a hall.\n", "By what name are you known? "}},
    // A screen reader does not speak an insert it did not cause, even in the focused log: announced there
    // too.
    {"log_has_the_focus", IDC_OUTPUT, {"You stand in a hall.\n", "By what name are you known? "}},
};

class AnnounceTest : public LogTellsTest, public ::testing::WithParamInterface<AnnounceCase> {};

TEST_P(AnnounceTest, ServerTextIsAnnouncedWhereverTheFocusIs) {
    Open();
    Peer peer;
    ConnectTo(peer);
    SetText(IDC_SEND_TEXT, "Tester");
    dlg->Control(GetParam().focus)->setFocus();
    widgets::RecordAccessibleEvents(true);
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(dlg->m_editOutput)->textInterface();
    const int first = text->characterCount();
    ASSERT_TRUE(peer.Write("You stand in a hall.\r\nBy what name are you known? "));
    ASSERT_TRUE(SpinUntil([&] { return Log().ends_with("known? "); }));
    // What the user sends is logged and told, but it is the user's own: not announced.
    Click(IDC_SEND);
    // "Tester" is inserted after the 21-character hall line and the 28-character prompt. It is
    // listed among the inserts but never announced.
    EXPECT_EQ(peer.Read(8), "Tester\r\n");

    std::vector<std::string> announced;
    const std::vector<std::string> inserts = {
        std::to_string(first) + "|You stand in a hall.\n",
        std::to_string(first + 21) + "|By what name are you known? ",
        std::to_string(first + 21 + 28) + "|Tester\n",
    };
    EXPECT_EQ(InsertsTold(text, &announced), inserts);
    EXPECT_EQ(announced, GetParam().announced);
}

INSTANTIATE_TEST_SUITE_P(Log, AnnounceTest, ::testing::ValuesIn(kAnnounceCases),
                         [](const auto& info) { return std::string(info.param.row); });

// The window's notifications, as a screen reader finds them: among its controls, or in them (its status
// line holds them).
void FindNotifications(QAccessibleInterface* read, std::vector<QAccessibleInterface*>& found) {
    // Depth first. It descends into every child that is not a notification itself, so one inside
    // the status line is found, while a notification's own children are not searched.
    for (int i = 0; read && i < read->childCount(); ++i) {
        QAccessibleInterface* child = read->child(i);
        if (child && child->role() == QAccessible::Notification)
            found.push_back(child);
        else if (child)
            FindNotifications(child, found);
    }
}

std::vector<QAccessibleInterface*> Notifications(QWidget* window) {
    std::vector<QAccessibleInterface*> found;
    FindNotifications(Read(window), found);
    return found;
}

TEST_F(StatusTellsTest, AnnouncementShowsANotificationAndNothingOnScreen) {
    Open();
    QWidget* window = dlg.get();
    // The window's pixels and every descendant's geometry are captured before announcing, to
    // compare afterwards.
    const QImage before = window->grab().toImage();
    const auto children = window->findChildren<QWidget*>();
    QList<QRect> places;
    for (QWidget* child : children)
        places.push_back(child->geometry());
    widgets::RecordAccessibleEvents(true);

    widgets::Announce(dlg.get(), QStringLiteral("Roll qualifies: Str 18"));
    // Fetched once, after the first announcement. The later checks find "Roll accepted" in this
    // same list, so its notification must already exist here.
    auto notifications = Notifications(dlg.get());
    ASSERT_FALSE(notifications.empty());
    auto showing = [&] {
        std::vector<std::string> names;
        for (QAccessibleInterface* n : notifications)
            if (!n->state().invisible)
                names.push_back(n->text(QAccessible::Name).toStdString());
        return names;
    };
    EXPECT_EQ(showing(), std::vector<std::string>{"Roll qualifies: Str 18"});
    for (QAccessibleInterface* n : notifications) {
        // An empty rect and no focus: a reader reaches the notification, but neither the screen
        // nor Tab does.
        EXPECT_TRUE(n->rect().isEmpty()) << "takes no room";
        EXPECT_FALSE(n->state().focusable);
    }

    // The next one shows in another notification, so that the name a reader fetches late is still its own.
    widgets::Announce(dlg.get(), QStringLiteral("Roll accepted"));
    EXPECT_EQ(showing(), std::vector<std::string>{"Roll accepted"});
    int named = 0;
    for (QAccessibleInterface* n : notifications)
        named += n->text(QAccessible::Name) == "Roll qualifies: Str 18";
    // Exactly one notification still holds the first text, so the second announcement did not
    // rename it.
    EXPECT_EQ(named, 1) << "the first keeps its name";
    // Whitespace alone changes no notification and records no announce event, as the event list
    // checked next shows.
    widgets::Announce(dlg.get(), QStringLiteral("  \n"));
    EXPECT_EQ(showing(), std::vector<std::string>{"Roll accepted"}) << "blank text says nothing";
    EXPECT_EQ(widgets::TakeAccessibleEvents(),
              (std::vector<std::string>{"announce|Roll qualifies: Str 18", "announce|Roll accepted"}));

    EXPECT_EQ(window->grab().toImage(), before) << "nothing on screen changes";
    for (qsizetype i = 0; i < children.size(); ++i)
        EXPECT_EQ(children[i]->geometry(), places[i]) << "nothing moves";
}

TEST_F(DialogTest, AnnouncementWithNoReaderMakesNothing) {
    // With an assistive client active, interfaces exist, so the test cannot show that nothing is
    // made.
    if (QAccessible::isActive())
        GTEST_SKIP() << "assistive technology listens here";
    Open();
    QWidget* window = dlg.get();
    const auto before = window->findChildren<QWidget*>().size();
    widgets::Announce(dlg.get(), QStringLiteral("Roll qualifies: Str 18"));
    // Announce must add no child widget and leave no notification for a later reader.
    EXPECT_EQ(window->findChildren<QWidget*>().size(), before);
    EXPECT_TRUE(Notifications(dlg.get()).empty());
}

}  // namespace
