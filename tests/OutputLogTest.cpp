// The output log: each line end one line break, the program's messages on lines of their own, text
// appended at the end.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "tests/DialogFixture.h"
#include "tests/support/SpinUntil.h"
#include "text/LogModel.h"
#include "text/PlainText.h"
#include "ui/widgets/LogView.h"

namespace {

using From = CQuenlithDlg::OutputFrom;

// One text appended, the server's unless it says otherwise.
struct Piece {
    std::string text;
    From from = From::kServer;
};

struct AppendCase {
    const char* name;
    std::vector<Piece> texts;
    std::string shown;
};

void PrintTo(const AppendCase& c, std::ostream* out) {
    *out << c.name;
}

const AppendCase kAppends[] = {
    // Each of CR LF, LF CR, a lone CR and a lone LF ends one line; nothing else changes.
    {"CR_LF_is_one_line_end", {{"Welcome\r\n"}, {"next"}}, "Welcome\r\nnext"},
    {"LF_CR_is_one_line_end", {{"Welcome\n\r"}, {"next"}}, "Welcome\r\nnext"},
    {"lone_CR", {{"a\rb"}}, "a\r\nb"},
    {"lone_LF", {{"a\nb"}}, "a\r\nb"},
    {"CR_LF_twice_is_an_empty_line", {{"a\r\n\r\nb"}}, "a\r\n\r\nb"},
    {"LF_LF_is_an_empty_line", {{"a\n\nb"}}, "a\r\n\r\nb"},
    {"CR_CR_LF_is_two", {{"a\r\r\nb"}}, "a\r\n\r\nb"},
    {"LF_CR_LF_is_two", {{"a\n\r\nb"}}, "a\r\n\r\nb"},
    {"LF_LF_CR_CR_is_three", {{"a\n\n\r\rb"}}, "a\r\n\r\n\r\nb"},
    {"many_CR_LF_lines", {{"one\r\ntwo\r\nthree\r\n"}, {"four\r\n"}}, "one\r\ntwo\r\nthree\r\nfour\r\n"},
    // A line end the link read in two pieces is still one.
    {"CR_then_LF_in_the_next_text", {{"a\r"}, {"\nb"}}, "a\r\nb"},
    {"LF_then_CR_in_the_next_text", {{"a\n"}, {"\rb"}}, "a\r\nb"},
    {"CR_then_a_lone_LF", {{"a\r"}, {"\n"}, {"b"}}, "a\r\nb"},
    {"CR_then_nothing_then_LF", {{"a\r"}, {""}, {"\nb"}}, "a\r\nb"},
    {"CR_then_CR_in_the_next_text_is_two", {{"a\r"}, {"\rb"}}, "a\r\n\r\nb"},
    {"CR_LF_then_LF_is_two", {{"a\r\n"}, {"\nb"}}, "a\r\n\r\nb"},
    {"the_word_CRLF_stays", {{"say CRLF now\r\n"}}, "say CRLF now\r\n"},
    {"crlf_in_lower_case_stays", {{"say crlf"}}, "say crlf"},
    {"empty_text_appends_nothing", {{"abc"}, {""}}, "abc"},
    // The program's own messages stand on lines of their own; a line the player sends follows its prompt.
    {"a_message_ends_its_line",
     {{"Successfully connected\r\n", From::kProgram}},
     "Successfully connected\r\n"},
    {"a_message_after_a_partial_server_line",
     {{"Press RETURN or hit ENTER."}, {"Successfully connected\r\n", From::kProgram}},
     "Press RETURN or hit ENTER.\r\nSuccessfully connected\r\n"},
    {"messages_without_line_ends_after_a_prompt",
     {{"By what name are you known? "},
      {"Server disconnected", From::kProgram},
      {"Socket disconnected\r\n", From::kProgram}},
     "By what name are you known? \r\nServer disconnected\r\nSocket disconnected\r\n"},
    {"a_message_after_a_whole_line_adds_no_line",
     {{"Bye.\r\n"}, {"Disconnected\r\n", From::kProgram}},
     "Bye.\r\nDisconnected\r\n"},
    {"a_message_after_a_lone_CR", {{"Bye.\r"}, {"Disconnected", From::kProgram}}, "Bye.\r\nDisconnected\r\n"},
    {"a_remark_after_a_prompt",
     {{"Keep these stats? "}, {"[Quenlith] A remark.\r\n", From::kRemark}},
     "Keep these stats? \r\n[Quenlith] A remark.\r\n"},
    {"a_typed_line_follows_its_prompt",
     {{"By what name are you known? "}, {"Tester\r\n", From::kTyped}, {"Welcome, Tester.\r\n"}},
     "By what name are you known? Tester\r\nWelcome, Tester.\r\n"},
    {"zero_bytes_dropped_and_the_text_after_kept",
     {{std::string("Hello\0 world after a NUL\r\nNext line\r\n", 37)}},
     "Hello world after a NUL\r\nNext line\r\n"},
    {"zero_byte_before_a_colour_code", {{std::string("a\0\x1b[31mb\0", 9)}}, "ab"},
    {"bytes_of_8_bits_kept_escape_sequences_taken_out", {{"\x1b[1m\xe9t\xe9\x1b[0m"}}, "\xe9t\xe9"},
    {"invisible_controls_taken_out",
     {{"a\ab\bc\vd\fe\x0e"
       "f\x7fg\x01\x1f"}},
     "abcdefg"},
    {"tab_kept", {{"a\tb\n"}}, "a\tb\r\n"},
    {"form_feed_line_of_a_server", {{"\f\r\n"}, {"Menu\r\n"}}, "\r\nMenu\r\n"},
    {"controls_inside_colour_codes", {{"\x1b[31mred\a\b\x1b[0m!"}}, "red!"},
    {"escape_that_begins_no_sequence", {{"a\x1b\x1b[0mb"}}, "ab"},
    {"controls_of_the_8_bit_range_taken_out",
     {{"a\x85"
       "b\x9b"
       "1mc\x9d"
       "0;title\x07"
       "d\x80\n"}},
     "abcd\r\n"},
};

class AppendTest : public DialogTest, public ::testing::WithParamInterface<AppendCase> {};

}  // namespace

