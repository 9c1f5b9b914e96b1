// The answers that reroll and accept a roll: kept with the parse string on its settings.txt line, set in
// the answers window, and sent on the wire in place of n and y.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <fstream>
#include <ostream>
#include <sstream>

#include "link/RollerSock.h"
#include "roll/ParseEntry.h"
#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"
#include "ui/AnswersDlg.h"
#include "ui/Modal.h"
#include "ui/widgets/Seams.h"

namespace {

// The six-stat parse string. Settings puts it on the line after the entry, so a file built with
// Settings has it as a second parse string whatever the entry is.
constexpr char kSix[] = "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth";
// A server line with every stat at 3, ending in CR LF. TheEntrysAnswersGoOnTheWire expects it to
// draw the reroll answer, and expects kHigh (every stat 18) to qualify and enable Accept.
constexpr char kLow[] = "Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n";
constexpr char kHigh[] = "Str: 18 Int: 18 Wis: 18 Dex: 18 Con: 18 Cha: 18\r\n";

// One settings line, the four fields SplitEntry must take from it, and the line JoinEntry must
// build from those fields.
struct EntryCase {
    const char* name;
    std::string entry;
    std::string parse, reroll, accept;
    std::string joined;
    // Expected rolls allowed. The cases show that 0 means no limit and that a fourth field is
    // joined back only when the limit is nonzero.
    unsigned limit = 0;  // the parts written back
};

// gtest calls this to print a parameter, so a failing case is shown by its name rather than as raw
// bytes.
void PrintTo(const EntryCase& c, std::ostream* out) {
    *out << c.name;
}

// Fields are split on tabs, and an empty or missing answer takes the defaults n and y. JoinEntry
// leaves out trailing default answers, but writes n to hold the place when an accept or limit
// follows, as "Str %str\t\tdone" joins as "Str %str\tn\tdone". A CR or LF ends an answer, so in
// "\tn\rquit\t\ny" the accept field is empty and becomes y. Blanks around a limit are allowed ("
// 51 " gives 51), while a word, 0 or 100001 gives no limit.
const EntryCase kEntries[] = {
    {"no_tab_is_a_bare_parse_string", "Str: %str Int: %int", "Str: %str Int: %int", "n", "y",
     "Str: %str Int: %int"},
    {"answers_in_words", "Str %str\treroll\taccept", "Str %str", "reroll", "accept",
     "Str %str\treroll\taccept"},
    {"answers_with_spaces", "Str %str\troll again\tkeep them", "Str %str", "roll again", "keep them",
     "Str %str\troll again\tkeep them"},
    {"reroll_alone_keeps_the_default_accept", "Str %str\tr", "Str %str", "r", "y", "Str %str\tr"},
    {"empty_fields_are_the_defaults", "Str %str\t\t", "Str %str", "n", "y", "Str %str"},
    {"empty_reroll_with_an_accept", "Str %str\t\tdone", "Str %str", "n", "done", "Str %str\tn\tdone"},
    {"default_answers_written_back_bare", "Str %str\tn\ty", "Str %str", "n", "y", "Str %str"},
    {"a_line_end_cuts_an_answer", "Str %str\tn\rquit\t\ny", "Str %str", "n", "y", "Str %str"},
    {"a_third_tab_ends_the_accept", "Str %str\tr\ta\tmore", "Str %str", "r", "a", "Str %str\tr\ta"},
    {"blanks_of_the_parse_string_kept", "  Str: %str  \tr", "  Str: %str  ", "r", "y", "  Str: %str  \tr"},
    {"a_limit_after_the_answers", "Str %str\tr\ta\t10", "Str %str", "r", "a", "Str %str\tr\ta\t10", 10},
    {"a_limit_keeps_the_default_answers", "Str %str\t\t\t 51 ", "Str %str", "n", "y", "Str %str\tn\ty\t51",
     51},
    {"a_zero_limit_is_none", "Str %str\tn\ty\t0", "Str %str", "n", "y", "Str %str"},
    {"a_word_where_the_limit_goes_is_none", "Str %str\tr\ta\tten", "Str %str", "r", "a", "Str %str\tr\ta"},
    {"a_limit_too_large_is_none", "Str %str\tr\ta\t100001", "Str %str", "r", "a", "Str %str\tr\ta"},
    {"text_after_the_limit_is_not_read", "Str %str\tr\ta\t7\tmore", "Str %str", "r", "a", "Str %str\tr\ta\t7",
     7},
    {"a_literal_backslash_n_is_no_tab", "A %str\\nB %int", "A %str\\nB %int", "n", "y", "A %str\\nB %int"},
};

class EntryTest : public ::testing::TestWithParam<EntryCase> {};

}  // namespace

