// Pull and push between the roll form's members and the window's controls.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QWidget>
#include <ostream>

#include "sys/Seams.h"
#include "tests/DialogFixture.h"

namespace {

// Either member points at a single number, or array and index pick one stat's slot.
struct BoxCase {
    const char* name;
    int id;
    unsigned CQuenlithDlg::*member;  // for single numbers
    unsigned (CQuenlithDlg::*array)[kStatCount];
    int index;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
    *out << c.name;
}

// A non-null member wins. For {"max_Other", IDC_MAX_STR + 5, nullptr, &m_nMax, 5} this yields
// d.m_nMax[5].
unsigned& Member(CQuenlithDlg& d, const BoxCase& c) {
    return c.member ? d.*c.member : (d.*c.array)[c.index];
}

// Every number box, in binding order.
const BoxCase kNumberBoxes[] = {
    {"max_Str", IDC_MAX_STR, nullptr, &CQuenlithDlg::m_nMax, 0},
    {"max_Other", IDC_MAX_STR + 5, nullptr, &CQuenlithDlg::m_nMax, 5},
    {"wanted_Str", IDC_WANT_STR, nullptr, &CQuenlithDlg::m_nWanted, 0},
    {"wanted_Con", IDC_WANT_STR + 4, nullptr, &CQuenlithDlg::m_nWanted, 4},
    {"wanted_total", IDC_WANT_TOTAL, &CQuenlithDlg::m_nWantedTotal, nullptr, 0},
    {"max_total", IDC_MAX_TOTAL, &CQuenlithDlg::m_nMaxTotal, nullptr, 0},
    {"current_Dex", IDC_CUR_STR + 3, nullptr, &CQuenlithDlg::m_nCurrent, 3},
    {"current_total", IDC_CUR_TOTAL, &CQuenlithDlg::m_nCurrentTotal, nullptr, 0},
    {"port", IDC_PORT, &CQuenlithDlg::m_nPort, nullptr, 0},
    {"total_rolls", IDC_TOTAL_ROLLS, &CQuenlithDlg::m_nTotalRolls, nullptr, 0},
};

class NumberBoxTest : public DialogTest, public ::testing::WithParamInterface<BoxCase> {};

}  // namespace

TEST_F(DialogTest, PushShowsTheDefaults) {
    Open("");  // an empty settings file: port 0, no parse strings
    // The expected texts and checks after opening an empty settings file; the port shows 0 and the
    // parse box is empty.
    const struct {
        int id;
        const char* text;
    } expected[] = {
        {IDC_WANT_STR, "8"},  {IDC_WANT_STR + 5, "8"}, {IDC_WANT_TOTAL, "80"}, {IDC_MAX_STR, "0"},
        {IDC_MAX_TOTAL, "0"}, {IDC_CUR_TOTAL, "0"},    {IDC_TOTAL_ROLLS, "0"}, {IDC_STATUS, "Ready"},
        {IDC_SEND_TEXT, ""},  {IDC_PARSE, ""},         {IDC_PORT, "0"},        {IDC_SERVER, ""},
    };
    for (const auto& e : expected)
        EXPECT_EQ(Text(e.id), e.text) << "control " << e.id;
    const struct {
        int id;
        bool checked;
    } checks[] = {{IDC_USE_STR, true},         {IDC_USE_STR + 1, true}, {IDC_USE_STR + 4, true},
                  {IDC_USE_STR + 5, false},    {IDC_USE_TOTAL, true},   {IDC_AUTO_ACCEPT, false},
                  {IDC_SEND_FILE_CHECK, false}};
    for (const auto& c : checks)
        EXPECT_EQ(Checked(c.id), c.checked) << "check box " << c.id;
}