// What the log shows, line by line, and what Copy gives of all of it (each line break one LF).
TEST_P(AppendTest, EndsEachLineOnceAndChangesNothingElse) {
    const AppendCase& c = GetParam();
    Open();
    for (const Piece& t : c.texts)
        dlg->AppendOutput(t.text, t.from);
    EXPECT_EQ(Log(), c.shown);
    LogView& log = *dlg->m_editOutput;
    int breaks = 0;
    for (size_t at = 0; (at = c.shown.find("\r\n", at)) != std::string::npos; at += 2)
        ++breaks;
    EXPECT_EQ(log.LineCount(), breaks + 1);

    log.SetSelection(0, log.Length());
    QApplication::clipboard()->clear();
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(&log, &copy);
    std::string copied;
    for (size_t at = 0; at < c.shown.size(); ++at)
        if (c.shown.compare(at, 2, "\r\n") == 0)
            copied += '\n', ++at;
        else
            copied += c.shown[at];
    EXPECT_EQ(QApplication::clipboard()->text().toLatin1().toStdString(), copied);
}

INSTANTIATE_TEST_SUITE_P(Texts, AppendTest, ::testing::ValuesIn(kAppends),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, AppendGoesToTheEndAndShowsIt) {
    Open();
    for (int i = 0; i < 200; ++i)
        dlg->AppendOutput("line " + std::to_string(i) + "\n", CQuenlithDlg::OutputFrom::kServer);
    // The user clicks on a line in view; the next text still goes to the end.
    QCoreApplication::processEvents();
    const long long clicked = dlg->m_editOutput->LineStart(195);
    dlg->m_editOutput->SetSelection(clicked, clicked);
    dlg->m_editOutput->ShowCaret();
    dlg->AppendOutput("last", CQuenlithDlg::OutputFrom::kServer);
    const std::string log = Log();
    EXPECT_EQ(log.substr(log.size() - 14), "line 199\r\nlast");
    // The scroll bars follow the text once the event loop runs.
    QCoreApplication::processEvents();
    QAbstractScrollArea* view = dlg->m_editOutput;
    EXPECT_GT(view->verticalScrollBar()->maximum(), 150);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum())
        << "the end is in view";
}

