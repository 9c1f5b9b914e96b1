// Controls of the kinds a dialog template names, built from a template of the test's own.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Resources.h"
#include "platform/Seams.h"
#include "platform/WidgetSeam.h"
#include "res/Program.h"

namespace {

// FindKindsTemplate answers for this id and kNamedDialog only, so while the fixture's resources
// are installed no other template is found.
constexpr unsigned kKindsDialog = 9001;
constexpr int kLog = 10, kValue = 11, kArea = 12;

// After the kind and text come x, y, width and height in dialog units, then flags; the area's 100
// by 50 is what the size test checks.
constexpr DialogItem kKindsItems[] = {
    {kLog, ItemKind::Log, "", 5, 5, 110, 40, DialogItem::kReadOnly, 0},
    {kValue, ItemKind::ValueLabel, "", 5, 50, 30, 14, 0, 0},
    {kArea, ItemKind::Custom, "", 10, 70, 100, 50, 0, 0},
};
// A 120 by 130 dialog, so the area's share of it is checked as 100/120 of the width and 50/130 of
// the height.
constexpr DialogTemplate kKindsTemplate = {kKindsDialog,    "Kinds", 120, 130,
                                           "MS Sans Serif", 8,       0,   kKindsItems};

// Boxes named by the label before them, by a name of their own, or by nothing; a status line; a chart.
constexpr unsigned kNamedDialog = 9002;
constexpr int kNameBox = 20, kPlainBox = 21, kOwnName = 22, kValueAfterLabel = 23, kStatus = 24, kChart = 25,
              kBoxAfterStatus = 26, kGo = 27, kCombo = 28;

// Order carries meaning here. A Static names the item right after it, so kPlainBox after kNameBox
// gets no name, kStatus, flagged as a status line, names nothing, and "&Pick" comes after its
// combo box. "&&" stands for one literal '&'.
constexpr DialogItem kNamedItems[] = {
    {-1, ItemKind::Static, "&Name:", 5, 5, 30, 8, 0, 0},
    {kNameBox, ItemKind::Edit, "", 40, 5, 60, 14, 0, 0},
    {kPlainBox, ItemKind::Edit, "", 40, 20, 60, 14, 0, 0},
    {-1, ItemKind::Static, "Shown", 5, 35, 30, 8, 0, 0},
    {kOwnName, ItemKind::Edit, "", 40, 35, 60, 14, 0, 0, "Own name"},
    {-1, ItemKind::Static, "Rolls && more", 5, 50, 30, 8, 0, 0},
    {kValueAfterLabel, ItemKind::ValueLabel, "", 40, 50, 30, 14, 0, 0},
    {kStatus, ItemKind::Static, "Idle", 5, 65, 60, 8, DialogItem::kStatus, 0},
    {kBoxAfterStatus, ItemKind::Edit, "", 40, 75, 60, 14, 0, 0},
    {kChart, ItemKind::Custom, "", 5, 90, 60, 30, 0, 0},
    {kGo, ItemKind::PushButton, "&Go", 70, 90, 30, 14, 0, 0},
    {kCombo, ItemKind::ComboBox, "", 40, 110, 60, 40, 0, 0, "Pick"},
    {-1, ItemKind::Static, "&Pick", 5, 110, 30, 8, 0, 0},
};
constexpr DialogTemplate kNamedTemplate = {kNamedDialog,    "Named", 120, 130,
                                           "MS Sans Serif", 8,       0,   kNamedItems};

// Any other id gives nullptr.
const DialogTemplate* FindKindsTemplate(unsigned id) {
    if (id == kNamedDialog)
        return &kNamedTemplate;
    return id == kKindsDialog ? &kKindsTemplate : nullptr;
}
// Every string id reads as empty and no image is found; these dialogs need neither.
const char* NoString(unsigned) {
    return "";
}
const char* NoImage(unsigned, int) {
    return nullptr;
}

class DialogKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Resources go in before Create so the dialog finds its template by id; TearDown puts back
        // res::Program() for the tests that follow.
        AfxSetProgramResources({"Kinds", "kinds", "1", &FindKindsTemplate, &NoString, &NoImage});
        ASSERT_TRUE(dlg.Create());
    }
    void TearDown() override { AfxSetProgramResources(res::Program()); }

    // Constructed with the fixture, before SetUp runs, but made into a window only by Create.
    CDialog dlg{kKindsDialog};
};