// Each value is pulled on its own. Together they cover surrounding blanks, 2147483648 (2^31) and
// 4294967295 (the largest unsigned 32-bit value).
TEST_P(NumberBoxTest, PullReadsTheBox) {
    const BoxCase& box = GetParam();
    Open();
    const struct {
        const char* typed;
        unsigned value;
    } values[] = {
        {"42", 42},
        {"  7 ", 7},                  // blanks around the number are allowed
        {"2147483648", 2147483648u},  // above the signed range, taken as unsigned
        {"4294967295", 4294967295u},
        {"0", 0},
    };
    for (const auto& v : values) {
        SetText(box.id, v.typed);
        EXPECT_TRUE(dlg->UpdateData(true)) << "'" << v.typed << "'";
        EXPECT_EQ(Member(*dlg, box), v.value) << "'" << v.typed << "'";
    }
    // No message box was shown for any of the values.
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryNumberBox, NumberBoxTest, ::testing::ValuesIn(kNumberBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

// Pushed numbers are plain digits with no grouping, so 1000000 shows as "1000000".
TEST_F(DialogTest, PushWritesPlainDecimal) {
    Open();
    dlg->m_nWanted[2] = 4294967295u;
    dlg->m_nPort = 23;
    dlg->m_nTotalRolls = 1000000;
    dlg->UpdateData(false);
    EXPECT_EQ(Text(IDC_WANT_STR + 2), "4294967295");
    EXPECT_EQ(Text(IDC_PORT), "23");
    EXPECT_EQ(Text(IDC_TOTAL_ROLLS), "1000000");
}

namespace {

struct BadNumber {
    const char* name;
    const char* typed;
};

void PrintTo(const BadNumber& c, std::ostream* out) {
    *out << c.name;
}

// All are rejected. 4294967296 is 2^32, one past the unsigned range, and a sign of either kind is
// refused.
const BadNumber kBadNumbers[] = {
    {"letters", "abc"},
    {"empty", ""},
    {"minus_sign", "-1"},
    {"letter_after_the_digits", "12x"},
    {"blank_between_digits", "1 2"},
    {"one_past_the_unsigned_range", "4294967296"},
    {"twenty_digits", "99999999999999999999"},
    {"plus_sign", "+5"},
};

class BadNumberTest : public DialogTest, public ::testing::WithParamInterface<BadNumber> {};

}  // namespace

TEST_P(BadNumberTest, StopsThePullAtThatBox) {
    const char* typed = GetParam().typed;
    Open();
    // Boxes bound before the wanted total: the maxima and the wanted stats. After it: the rest.
    SetText(IDC_MAX_STR, "5");
    SetText(IDC_WANT_STR + 1, "12");
    SetText(IDC_WANT_TOTAL, typed);
    SetText(IDC_PORT, "23");
    SetText(IDC_SEND_TEXT, "hello");
    SetChecked(IDC_USE_STR + 5, true);

    // The wanted total is read after the maxima and wanted stats, and before the port, send text
    // and check boxes.
    EXPECT_FALSE(dlg->UpdateData(true)) << "'" << typed << "'";
    // Exactly one message box, with FormBinder::kBadNumber as its text.
    EXPECT_EQ(sys::seams::TakeMessageBoxTexts(), std::vector<std::string>{FormBinder::kBadNumber});
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(dlg->IdOf(focus), IDC_WANT_TOTAL) << "the bad box has the focus";
    EXPECT_EQ(dlg->m_nMax[0], 5u);
    EXPECT_EQ(dlg->m_nWanted[1], 12u);
    EXPECT_EQ(dlg->m_nWantedTotal, 80u) << "a bad box keeps its member";
    // 4449 is the port the members held after Open, so the 23 typed here was never read.
    EXPECT_EQ(dlg->m_nPort, 4449u) << "boxes after the bad one are not read";
    EXPECT_EQ(dlg->m_strSendText, "");
    EXPECT_EQ(dlg->m_bUseOther, 0);
}

INSTANTIATE_TEST_SUITE_P(WantedTotal, BadNumberTest, ::testing::ValuesIn(kBadNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, CheckBoxesAndTextRoundTrip) {
    Open();
    SetChecked(IDC_USE_STR, false);
    SetChecked(IDC_USE_STR + 5, true);
    SetChecked(IDC_AUTO_ACCEPT, true);
    SetText(IDC_SERVER, "mud.example.org");
    // The text holds bytes outside ASCII and a control byte, to show that the pull keeps them
    // unchanged.
    SetText(IDC_SEND_TEXT, "look \xff\x01 around");
    ASSERT_TRUE(dlg->UpdateData(true));
    EXPECT_EQ(dlg->m_bUseStr, 0);
    EXPECT_EQ(dlg->m_bUseOther, 1);
    EXPECT_EQ(dlg->m_bAutoAccept, 1);
    EXPECT_EQ(dlg->m_strServer, "mud.example.org");
    EXPECT_EQ(dlg->m_strSendText, "look \xff\x01 around") << "8-bit text passes byte for byte";

    // Check boxes are held as 0 or 1 in int members, and a push sets each box from them.
    dlg->m_bUseStr = 1;
    dlg->m_bSendFileOnAccept = 1;
    dlg->m_strStatus = "Rolling...";
    dlg->UpdateData(false);
    EXPECT_TRUE(Checked(IDC_USE_STR));
    EXPECT_TRUE(Checked(IDC_SEND_FILE_CHECK));
    EXPECT_EQ(Text(IDC_STATUS), "Rolling...");
}

namespace {

// A member text and what the parse box must show after a push: in every case the text itself,
// never a completed or case-changed entry.
struct ComboCase {
    const char* name;
    const char* member;
    const char* shown;
};

void PrintTo(const ComboCase& c, std::ostream* out) {
    *out << c.name;
}

const ComboCase kComboPushes[] = {
    {"empty_stays_empty", "", ""},
    {"prefix_in_other_case_stays_as_typed", "str(", "str("},
    {"prefix_of_an_entry_stays_as_typed", "Str: %str", "Str: %str"},
    {"whole_entry_stays", "STR: %str  INT: %int", "STR: %str  INT: %int"},
    {"entry_in_other_case_stays_as_typed", "str(%str) int(%int)", "str(%str) int(%int)"},
    {"no_match_keeps_the_text", "Strength %str", "Strength %str"},
    {"longer_than_every_entry", "Str: %str Int: %int Wis: %wis", "Str: %str Int: %int Wis: %wis"},
};

class ComboPushTest : public DialogTest, public ::testing::WithParamInterface<ComboCase> {};

}  // namespace

TEST_P(ComboPushTest, ShowsTheTextItself) {
    const ComboCase& c = GetParam();
    // The list holds three parse strings that differ only in case and spacing, so a push that
    // matched loosely would show a different text.
    Open("127.0.0.1\n4449\nStr: %str Int: %int\nStr(%str) Int(%int)\nSTR: %str  INT: %int\n");
    dlg->m_strParse = c.member;
    dlg->UpdateData(false);
    EXPECT_EQ(Text(IDC_PARSE), c.shown);
    ASSERT_TRUE(dlg->UpdateData(true));
    EXPECT_EQ(dlg->m_strParse, c.shown);
    // The entry that is the text, where there is one, is the one selected.
    const int equal = dlg->m_comboParse->findText(QString::fromLatin1(c.shown));
    if (equal != -1) {
        EXPECT_EQ(dlg->m_comboParse->currentIndex(), equal);
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, ComboPushTest, ::testing::ValuesIn(kComboPushes),
                         [](const auto& info) { return std::string(info.param.name); });

// The window starts on the first entry, and a push before any pull leaves it there.
TEST_F(DialogTest, PushBeforeAnyPullKeepsTheFirstEntry) {
    Open("127.0.0.1\n4449\nStr: %str Int: %int\nStr(%str) Int(%int)\n");
    dlg->UpdateData(false);
    // The first parse line of the file is shown and selected without any pull.
    EXPECT_EQ(Text(IDC_PARSE), "Str: %str Int: %int");
    EXPECT_EQ(dlg->m_comboParse->currentIndex(), 0);
}

TEST_F(DialogTest, PullAfterPushChangesNothing) {
    Open();
    dlg->m_nMax[3] = 17;
    dlg->m_nCurrent[5] = 3;
    // 4000000000 is above the signed 32-bit range, to show it survives the round trip.
    dlg->m_nCurrentTotal = 4000000000u;
    dlg->m_nWantedTotal = 0;
    dlg->m_bUseTotal = 0;
    dlg->m_strSendText = "say hi";
    dlg->m_strParse = "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth";
    dlg->UpdateData(false);

    CQuenlithDlg& d = *dlg;
    // Turns every bound member into text, so two snapshots can be compared in one step.
    const auto snapshot = [&d] {
        std::vector<std::string> v;
        for (int i = 0; i < kStatCount; ++i)
            v.push_back(std::to_string(d.m_nMax[i]) + "/" + std::to_string(d.m_nWanted[i]) + "/" +
                        std::to_string(d.m_nCurrent[i]));
        for (unsigned n : {d.m_nWantedTotal, d.m_nMaxTotal, d.m_nCurrentTotal, d.m_nPort, d.m_nTotalRolls})
            v.push_back(std::to_string(n));
        for (int f : {d.m_bUseInt, d.m_bUseWis, d.m_bUseDex, d.m_bUseCon, d.m_bUseOther, d.m_bUseTotal,
                      d.m_bUseStr, d.m_bAutoAccept, d.m_bSendFileOnAccept})
            v.push_back(std::to_string(f));
        for (const std::string* s : {&d.m_strServer, &d.m_strSendText, &d.m_strParse, &d.m_strStatus})
            v.push_back(*s);
        return v;
    };
    const auto before = snapshot();
    ASSERT_TRUE(dlg->UpdateData(true));
    // A pull straight after a push must leave every member as it was.
    EXPECT_EQ(snapshot(), before);
}

namespace {

QWidget* Widget(CQuenlithDlg& d, int id) {
    return d.Control(id);
}

// Keys as the user presses them on a control.
void Press(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    // With text set, a key that has no code of its own still types that character.
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(w, &up);
}

void Type(QWidget* w, const char* text) {
    // Ctrl+A selects all, so the typed characters replace what the box held.
    Press(w, Qt::Key_A, Qt::ControlModifier);  // over what the box holds
    for (const char* c = text; *c; ++c)
        Press(w, Qt::Key_unknown, Qt::NoModifier, QString(QChar(*c)));
}

// After a push of the members, box `id` shows `text`.
bool PushShows(CQuenlithDlg& d, int id, const char* text) {
    // Pushes, then reads the box's text back to compare with text.
    d.UpdateData(false);
    return testsupport::Text(d, id) == text;
}

// A change the user makes between two exchanges, and what the next one must make of it.
struct UserChange {
    const char* name;
    void (*change)(CQuenlithDlg&);
    bool (*seen)(CQuenlithDlg&);
};

void PrintTo(const UserChange& c, std::ostream* out) {
    *out << c.name;
}

const UserChange kUserChanges[] = {
    {"typed_into_a_wanted_box", [](CQuenlithDlg& d) { Type(Widget(d, IDC_WANT_STR + 2), "15"); },
     [](CQuenlithDlg& d) { return d.UpdateData(true) && d.m_nWanted[2] == 15; }},
    {"typing_undone",
     [](CQuenlithDlg& d) {
         Type(Widget(d, IDC_WANT_TOTAL), "99");
         // Ctrl+Z undoes the typing, so the pull must read 80 again, not 99.
         Press(Widget(d, IDC_WANT_TOTAL), Qt::Key_Z, Qt::ControlModifier);
     },
     [](CQuenlithDlg& d) { return d.UpdateData(true) && d.m_nWantedTotal == 80; }},
    {"typed_into_the_server_box", [](CQuenlithDlg& d) { Type(Widget(d, IDC_SERVER), "mud.example.org"); },
     [](CQuenlithDlg& d) { return d.UpdateData(true) && d.m_strServer == "mud.example.org"; }},
    {"typed_into_the_parse_string", [](CQuenlithDlg& d) { Type(Widget(d, IDC_PARSE), "Str %str"); },
     [](CQuenlithDlg& d) { return d.UpdateData(true) && d.m_strParse == "Str %str"; }},
    {"next_parse_string_picked", [](CQuenlithDlg& d) { Press(Widget(d, IDC_PARSE), Qt::Key_Down); },
     [](CQuenlithDlg& d) { return d.UpdateData(true) && d.m_strParse == "Str(%str) Int(%int)"; }},
    {"check_box_pressed", [](CQuenlithDlg& d) { Press(Widget(d, IDC_USE_STR + 5), Qt::Key_Space); },
     [](CQuenlithDlg& d) { return d.UpdateData(true) && d.m_bUseOther == 1; }},
    // The box no longer shows the number the program last wrote, so writing it again is not skipped.
    {"push_after_typing_writes_again", [](CQuenlithDlg& d) { Type(Widget(d, IDC_WANT_STR), "3"); },
     [](CQuenlithDlg& d) { return PushShows(d, IDC_WANT_STR, "8"); }},
    {"push_after_typing_text_writes_again", [](CQuenlithDlg& d) { Type(Widget(d, IDC_SERVER), "other"); },
     [](CQuenlithDlg& d) { return PushShows(d, IDC_SERVER, "127.0.0.1"); }},
    {"push_after_a_pick_selects_again", [](CQuenlithDlg& d) { Press(Widget(d, IDC_PARSE), Qt::Key_Down); },
     [](CQuenlithDlg& d) { return PushShows(d, IDC_PARSE, "Str: %str Int: %int"); }},
    // What a push selects depends on the entries: one added that begins with the text is not taken.
    {"entry_added_that_begins_with_the_text",
     [](CQuenlithDlg& d) { d.m_comboParse->insertItem(0, QStringLiteral("Str: %str Int: %int Wis: %wis")); },
     [](CQuenlithDlg& d) { return PushShows(d, IDC_PARSE, "Str: %str Int: %int"); }},
};

class UserChangeTest : public DialogTest, public ::testing::WithParamInterface<UserChange> {};

}  // namespace

// The exchanges skip a control that has not changed since the last one; whatever the user does to a
// control in between is still seen by the next.
TEST_P(UserChangeTest, NextExchangeSeesIt) {
    // A push then a pull, so both directions have met the current values before the user's change.
    Open("127.0.0.1\n4449\nStr: %str Int: %int\nStr(%str) Int(%int)\n");
    dlg->m_strParse = "Str: %str Int: %int";
    dlg->UpdateData(false);
    ASSERT_TRUE(dlg->UpdateData(true));
    ASSERT_EQ(dlg->m_strParse, "Str: %str Int: %int");
    GetParam().change(*dlg);
    EXPECT_TRUE(GetParam().seen(*dlg));
}

INSTANTIATE_TEST_SUITE_P(Controls, UserChangeTest, ::testing::ValuesIn(kUserChanges),
                         [](const auto& info) { return std::string(info.param.name); });