TEST_F(DialogTest, ACaretWalkingTheFocusedLogStaysOnItsLine) {
    Open();
    for (int i = 0; i < 20; ++i)
        dlg->AppendOutput("line " + std::to_string(i) + "\n", CQuenlithDlg::OutputFrom::kServer);
    LogView& log = *dlg->m_editOutput;
    log.setFocus();
    ASSERT_TRUE(log.hasFocus());
    // A screen reader's user arrows up to line 18 to read it while the server goes on.
    const long long caret = log.LineStart(18) + 3;
    log.SetSelection(caret, caret);
    dlg->AppendOutput("line 20\n", CQuenlithDlg::OutputFrom::kServer);
    long long start = 0, end = 0;
    log.Selection(start, end);
    EXPECT_EQ(start, caret);
    EXPECT_EQ(end, caret);
    // Back at the end, the caret follows the text again.
    log.SetSelection(log.Length(), log.Length());
    dlg->AppendOutput("line 21\n", CQuenlithDlg::OutputFrom::kServer);
    log.Selection(start, end);
    EXPECT_EQ(end, log.Length());
}

namespace {

// A player reading the log while rolls come in: scrolled up, holding a selection, or at the end.
struct ReadingCase {
    const char* name;
    bool scrolledUp;  // to the marked line 20
    bool selects;     // the marked line 20
    bool nearlyFull;  // the log is near its capacity, so that the next text drops lines from the top
    bool follows;     // the view goes on to the new end
};

void PrintTo(const ReadingCase& c, std::ostream* out) {
    *out << c.name;
}

const ReadingCase kReading[] = {
    {"at_the_end_the_view_follows", false, false, false, true},
    {"scrolled_up_the_view_holds", true, false, false, false},
    {"a_selection_holds_view_and_selection", false, true, false, false},
    {"scrolled_up_through_the_capacity_trim", true, false, true, false},
    {"a_selection_through_the_capacity_trim", true, true, true, false},
};

class ReadingTest : public DialogTest, public ::testing::WithParamInterface<ReadingCase> {
protected:
    QScrollBar* Bar() const { return dlg->m_editOutput->verticalScrollBar(); }
    // The log's scroll bar is up to date with its rows as soon as text is added.
    void Sync() {
        const long long rows = dlg->m_editOutput->Model().RowCount();
        ASSERT_EQ(Bar()->maximum(), std::max<long long>(0, rows - Bar()->pageStep()));
    }
    // The line shown at the top of the log, and the row a line starts on.
    int TopLine() const { return dlg->m_editOutput->Model().LineOfRow(Bar()->value()); }
    int RowOf(int line) const { return static_cast<int>(dlg->m_editOutput->Model().FirstRow(line)); }
    // The text of `line` of the log.
    std::string Line(int line) const {
        const long long start = dlg->m_editOutput->LineStart(line);
        return Log().substr(size_t(start), size_t(dlg->m_editOutput->LineLength(line)));
    }
    int LineOf(const std::string& text) const {
        for (int i = dlg->m_editOutput->LineCount() - 1; i >= 0; --i)
            if (Line(i) == text)
                return i;
        return -1;
    }
    std::string Copied() {
        QApplication::clipboard()->clear();
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        QApplication::sendEvent(dlg->m_editOutput, &copy);
        return QApplication::clipboard()->text().toStdString();
    }
};

std::string Filler(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += std::string(100, 'x') + "\n";
    return text;
}

}  // namespace

