// Controls of the kinds a dialog template names, built from a template of the test's own.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWidget>

#include "platform/Dialog.h"
#include "platform/Resources.h"
#include "res/Program.h"

namespace {

constexpr unsigned kKindsDialog = 9001;
constexpr int kLog = 10, kValue = 11, kArea = 12;

constexpr DialogItem kKindsItems[] = {
    {kLog, ItemKind::Log, "", 5, 5, 110, 40, DialogItem::kReadOnly, 0},
    {kValue, ItemKind::ValueLabel, "", 5, 50, 30, 14, 0, 0},
    {kArea, ItemKind::Custom, "", 10, 70, 100, 50, 0, 0},
};
constexpr DialogTemplate kKindsTemplate = {kKindsDialog,    "Kinds", 120, 130,
                                           "MS Sans Serif", 8,       0,   kKindsItems};

const DialogTemplate* FindKindsTemplate(unsigned id) {
    return id == kKindsDialog ? &kKindsTemplate : nullptr;
}
const char* NoString(unsigned) {
    return "";
}
const char* NoImage(unsigned, int) {
    return nullptr;
}

class DialogKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetProgramResources({"Kinds", "kinds", "1", &FindKindsTemplate, &NoString, &NoImage});
        ASSERT_TRUE(dlg.Create());
    }
    void TearDown() override { AfxSetProgramResources(res::Program()); }

    CDialog dlg{kKindsDialog};
};

TEST_F(DialogKindsTest, CustomIsAnAreaOfTheTemplatesSize) {
    CWnd* area = dlg.GetDlgItem(kArea);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetDlgCtrlID(), kArea);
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
    EXPECT_NEAR(rect.Width(), whole.Width() * 100 / 120, 1);
    EXPECT_NEAR(rect.Height(), whole.Height() * 50 / 130, 1);
}

TEST_F(DialogKindsTest, LogHoldsLinesAndValueLabelShowsText) {
    auto* log = dynamic_cast<CEdit*>(dlg.GetDlgItem(kLog));
    ASSERT_NE(log, nullptr) << "the log is an edit box to the program";
    log->SetWindowText("one\r\ntwo\r\nthree");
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
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_EQ(read->text(QAccessible::Name), "17");
}

}  // namespace