// The joined text may differ from the input, because defaults and anything after the limit are
// dropped when the fields are joined back.
TEST_P(EntryTest, SplitsAndJoinsBack) {
    const EntryCase& c = GetParam();
    const roll::ParseEntry entry = roll::SplitEntry(c.entry);
    EXPECT_EQ(entry.parse, c.parse);
    EXPECT_EQ(entry.reroll, c.reroll);
    EXPECT_EQ(entry.accept, c.accept);
    EXPECT_EQ(entry.limit, c.limit);
    EXPECT_EQ(roll::JoinEntry(entry), c.joined);
}

// The name lambda turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(Entries, EntryTest, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Builds a settings file: server line, port line, the entry, then kSix.
std::string Settings(const std::string& entry) {
    return "127.0.0.1\n4449\n" + entry + "\n" + kSix + "\n";
}

// Reads in binary so CR LF pairs survive and the file can be compared byte for byte.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class AnswersTest : public DialogTest {
protected:
    // Clears any pending context-menu choice and drains the recorded items, so neither carries
    // into the next test; this happens before the base teardown runs.
    void TearDown() override {
        widgets::ChooseContextMenuItem(std::nullopt);
        widgets::TakeContextMenuItems();
        DialogTest::TearDown();
    }
};

}  // namespace

TEST_F(AnswersTest, TheEntrysAnswersGoOnTheWire) {
    Open(Settings(std::string(kSix) + "\treroll now\taccept"));
    // Pulls the controls into the members, so ParseTemplate returns the parse field without the
    // answers.
    ASSERT_TRUE(dlg->UpdateData(true));
    EXPECT_EQ(dlg->ParseTemplate(), kSix);
    Peer peer;
    ConnectTo(peer);

    ASSERT_TRUE(peer.Write(kLow));
    // Reads 12 bytes, the length of "reroll now" (10) plus CR LF.
    EXPECT_EQ(peer.Read(12), "reroll now\r\n") << "the answers are no part of the parse string";
    EXPECT_EQ(Text(IDC_CUR_STR), "3");

    ASSERT_TRUE(peer.Write(kHigh));
    // Accept is enabled once the high roll has qualified and is held for an answer.
    ASSERT_TRUE(SpinUntil([&] { return Enabled(IDC_ACCEPT); }));
    // Discarding a held roll sends the reroll answer, just as a low roll does.
    Click(IDC_DISCARD);
    EXPECT_EQ(peer.Read(12), "reroll now\r\n");
    ASSERT_TRUE(peer.Write(kHigh));
    ASSERT_TRUE(SpinUntil([&] { return Enabled(IDC_ACCEPT); }));
    Click(IDC_ACCEPT);
    // Reads 8 bytes, the length of "accept" (6) plus CR LF.
    EXPECT_EQ(peer.Read(8), "accept\r\n");

    // With auto accept on, a qualifying roll is answered with no click.
    SetChecked(IDC_AUTO_ACCEPT, true);
    ASSERT_TRUE(peer.Write(kHigh));
    EXPECT_EQ(peer.Read(8), "accept\r\n");
    EXPECT_EQ(Text(IDC_STATUS), "Roll accepted");

    // Closing the socket lets ReadToEnd finish, and an empty result shows nothing beyond the
    // expected lines was sent.
    dlg->m_pSocket->Close();
    EXPECT_EQ(peer.ReadToEnd(), "") << "each answer went once, with one line end";
}