TEST_P(ReadingTest, NewTextHoldsTheViewForAPlayerWhoReads) {
    const ReadingCase& c = GetParam();
    Open();
    // Close to the capacity, with 102 characters a line, or a few lines only.
    dlg->AppendOutput(Filler(c.nearlyFull ? static_cast<int>(text::kCapacity / 102) - 60 : 10).c_str(),
                      CQuenlithDlg::OutputFrom::kServer);
    for (int i = 0; i < 40; ++i)
        dlg->AppendOutput(("line " + std::to_string(i) + "\n").c_str(), CQuenlithDlg::OutputFrom::kServer);
    Sync();
    ASSERT_EQ(Bar()->value(), Bar()->maximum());
    const int marked = LineOf("line 20");
    if (c.scrolledUp)
        Bar()->setValue(RowOf(marked));
    if (c.selects)
        dlg->m_editOutput->SetSelection(dlg->m_editOutput->LineStart(marked),
                                        dlg->m_editOutput->LineStart(marked) + 7);
    const int topBefore = Bar()->value();
    const std::string shownBefore = Line(TopLine());

    // Four rolls a second for a while, and the log's trim when it is full.
    dlg->AppendOutput(Filler(c.nearlyFull ? 200 : 20).c_str(), CQuenlithDlg::OutputFrom::kServer);
    for (int i = 0; i < 8; ++i) {
        dlg->AppendOutput("Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\n", CQuenlithDlg::OutputFrom::kServer);
        Sync();
    }
    ASSERT_EQ(Line(dlg->m_editOutput->LineCount() - 2), "Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3")
        << "the text goes to the end";
    if (c.nearlyFull) {
        ASSERT_LT(LineOf("line 20"), marked) << "lines were dropped from the top";
    }

    if (c.follows) {
        EXPECT_EQ(Bar()->value(), Bar()->maximum());
        EXPECT_GT(Bar()->value(), topBefore);
    } else {
        EXPECT_LT(Bar()->value(), Bar()->maximum());
        EXPECT_EQ(Line(TopLine()), shownBefore) << "the same text is in view";
    }
    if (c.selects) {
        long long start = 0, end = 0;
        dlg->m_editOutput->Selection(start, end);
        EXPECT_EQ(Log().substr(size_t(start), size_t(end - start)), "line 20");
        EXPECT_EQ(Copied(), "line 20");
        return;
    }
    // Back at the end, the view follows again.
    const int endBefore = Bar()->maximum();
    Bar()->setValue(endBefore);
    dlg->AppendOutput(Filler(20).c_str(), CQuenlithDlg::OutputFrom::kServer);
    Sync();
    EXPECT_GT(Bar()->maximum(), endBefore);
    EXPECT_EQ(Bar()->value(), Bar()->maximum());
}

INSTANTIATE_TEST_SUITE_P(Reading, ReadingTest, ::testing::ValuesIn(kReading),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, LongSessionKeepsTheLogBounded) {
    Open();
    const std::string line(99, 'x');
    const int lines = static_cast<int>(text::kCapacity / 50);  // twice the capacity
    for (int i = 0; i < lines; ++i)
        dlg->AppendOutput(line + std::to_string(i % 10) + "\n", CQuenlithDlg::OutputFrom::kServer);
    const std::string log = Log();
    EXPECT_LE(log.size(), static_cast<size_t>(text::kCapacity) * 102 / 100);
    EXPECT_GE(log.size(), static_cast<size_t>(text::kCapacity) / 2);
    EXPECT_EQ(log.substr(log.size() - 102), line + std::to_string((lines - 1) % 10) + "\r\n")
        << "the newest text is kept";
    EXPECT_EQ(log.substr(0, 99), line) << "trimming drops whole lines";
}

