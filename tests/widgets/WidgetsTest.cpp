// The program's own widgets as the windows use them, and as a screen reader reads them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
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

namespace {
// A log of `lines` short lines in a shown 300 x 200 window, following its end, after its first paint.
LogView* LogAtItsEnd(QWidget& shown, int lines) {
    shown.resize(300, 200);
    auto* log = new LogView(&shown);
    log->setGeometry(0, 0, 300, 200);
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "line\r\n";
    log->SetText(text);
    log->SetSelection(log->Length(), log->Length());
    log->ShowCaret();
    shown.show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();  // the window's first paint
    return log;
}
}  // namespace

// A line added to a log that follows its end repaints the scroll bar only while the thumb still moves:
// in a long log it stays at the bottom, and the bar is not painted again.
TEST_F(WidgetsTest, LogScrollBarPaintsOnlyWhenItsThumbMoves) {
    struct Case {
        const char* name;
        int lines;
        bool thumbMoves;
    };
    for (const Case& c : {Case{"short log", 30, true}, Case{"long log", 20000, false}}) {
        QWidget shown;
        LogView* log = LogAtItsEnd(shown, c.lines);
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

// Counts the paints a widget gets.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// A roll's lines and prompt, appended as the program does while the log follows its end, paint the text
// once; the scroll bar is up to date before any paint, and paints only as its thumb moves.
TEST_F(WidgetsTest, ARollPaintsTheLogOnce) {
    QWidget shown;
    LogView* log = LogAtItsEnd(shown, 20000);
    const PaintCount view(log->viewport()), bar(log->verticalScrollBar());
    for (const char* piece :
         {"\r\n", "Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n", "Keep these stats? (y/n) "}) {
        log->SetSelection(log->Length(), log->Length());
        log->ShowCaret();
        log->ReplaceSelection(piece);
    }
    EXPECT_EQ(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum()) << "before any paint";
    EXPECT_EQ(log->verticalScrollBar()->maximum(), log->Model().RowCount() - log->VisibleRows());
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(view.paints, 1);
    EXPECT_EQ(bar.paints, 0) << "in a long log the thumb stays where it was";
}

// What a log repaints after each change (only the rows that changed, where it can) leaves on screen what
// painting the whole view afresh shows: no stale row, caret or selection.
TEST_F(WidgetsTest, RepaintingOnlyTheChangedRowsLeavesWhatAWholePaintShows) {
    QWidget shown;
    LogView* log = LogAtItsEnd(shown, 30);
    log->setFocus();
    const auto onScreen = [&] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        const QPoint at = log->viewport()->mapTo(&shown, QPoint());
        return QGuiApplication::primaryScreen()
            ->grabWindow(shown.winId(), at.x(), at.y(), log->viewport()->width(), log->viewport()->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto afresh = [&] {
        return log->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto atEnd = [&](const char* text) {
        log->SetSelection(log->Length(), log->Length());
        log->ShowCaret();
        log->ReplaceSelection(text);
    };
    const auto lastLine = [&] { return log->LineStart(log->LineCount() - 1); };
    const auto key = [&](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(log, &press);
    };
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"a roll at the end", [&] { atEnd("Str: 13 Int: 9 Wis: 11\r\nKeep these stats? (y/n) "); }},
        {"the roll replaced in place",
         [&] {
             log->SetSelection(lastLine() - 24, log->Length());
             log->ReplaceSelection("Str: 8 Int: 17 Wis: 5\r\nKeep? ");
         }},
        {"a shorter line in place",
         [&] {
             log->SetSelection(lastLine(), log->Length());
             log->ReplaceSelection("?");
         }},
        {"the caret up", [&] { key(Qt::Key_Up); }},
        {"and up again", [&] { key(Qt::Key_Up); }},
        {"the caret down", [&] { key(Qt::Key_Down); }},
        {"a selection", [&] { log->SetSelection(lastLine() - 20, lastLine() - 2); }},
        {"the selection gone", [&] { log->SetSelection(lastLine() - 2, lastLine() - 2); }},
        {"text that scrolls", [&] { atEnd("one\r\ntwo\r\nthree\r\nfour\r\n"); }},
    };
    for (const Step& step : steps) {
        step.change();
        const QImage screen = onScreen();
        ASSERT_FALSE(screen.isNull()) << step.name;
        EXPECT_TRUE(screen == afresh()) << step.name;
    }
}

// The log draws a run of ASCII from glyphs it looked up once: in its fixed-pitch face, plain and bold,
// the picture is the one the face gives drawing the run's text.
TEST_F(WidgetsTest, AsciiRunsLookAsTheFaceDrawsTheirText) {
    for (const bool bold : {false, true}) {
        QWidget shown;
        shown.resize(400, 100);
        auto* log = new LogView(&shown);
        QFont face(QStringLiteral("Liberation Mono"));
        face.setPointSize(10);
        log->setFont(face);
        log->setGeometry(0, 0, 400, 100);
        shown.show();
        QCoreApplication::processEvents();
        text::TextStyle style;
        style.bold = bold;
        style.foreground = text::TextStyle::Rgb(0x5F, 0xD7, 0xFF);
        const QString line = QStringLiteral("Str: 13 Int:  9 Wis: 18 {ok} ~_|");
        log->SetInsertStyle(style);
        log->ReplaceSelection(line.toStdString());
        log->clearFocus();  // no caret
        const QImage drawn = log->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);

        QImage expected(drawn.size(), QImage::Format_RGB32);
        expected.setDevicePixelRatio(drawn.devicePixelRatio());
        expected.fill(log->palette().base().color());
        QPainter p(&expected);
        QFont want = log->font();
        want.setBold(bold);
        p.setFont(want);
        p.setPen(QColor(0x5F, 0xD7, 0xFF));
        p.drawText(QPointF(3, QFontMetrics(log->font()).ascent()), line);
        p.end();
        EXPECT_TRUE(drawn == expected) << (bold ? "bold" : "plain");
    }
}

// A log shown `columns` cells wide.
LogView* ShownLog(QWidget& window, int columns) {
    window.resize(400, 200);
    auto* log = new LogView(&window);
    log->setGeometry(0, 0, 400, 200);
    window.show();
    QCoreApplication::processEvents();
    const int around = log->width() - log->viewport()->width() + 2 * 3;
    log->resize(around + static_cast<int>(std::ceil((columns + 0.5) * log->CellWidth())), 200);
    QCoreApplication::processEvents();
    return log;
}

// The rows shown, as the text of each joined by '|', lines by '/'.
std::string RowsShown(const LogView& log) {
    const text::LogModel& model = log.Model();
    std::string rows;
    for (int line = 0; line < model.LineCount(); ++line)
        for (int row = 0; row < model.Rows(line); ++row) {
            const size_t from = model.RowStart(line, row);
            rows += (line + row == 0 ? ""
                     : row           ? "|"
                                     : "/") +
                    model.LineText(line).substr(from, model.RowEnd(line, row) - from);
        }
    return rows;
}

struct WrapCase {
    const char* name;
    int columns;
    const char* text;
    const char* rows;
};

// Long lines wrap at the log's width, at a blank where there is one, and copy as the server sent them.
TEST_F(WidgetsTest, LongLinesWrapAtTheLogsWidthAndCopyAsTheyCame) {
    const WrapCase cases[] = {
        {"fits", 30, "You stand in a hall.\r\nExits: north", "You stand in a hall./Exits: north"},
        {"at the last blank", 12, "A cold wind blows from the north.", "A cold wind |blows from |the north."},
        {"no blank", 8, "----------------------", "--------|--------|------"},
        {"tab stops", 12, "Str:\t18\tInt:\t17", "Str:\t18\t|Int:\t17"},
    };
    for (const WrapCase& c : cases) {
        QWidget shown;
        LogView* log = ShownLog(shown, c.columns);
        ASSERT_EQ(log->Columns(), c.columns) << c.name;
        log->SetText(c.text);
        EXPECT_EQ(RowsShown(*log), c.rows) << c.name;
        EXPECT_EQ(log->verticalScrollBar()->maximum(),
                  std::max<long long>(0, log->Model().RowCount() - log->VisibleRows()))
            << c.name;
        EXPECT_FALSE(log->horizontalScrollBar()->isVisible()) << c.name;
        log->setFocus();
        QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::sendEvent(log, &all);
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        QCoreApplication::sendEvent(log, &copy);
        QString expected = QString::fromLatin1(c.text);
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), expected)
            << c.name << ": copied without the wrap's breaks";
    }
}