namespace {

// The two ways to the answers window.
struct OpenCase {
    const char* name;
    // Opens the answers window on the given dialog by one route.
    void (*open)(CQuenlithDlg&);
};

void PrintTo(const OpenCase& c, std::ostream* out) {
    *out << c.name;
}

const OpenCase kOpenings[] = {
    {"window_menu", [](CQuenlithDlg& d) { d.OnSysCommand(IDM_ANSWERS); }},
    {"log_context_menu",
     [](CQuenlithDlg& d) {
         // The item is chosen by its label, with the mnemonic ampersand included, before the event
         // below raises the menu.
         widgets::ChooseContextMenuItem("A&nswers...");
         QWidget* view = d.m_editOutput;
         // A keyboard-reason context event at a point inside the log view, with the global
         // position mapped from it.
         QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
         QApplication::sendEvent(view, &event);
     }},
};

class OpenAnswersTest : public AnswersTest, public ::testing::WithParamInterface<OpenCase> {};

}  // namespace

TEST_P(OpenAnswersTest, OpensTheAnswersWindow) {
    Open();
    // Drains earlier dialog records, so the check below sees only what this opening showed.
    ui::TakeDialogs();
    GetParam().open(*dlg);
    EXPECT_EQ(ui::TakeDialogs(), std::vector<unsigned>{IDD_ANSWERS});
    EXPECT_EQ(Text(IDC_PARSE), kSix) << "answered OK with the answers as they were: the entry stays bare";
}

INSTANTIATE_TEST_SUITE_P(Ways, OpenAnswersTest, ::testing::ValuesIn(kOpenings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnswersTest, TheWindowTakesTheTypedAnswers) {
    CAnswersDlg answers;
    answers.m_strReroll = "n";
    answers.m_strAccept = "y";
    // The window's OK runs inside DoModal: the player types and clicks while it waits.
    ui::AnswerDialogs(std::nullopt);
    std::string shown;
    std::vector<std::string> names;
    bool open = false;
    // A zero-delay single shot runs once the modal loop is turning, so it acts while the window
    // waits.
    QTimer::singleShot(0, &answers, [&] {
        open = answers.isVisible();
        SaveScreenshot(answers, "answers.png");
        shown = answers.m_editReroll->text().toStdString();
        for (QLineEdit* box : {answers.m_editReroll, answers.m_editAccept, answers.m_editLimit}) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box);
            // "(none)" is recorded when a box has no accessible interface, so a missing name fails
            // the comparison rather than crashing.
            names.push_back(read ? read->text(QAccessible::Name).toStdString() : "(none)");
        }
        answers.m_editReroll->setText("reroll");
        answers.m_editAccept->setText("accept");
        answers.m_editLimit->setText("10");
        // Clicks the button whose text is OK; if none matches, the reject below ends the loop.
        for (QPushButton* button : answers.findChildren<QPushButton*>())
            if (button->text() == "OK")
                button->click();
        if (answers.isVisible())
            answers.reject();  // no OK to click: fail rather than wait
    });
    // Returns once the OK click ends the loop.
    const int result = answers.DoModal();
    ui::AnswerDialogs(IDOK);
    EXPECT_TRUE(open);
    EXPECT_EQ(shown, "n");
    EXPECT_EQ(names, (std::vector<std::string>{"Reroll answer", "Accept answer", "Rolls allowed"}));
    EXPECT_FALSE(answers.isVisible()) << "ended";
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(answers.m_strReroll, "reroll");
    EXPECT_EQ(answers.m_strAccept, "accept");
    EXPECT_EQ(answers.m_nLimit, 10u);
}