TEST_F(DialogTest, AGrowingLineStaysCheapAndBounded) {
    Open();
    // A keep-prompt without a line end, once per roll: one line that grows for the whole session.
    const std::string prompt = "Keep these stats? (y/n) ";
    const int rolls = static_cast<int>(text::kCapacity / prompt.size()) + 1000;
    for (int i = 0; i < rolls; ++i)
        dlg->AppendOutput(prompt.c_str(), CQuenlithDlg::OutputFrom::kServer);
    const std::string log = Log();
    EXPECT_EQ(dlg->m_editOutput->LineCount(), 1);
    EXPECT_LE(log.size(), static_cast<size_t>(text::kCapacity));
    EXPECT_EQ(log.substr(log.size() - prompt.size()), prompt);
    dlg->AppendOutput("\nStr: 3\n", CQuenlithDlg::OutputFrom::kServer);
    EXPECT_EQ(dlg->m_editOutput->LineCount(), 3);
    EXPECT_EQ(Log().substr(Log().size() - 10), "\r\nStr: 3\r\n");
}

TEST_F(DialogTest, LogPositionsCountLineBreaksAsTwo) {
    Open();
    dlg->AppendOutput("ab\ncde\nf", CQuenlithDlg::OutputFrom::kServer);
    LogView& log = *dlg->m_editOutput;
    EXPECT_EQ(log.LineCount(), 3);
    const long long starts[] = {0, 4, 9};
    const int lengths[] = {2, 3, 1};
    for (int line = 0; line < 3; ++line) {
        EXPECT_EQ(log.LineStart(line), starts[line]) << line;
        EXPECT_EQ(log.LineLength(log.LineAt(starts[line])), lengths[line]) << line;
    }
    EXPECT_EQ(log.LineStart(3), -1);
    // Replacing a selection in the middle, across a line break.
    log.SetSelection(1, 6);
    log.ReplaceSelection("X\r\nY");
    EXPECT_EQ(Log(), "aX\r\nYe\r\nf");
    long long start = 0, end = 0;
    log.Selection(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 5);
}