// A resize lays the rows out again; the line at the top stays in view, and a log at its end stays there.
TEST_F(WidgetsTest, ResizingWrapsTheLinesAgain) {
    QWidget shown;
    LogView* log = ShownLog(shown, 20);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + " is longer than twenty cells\r\n";
    log->SetText(text);
    ASSERT_EQ(log->Model().Rows(0), 2);
    QScrollBar* bar = log->verticalScrollBar();
    bar->setValue(static_cast<int>(log->Model().FirstRow(10)));
    log->resize(log->width() + static_cast<int>(std::ceil(20 * log->CellWidth())), log->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(log->Columns(), 40);
    EXPECT_EQ(log->Model().Rows(0), 1);
    EXPECT_EQ(bar->value(), 10) << "line 10 still at the top";
    bar->setValue(bar->maximum());
    log->resize(log->width() - static_cast<int>(std::ceil(25 * log->CellWidth())), log->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(log->Columns(), 15);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the end still in view";
    EXPECT_EQ(bar->maximum(), log->Model().RowCount() - log->VisibleRows());
}

// Each key that moves the caret tells a screen reader where it went and the row it reads there; a
// reader's line is a row as shown, its word and character found in its line, and its cells on screen.
TEST_F(WidgetsTest, CaretKeysTellTheRowAtTheCaret) {
    QWidget shown;
    LogView* log = ShownLog(shown, 10);
    log->SetText("the quick brown fox jumps\r\nover");
    ASSERT_EQ(RowsShown(*log), "the quick |brown fox |jumps/over");
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* told;
    };
    const Step steps[] = {
        {Qt::Key_End, Qt::NoModifier, "caret|9|the quick "},  // before the blank at the row's end
        {Qt::Key_Down, Qt::NoModifier, "caret|19|brown fox "},
        {Qt::Key_Down, Qt::NoModifier, "caret|25|jumps\n"},
        {Qt::Key_Down, Qt::NoModifier, "caret|30|over"},
        {Qt::Key_Up, Qt::NoModifier, "caret|25|jumps\n"},  // the column kept from the first Down
        {Qt::Key_Home, Qt::NoModifier, "caret|20|jumps\n"},
        {Qt::Key_Up, Qt::NoModifier, "caret|10|brown fox "},
        {Qt::Key_Home, Qt::ControlModifier, "caret|0|the quick "},
        {Qt::Key_End, Qt::ControlModifier, "caret|30|over"},
        {Qt::Key_PageUp, Qt::NoModifier, "caret|4|the quick "},
        {Qt::Key_PageDown, Qt::NoModifier, "caret|30|over"},
        {Qt::Key_Left, Qt::NoModifier, "caret|29|over"},
        {Qt::Key_Right, Qt::NoModifier, "caret|30|over"},
        {Qt::Key_Left, Qt::ControlModifier, "caret|26|over"},  // by words
        {Qt::Key_Left, Qt::ControlModifier, "caret|25|jumps\n"},
        {Qt::Key_Left, Qt::ControlModifier, "caret|20|jumps\n"},
        {Qt::Key_Left, Qt::ControlModifier, "caret|16|brown fox "},
        {Qt::Key_Right, Qt::ControlModifier, "caret|20|jumps\n"},
        {Qt::Key_Right, Qt::ControlModifier, "caret|25|jumps\n"},
        {Qt::Key_Right, Qt::ControlModifier, "caret|26|over"},
    };
    widgets::RecordAccessibleEvents(true);
    std::vector<std::string> told, expected;
    for (const Step& step : steps) {
        QKeyEvent key(QEvent::KeyPress, step.key, step.mods);
        QCoreApplication::sendEvent(log, &key);
        for (const std::string& event : widgets::TakeAccessibleEvents())
            told.push_back(event);
        expected.push_back(step.told);
    }
    widgets::RecordAccessibleEvents(false);
    EXPECT_EQ(told, expected);

    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(log)->textInterface();
    ASSERT_NE(text, nullptr);
    int start = 0, end = 0;
    EXPECT_EQ(text->textAtOffset(12, QAccessible::WordBoundary, &start, &end), "brown");
    EXPECT_EQ(text->textBeforeOffset(12, QAccessible::LineBoundary, &start, &end), "the quick ");
    EXPECT_EQ(text->textAfterOffset(12, QAccessible::LineBoundary, &start, &end), "jumps\n");
    EXPECT_EQ(text->textAfterOffset(27, QAccessible::LineBoundary, &start, &end), "")
        << "no row after the last";
    // What flat review finds on screen: each character where it is shown.
    for (const int offset : {0, 12, 22, 28}) {
        const QRect cell = text->characterRect(offset);
        EXPECT_EQ(text->offsetAtPoint(cell.center()), offset) << offset;
    }
    EXPECT_EQ(text->characterRect(10).top() - text->characterRect(0).top(),
              QFontMetrics(log->font()).lineSpacing())
        << "the second row is shown under the first";
}

// The reader's text follows appends and the roll shown at the end replaced in place, each told where it
// went, without gathering the whole log again.
TEST_F(WidgetsTest, TheReadersTextFollowsEditsAtTheEnd) {
    auto* log = new LogView(&window);
    log->SetText("Welcome to Caf\xc3\xa9 Noir\r\nBy what name are you known? ");
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(log)->textInterface();
    ASSERT_NE(text, nullptr);
    ASSERT_GT(text->characterCount(), 0);  // gathered once
    widgets::RecordAccessibleEvents(true);
    struct Edit {
        bool fromLastLine;  // replace the last line, else append
        const char* text;
    };
    const Edit edits[] = {
        {false, "Tester\r\n"},
        {false, "Str: 3 Int: 3\r\nKeep? "},
        {true, "Str: 18 Int: 17 \xe6\x97\xa5\r\nKeep? "},
        {true, "Keep? "},
        {false, "y\r\n\xc3\x85rhus awaits.\r\n"},
    };
    for (const Edit& edit : edits) {
        const long long from = edit.fromLastLine ? log->LineStart(log->LineCount() - 1) : log->Length();
        log->SetSelection(from, log->Length());
        log->ReplaceSelection(edit.text);
        QString expected = QString::fromStdString(log->Text());
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_EQ(text->text(0, text->characterCount()), expected) << edit.text;
    }
    widgets::RecordAccessibleEvents(false);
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
        painter.setFont(value->font());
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
    QFont bold = value->font();
    bold.setBold(true);  // as the window shows its values
    for (const QFont& font : {value->font(), bold}) {
        value->setFont(font);
        for (const Case& c :
             {Case{"a stat", "17", true}, Case{"another", "5", true}, Case{"shown again", "17", true},
              Case{"a count", "1234567890", true}, Case{"a number wider than the label", "4294967295", true},
              Case{"wider than the label", "4294967295 rolls and more", true},
              Case{"two lines", "one\ntwo", true}, Case{"nothing", "", true},
              Case{"disabled", "12", false}}) {
            value->setEnabled(c.enabled);
            value->SetText(c.text);
            EXPECT_EQ(painted(), expected(c.text)) << c.name << (font.bold() ? ", bold" : "");
        }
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