TEST_F(DialogKindsTest, CustomIsAnAreaOfTheTemplatesSize) {
    CWnd* area = dlg.GetDlgItem(kArea);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetDlgCtrlID(), kArea);
    // The custom kind maps to neither class, yet it stays enabled and has no text.
    EXPECT_EQ(dynamic_cast<CEdit*>(area), nullptr);
    EXPECT_EQ(dynamic_cast<CButton*>(area), nullptr);
    EXPECT_TRUE(area->IsWindowEnabled());
    CString text;
    area->GetWindowText(text);
    EXPECT_EQ(text, "");

    // 100 by 50 of the dialog's 120 by 130 units, give or take a pixel of rounding.
    CRect whole, rect;
    dlg.GetClientRect(&whole);
    area->GetClientRect(&rect);
    // The client size scales with the template: a client 240 pixels wide would give the area 240 *
    // 100 / 120 = 200, within one pixel.
    EXPECT_NEAR(rect.Width(), whole.Width() * 100 / 120, 1);
    EXPECT_NEAR(rect.Height(), whole.Height() * 50 / 130, 1);
}

TEST_F(DialogKindsTest, LogHoldsLinesAndValueLabelShowsText) {
    auto* log = dynamic_cast<CEdit*>(dlg.GetDlgItem(kLog));
    ASSERT_NE(log, nullptr) << "the log is an edit box to the program";
    log->SetWindowText("one\r\ntwo\r\nthree");
    // Lines end in \r\n. "one\r\n" and "two\r\n" are five characters each, so the third line
    // starts at offset 10.
    EXPECT_EQ(log->GetLineCount(), 3);
    EXPECT_EQ(log->LineIndex(2), 10);

    CWnd* value = dlg.GetDlgItem(kValue);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(dynamic_cast<CEdit*>(value), nullptr) << "a value label is not a box to type in";
    value->SetWindowText("17");
    CString text;
    value->GetWindowText(text);
    EXPECT_EQ(text, "17");
    // A screen reader reads it as static text with its value.
    QAccessibleInterface* read =
        QAccessible::queryAccessibleInterface(reinterpret_cast<QWidget*>(value->m_hWnd));
    ASSERT_NE(read, nullptr);
    // A value label reads as static text named by its own text.
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_EQ(read->text(QAccessible::Name), "17");
}

QAccessibleInterface* Read(CWnd* control) {
    // A missing control gives null, so the ASSERT_NE in the caller fails the case instead of
    // dereferencing it.
    return control ? QAccessible::queryAccessibleInterface(seams::WidgetOf(control->m_hWnd)) : nullptr;
}

struct NamedCase {
    const char* row;
    int id;
    const char* name;
    QAccessible::Role role;
};

// gtest prints a parameter through PrintTo, here only as its row name.
void PrintTo(const NamedCase& c, std::ostream* out) {
    *out << c.row;
}

// An empty name expects the control to be read with no name at all.
const NamedCase kNamedCases[] = {
    {"label_before_names_a_box_without_its_mark_and_colon", kNameBox, "Name", QAccessible::EditableText},
    {"a_box_after_a_box_has_no_label", kPlainBox, "", QAccessible::EditableText},
    {"own_name_wins_over_the_label", kOwnName, "Own name", QAccessible::EditableText},
    {"label_before_names_a_value", kValueAfterLabel, "Rolls & more", QAccessible::StaticText},
    {"status_line_reads_its_text", kStatus, "Idle", QAccessible::StatusBar},
    {"status_line_is_no_label", kBoxAfterStatus, "", QAccessible::EditableText},
    {"chart_without_text", kChart, "", QAccessible::Chart},
    {"button_by_its_text", kGo, "Go", QAccessible::Button},
};

class NamedTest : public ::testing::TestWithParam<NamedCase> {
protected:
    void SetUp() override {
        AfxSetProgramResources({"Kinds", "kinds", "1", &FindKindsTemplate, &NoString, &NoImage});
        ASSERT_TRUE(dlg.Create());
    }
    void TearDown() override { AfxSetProgramResources(res::Program()); }

    CDialog dlg{kNamedDialog};
};

TEST_P(NamedTest, ControlIsNamedByTheTemplate) {
    QAccessibleInterface* read = Read(dlg.GetDlgItem(GetParam().id));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name).toStdString(), GetParam().name);
    EXPECT_EQ(read->role(), GetParam().role);
}