// The rolls allowed go on the entry beside the answers, and answers set without them keep them.
TEST_F(AnswersTest, TheRollsAllowedGoOnTheEntry) {
    // Passing a limit of 10 writes all four fields. A later call without a limit keeps the 10, and
    // a limit of 0 drops it and, since y is the default accept, drops the accept too.
    Open();
    dlg->SetAnswers("n", "y", 10);
    EXPECT_EQ(Text(IDC_PARSE), std::string(kSix) + "\tn\ty\t10");
    ASSERT_TRUE(dlg->UpdateData(true));
    EXPECT_EQ(dlg->m_session.Entry().limit, 10u);
    dlg->SetAnswers("r", "y");
    EXPECT_EQ(Text(IDC_PARSE), std::string(kSix) + "\tr\ty\t10");
    dlg->SetAnswers("r", "y", 0);
    EXPECT_EQ(Text(IDC_PARSE), std::string(kSix) + "\tr");
}

TEST_F(AnswersTest, SetAnswersRewriteTheEntryAndAreSentAsOneLine) {
    Open();
    // The reroll answer holds a line break; only the text before it is kept.
    dlg->SetAnswers("reroll\r\nquit", "accept");
    const std::string entry = std::string(kSix) + "\treroll\taccept";
    EXPECT_EQ(Text(IDC_PARSE), entry) << "a second line of an answer is never sent";
    std::vector<std::string> list;
    // Collects each item's text in list order, to show the rewritten entry took the place of the
    // old one rather than being added.
    for (int i = 0; i < dlg->m_comboParse->count(); ++i)
        list.push_back(dlg->m_comboParse->itemText(i).toStdString());
    EXPECT_EQ(list, (std::vector<std::string>{
                        entry, "STR: %str  INT: %int  WIS: %wis  DEX: %dex  CON: %con  CHA: %oth"}))
        << "in the entry's own place";

    Peer peer;
    ConnectTo(peer);
    ASSERT_TRUE(peer.Write(kLow));
    EXPECT_EQ(peer.Read(8), "reroll\r\n");
    dlg->m_pSocket->Close();
    EXPECT_EQ(peer.ReadToEnd(), "");
}

TEST_F(AnswersTest, KeepWritesTheEntryOverItsLineAndItComesBack) {
    // Items 0 to 2 of the list are the three parse lines, so item 1 is the kSix line; the file
    // uses CR LF, which must be kept.
    Open("mud.example.org\r\n23\r\nA %str\r\n" + std::string(kSix) + "\r\nB %str\r\n");
    dlg->m_comboParse->setCurrentIndex(1);
    dlg->SetAnswers("reroll", "done");
    dlg->KeepParseString();
    const std::string entry = std::string(kSix) + "\treroll\tdone";
    EXPECT_EQ(ReadFile(Path("settings.txt")),
              "mud.example.org\r\n23\r\nA %str\r\n" + entry + "\r\nB %str\r\n");

    // An entry typed into the box is no line of the file: it is added.
    SetText(IDC_PARSE, "C %str");
    // An empty accept means the default y, so the entry is written as "C %str\tr".
    dlg->SetAnswers("r", "");
    dlg->KeepParseString();
    EXPECT_EQ(ReadFile(Path("settings.txt")),
              "mud.example.org\r\n23\r\nA %str\r\n" + entry + "\r\nB %str\r\nC %str\tr\r\n");

    // Reopens from the written file and selects item 1 again, to show that the answers saved with
    // it come back.
    Open(ReadFile(Path("settings.txt")));
    dlg->m_comboParse->setCurrentIndex(1);
    ASSERT_TRUE(dlg->UpdateData(true));
    EXPECT_EQ(dlg->ParseTemplate(), kSix);
    EXPECT_EQ(dlg->RerollAnswer(), "reroll");
    EXPECT_EQ(dlg->AcceptAnswer(), "done");
}