namespace {

// Pixels of one line's band of the log's picture that `match` accepts, and the rightmost column
// holding one.
struct Ink {
    int count = 0;
    int right = -1;
};

template <class Match>
Ink InkOf(const QImage& image, int line, int lineHeight, Match match) {
    Ink ink;
    for (int y = line * lineHeight; y < std::min(image.height(), (line + 1) * lineHeight); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (match(image.pixelColor(x, y))) {
                ++ink.count;
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

bool Reddish(const QColor& c) {
    return c.red() > 150 && c.green() < 100 && c.blue() < 100;
}
bool Light(const QColor& c) {
    return c.red() > 150 && c.green() > 150 && c.blue() > 150;
}

constexpr std::uint32_t kBlue = text::TextStyle::Rgb(0, 0, 200);

}  // namespace

TEST_F(DialogTest, StyledRunsArePaintedInTheirColours) {
    Open();
    LogView& log = *dlg->m_editOutput;
    // Red, the same in bold, default on blue, and default: light text on the screen's black.
    const char* const lines[] = {"\x1b[38;2;220;0;0mMMMMMMMM\n", "\x1b[1mMMMMMMMM\n",
                                 "\x1b[0;48;2;0;0;200mMMMMMMMM\n", "\x1b[0mMMMMMMMM"};
    for (const char* line : lines)
        dlg->AppendOutput(line, CQuenlithDlg::OutputFrom::kServer);
    EXPECT_EQ(Log(), "MMMMMMMM\r\nMMMMMMMM\r\nMMMMMMMM\r\nMMMMMMMM") << "the text is plain";

    QCoreApplication::processEvents();
    QAbstractScrollArea* view = &log;
    const QFontMetricsF metrics(view->font());
    const int height = QFontMetrics(view->font()).lineSpacing();
    const QImage image = view->viewport()->grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::black)) << "a black screen";
    const Ink plainRed = InkOf(image, 0, height, Reddish);
    const Ink boldRed = InkOf(image, 1, height, Reddish);
    const auto blue = [](const QColor& c) { return c.rgb() == QColor(QRgb(kBlue)).rgb(); };
    const Ink blueFill = InkOf(image, 2, height, blue);
    EXPECT_GT(plainRed.count, 0);
    EXPECT_GT(boldRed.count, plainRed.count * 5 / 4) << "bold strokes are thicker";
    EXPECT_GE(boldRed.right, plainRed.right);
    EXPECT_EQ(InkOf(image, 1, height, Light).count, 0) << "bold red has no default text";
    const double runWidth = 8 * metrics.horizontalAdvance(QLatin1Char('M'));
    EXPECT_NEAR(blueFill.right, 3 + runWidth - 1, 1) << "filled behind the run, up to its end";
    EXPECT_GT(blueFill.count, height * runWidth / 4);
    EXPECT_GT(InkOf(image, 2, height, Light).count, 0) << "default text on the blue";
    EXPECT_GT(InkOf(image, 3, height, Light).count, 0);
    EXPECT_EQ(InkOf(image, 3, height, Reddish).count + InkOf(image, 3, height, blue).count, 0);

    // The selection is painted over the runs, and their text over it.
    log.SetSelection(log.LineStart(2), log.LineStart(2) + 8);
    log.ShowCaret();
    QCoreApplication::processEvents();
    const QImage selected = view->viewport()->grab().toImage();
    const QRgb highlight = view->palette().highlight().color().rgb();
    EXPECT_EQ(InkOf(selected, 2, height, blue).count, 0);
    EXPECT_GT(InkOf(selected, 2, height, [&](const QColor& c) { return c.rgb() == highlight; }).count,
              blueFill.count / 2);
    EXPECT_GT(InkOf(selected, 2, height, Light).count, 0);
    EXPECT_GT(InkOf(selected, 0, height, Reddish).count, 0) << "the other lines are as they were";
}

namespace {

// Counts every event the application delivers while it is installed.
class EventCount : public QObject {
public:
    EventCount() { qApp->installEventFilter(this); }
    ~EventCount() override { qApp->removeEventFilter(this); }
    long long count = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override {
        ++count;
        return false;
    }
};

struct FloodCase {
    const char* name;
    const char* text;
    const char* other;  // every second append, when set
};

std::ostream& operator<<(std::ostream& os, const FloodCase& c) {
    return os << c.name;
}

class LogFloodTest : public DialogTest, public ::testing::WithParamInterface<FloodCase> {};

}  // namespace

// A socket notification may drain thousands of lines before the event loop runs again: the log must not
// queue work for each of them.
TEST_P(LogFloodTest, AppendsQueueNoEventEach) {
    const FloodCase& c = GetParam();
    Open();
    QCoreApplication::processEvents();
    constexpr int kAppends = 100'000;
    EventCount events;
    for (int i = 0; i < kAppends; ++i)
        dlg->AppendOutput(c.other && i % 2 ? c.other : c.text, CQuenlithDlg::OutputFrom::kServer);
    QCoreApplication::processEvents();
    EXPECT_LT(events.count, 100) << "events delivered for " << kAppends << " appends";

    const std::string log = Log();
    EXPECT_LE(log.size(), static_cast<size_t>(text::kCapacity));
    std::string shown = text::PlainText(c.other && (kAppends - 1) % 2 ? c.other : c.text);
    if (shown.back() == '\n')
        shown.replace(shown.size() - 1, 1, "\r\n");
    EXPECT_EQ(log.substr(log.size() - shown.size()), shown);
    QAbstractScrollArea* view = dlg->m_editOutput;
    for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
        EXPECT_EQ(bar->value(), bar->maximum()) << "the end is in view";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogFloodTest,
    ::testing::Values(FloodCase{"lines", "Str: 18 Int: 17 Wis: 12 Dex: 9 Con: 14\n", nullptr},
                      FloodCase{"keep_prompt_without_line_end", "Keep? ", nullptr},
                      FloodCase{"lines_changing_colour", "Str: 18 Int: 17 Wis: 12 Dex: 9\n",
                                "\x1b[1;31mStr: \x1b[0m18 Int: 17 Wis: 12 Dex: 9\n"}),
    [](const ::testing::TestParamInfo<FloodCase>& info) { return info.param.name; });
