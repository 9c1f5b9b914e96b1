// The program's own widgets as the windows use them, and as a screen reader reads them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QWidget>
#include <string>
#include <vector>

#include "ui/widgets/Accessible.h"
#include "ui/widgets/CaretRest.h"
#include "ui/widgets/LogScrollBar.h"
#include "ui/widgets/LogView.h"
#include "ui/widgets/Seams.h"
#include "ui/widgets/ValueLabel.h"

namespace {

class WidgetsTest : public ::testing::Test {
protected:
    void SetUp() override { widgets::InstallAccessibleFactory(); }

    QWidget window;
};

TEST_F(WidgetsTest, LogHoldsLinesAtTheirPositions) {
    auto* log = new LogView(&window);
    log->SetText("one\r\ntwo\r\nthree");
    EXPECT_EQ(log->LineCount(), 3);
    EXPECT_EQ(log->LineStart(2), 10);
    EXPECT_EQ(log->LineLength(2), 5);
    EXPECT_EQ(log->LineAt(6), 1);
    EXPECT_EQ(log->Text(), "one\r\ntwo\r\nthree");
}

// A line added to a log that follows its end repaints the scroll bar only while the thumb still moves:
// in a long log it stays at the bottom, and the bar is not painted again.
TEST_F(WidgetsTest, LogScrollBarPaintsOnlyWhenItsThumbMoves) {
    struct Case {
        const char* name;
        int lines;
        bool thumbMoves;
    };
    for (const Case& c : {Case{"short log", 12, true}, Case{"long log", 20000, false}}) {
        QWidget shown;
        shown.resize(300, 200);
        auto* log = new LogView(&shown);
        log->setGeometry(0, 0, 300, 200);
        std::string text;
        for (int i = 0; i < c.lines; ++i)
            text += "line\r\n";
        log->SetText(text);
        log->SetSelection(log->Length(), log->Length());
        log->ShowCaret();
        shown.show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();  // the window's first paint
        const auto* bar = dynamic_cast<const widgets::LogScrollBar*>(log->verticalScrollBar());
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(bar->value(), bar->maximum()) << c.name;
        const int before = bar->Paints();
        log->ReplaceSelection("another\r\n");
        log->ShowCaret();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(bar->value(), bar->maximum()) << c.name << ": the view follows the end";
        EXPECT_EQ(bar->Paints() > before, c.thumbMoves) << c.name;
    }
}

TEST(CaretRestTest, CaretsBlinkAfterAKeyUntilTheyRestAndTheDesktopsBlinkComesBack) {
    const int desktop = QGuiApplication::styleHints()->cursorFlashTime();
    ASSERT_GT(desktop, 0);
    {
        widgets::CaretRest rest;
        EXPECT_FALSE(rest.Blinking()) << "nothing typed yet";
        QLineEdit box;
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&box, &key);
        EXPECT_TRUE(rest.Blinking()) << "a key wakes the caret";
        rest.Rest();
        EXPECT_FALSE(rest.Blinking());
    }
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), desktop);
}

TEST_F(WidgetsTest, ValueLabelShowsItsValueAndReadsAsStaticText) {
    auto* value = new ValueLabel(&window);
    value->SetNumber(17);
    EXPECT_EQ(value->Text(), "17");
    const unsigned changes = value->Changes();
    value->SetText("17");
    EXPECT_EQ(value->Changes(), changes) << "the same value is no change";
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(value);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_EQ(read->text(QAccessible::Name), "17") << "unnamed, it reads as its value";
    value->setAccessibleName("Str, max");
    EXPECT_EQ(read->text(QAccessible::Name), "Str, max");
    EXPECT_EQ(read->text(QAccessible::Value), "17");
}

// A value label draws its text from a layout it keeps, and paints its own background: it must look
// exactly as the style draws a label's text on the window, for a value shown anew or shown again.
TEST_F(WidgetsTest, ValueLabelPaintsAsTheStyleDrawsALabel) {
    auto* value = new ValueLabel(&window);
    value->resize(60, 21);
    const auto painted = [&] {
        QImage image(value->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);  // shows through wherever the label leaves its background unpainted
        value->render(&image);
        return image;
    };
    const auto expected = [&](const QString& text) {
        QImage image(value->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(value->palette().color(QPalette::Window));
        QPainter painter(&image);
        value->style()->drawItemText(&painter, value->rect().adjusted(2, 0, 0, 0),
                                     Qt::AlignLeft | Qt::AlignVCenter, value->palette(), value->isEnabled(),
                                     text, value->foregroundRole());
        return image;
    };
    struct Case {
        const char* name;
        QString text;
        bool enabled;
    };
    for (const Case& c :
         {Case{"a stat", "17", true}, Case{"another", "5", true}, Case{"shown again", "17", true},
          Case{"wider than the label", "4294967295 rolls and more", true},
          Case{"two lines", "one\ntwo", true}, Case{"nothing", "", true}, Case{"disabled", "12", false}}) {
        value->setEnabled(c.enabled);
        value->SetText(c.text);
        EXPECT_EQ(painted(), expected(c.text)) << c.name;
    }
}

TEST_F(WidgetsTest, AreaReadsTheTextItsOwnerGivesIt) {
    auto* chart = new QWidget(&window);
    chart->setProperty(widgets::kAreaProperty, true);
    chart->setWindowTitle("Str: wanted 12");
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(chart);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Chart);
    EXPECT_EQ(read->text(QAccessible::Name), "Str: wanted 12");
}

TEST_F(WidgetsTest, StatusNoteIsToldAndLastsWhileTheTextDoes) {
    auto* status = new QLabel(&window);
    status->setProperty(widgets::kStatusProperty, true);
    status->setText("Keep roll?");
    auto* box = new QWidget(&window);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(status);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::StatusBar);

    widgets::RecordAccessibleEvents(true);
    widgets::SetAccessibleNote(status, "Roll qualifies: Str 18");
    widgets::SetAccessibleNote(status, "Roll qualifies: Str 18");  // told again: a second roll like the first
    const std::string whileShown = read->text(QAccessible::Name).toStdString();
    status->setText("Ended");
    const std::string afterTheText = read->text(QAccessible::Name).toStdString();
    widgets::SetAccessibleNote(status, "100 rolls");
    widgets::SetAccessibleNote(status, "");
    widgets::SetAccessibleNote(box, "Must be a number");
    const std::vector<std::string> told = widgets::TakeAccessibleEvents();
    widgets::RecordAccessibleEvents(false);

    EXPECT_EQ(whileShown, "Keep roll? Roll qualifies: Str 18");
    EXPECT_EQ(afterTheText, "Ended") << "the note lasts only while its text does";
    const std::vector<std::string> expected = {
        "name|Keep roll? Roll qualifies: Str 18", "name|Keep roll? Roll qualifies: Str 18",
        "name|Ended. 100 rolls", "name|Ended", "description|Must be a number"};
    EXPECT_EQ(told, expected);
    EXPECT_EQ(status->text(), "Ended") << "the note is not shown";
}

TEST_F(WidgetsTest, AnnouncementsAreToldWhateverHasTheFocus) {
    widgets::RecordAccessibleEvents(true);
    widgets::Announce(&window, "Roll accepted");
    widgets::Announce(&window, "   ");  // nothing to say
    const std::vector<std::string> told = widgets::TakeAccessibleEvents();
    widgets::RecordAccessibleEvents(false);
    EXPECT_EQ(told, std::vector<std::string>{"announce|Roll accepted"});
}

}  // namespace