// Each row becomes the case's name, so rows keep to letters and underscores.
INSTANTIATE_TEST_SUITE_P(Template, NamedTest, ::testing::ValuesIn(kNamedCases),
                         [](const auto& info) { return std::string(info.param.row); });

using NamedDialogTest = NamedTest;

// The alias gives these plain tests a suite of their own on NamedTest's dialog; they read no
// parameter.
TEST_F(NamedDialogTest, LabelsMnemonicTakesTheFocusToItsBox) {
    QWidget* window = seams::WidgetOf(dlg.m_hWnd);
    // Shown and active so that key clicks reach the focus widget. Focus starts on Go so that a
    // move made by a mnemonic can be seen.
    window->show();
    QApplication::setActiveWindow(window);
    dlg.GetDlgItem(kGo)->SetFocus();
    // Alt+N matches the & before N in "&Name:" and moves focus to the box after that label.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), seams::WidgetOf(dlg.GetDlgItem(kNameBox)->m_hWnd))
        << "the label before the box";
    // Alt+P matches "&Pick", which stands after the combo box in the template yet still leads to
    // it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), seams::WidgetOf(dlg.GetDlgItem(kCombo)->m_hWnd))
        << "the label that bears the combo box's name";
    // The test expects the first QLabel child to be "&Name:"; value(0) gives null if there is
    // none.
    auto* label = window->findChildren<QLabel*>().value(0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "&Name:") << "the window text keeps its mark";

    // A combo box is named by its text here, and read by its label.
    const auto labels = Read(dlg.GetDlgItem(kCombo))->relations(QAccessible::Label);
    // Exactly one label relation, from the "&Pick" static.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first().first->text(QAccessible::Name), "Pick");
}

TEST_F(NamedDialogTest, ChartReadsTheTextItsOwnerGivesAndTakesTheFocus) {
    CWnd* chart = dlg.GetDlgItem(kChart);
    chart->SetWindowText("Str: wanted 12");
    EXPECT_EQ(Read(chart)->text(QAccessible::Name), "Str: wanted 12");
    // TabFocus in the policy lets Tab reach the chart.
    EXPECT_TRUE(seams::WidgetOf(chart->m_hWnd)->focusPolicy() & Qt::TabFocus);
}

TEST_F(NamedDialogTest, StatusNoteIsToldAndLastsWhileTheTextDoes) {
    // While recording, each name or description change is kept as "kind|text" for
    // TakeAccessibleEvents.
    seams::RecordAccessibleEvents(true);
    CWnd* status = dlg.GetDlgItem(kStatus);
    status->SetWindowText("Keep roll?");
    status->SetAccessibleNote("Roll qualifies: Str 18");
    status->SetAccessibleNote("Roll qualifies: Str 18");  // told again: a second roll like the first
    const std::string whileShown = Read(status)->text(QAccessible::Name).toStdString();
    status->SetWindowText("Done");
    status->SetWindowText("Done");  // unchanged: nothing to tell
    status->SetWindowText("Ended");
    status->SetAccessibleNote("100 rolls");
    status->SetAccessibleNote("");
    dlg.GetDlgItem(kNameBox)->SetAccessibleNote("Must be a number");
    const std::vector<std::string> names = seams::TakeAccessibleEvents();
    // Recording is turned off again so later tests collect no events.
    seams::RecordAccessibleEvents(false);

    EXPECT_EQ(whileShown, "Keep roll? Roll qualifies: Str 18");
    // Text and note join with a space after "Keep roll?" and with ". " after "Ended". A repeated
    // note is told again, unchanged text is not, new text drops the note, an empty note goes back
    // to the text, and a note on an edit box is told as its description.
    const std::vector<std::string> expected = {"name|Keep roll?",
                                               "name|Keep roll? Roll qualifies: Str 18",
                                               "name|Keep roll? Roll qualifies: Str 18",
                                               "name|Done",
                                               "name|Ended",
                                               "name|Ended. 100 rolls",
                                               "name|Ended",
                                               "description|Must be a number"};
    EXPECT_EQ(names, expected);
    CString text;
    status->GetWindowText(text);
    EXPECT_EQ(text, "Ended") << "the note is not shown";
}

}  // namespace
