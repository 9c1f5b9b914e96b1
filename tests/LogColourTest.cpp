// The log as a terminal: the colours and intensity that escape sequences in the server's text set,
// every other sequence dropped, and UTF-8 shown as characters in a fixed-pitch face while the bytes,
// and so the positions, stay as they came.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "tests/DialogFixture.h"
#include "tests/text/StyledText.h"
#include "text/LogModel.h"
#include "text/Tokenizer.h"
#include "ui/widgets/LogView.h"

namespace {

using From = CQuenlithDlg::OutputFrom;
using text::TextStyle;

// Style with both colours set and every other field at TextStyle's defaults, for pieces that need
// a background.
TextStyle FgBg(std::uint32_t fg, std::uint32_t bg) {
    TextStyle s;
    s.foreground = fg;
    s.background = bg;
    return s;
}
// Style with only bold set, colours left at their defaults.
TextStyle Bold() {
    TextStyle s;
    s.bold = true;
    return s;
}

// The runs of every line in order, empty lines left out.
std::vector<StyledText> PiecesOf(const text::LogModel& model) {
    std::vector<StyledText> pieces;
    for (int line = 0; line < model.LineCount(); ++line) {
        const std::string& text = model.LineText(line);
        for (size_t i = 0, n = model.RunCount(line); i < n; ++i) {
            const text::Run run = model.RunAt(line, i);
            // A run lasts until the next run's column, and the last run until the line's end; for
            // runs at columns 0 and 3 on a 9-byte line, the pieces are bytes 0 to 2 and 3 to 8.
            const size_t end = i + 1 < n ? model.RunAt(line, i + 1).column : text.size();
            // A run that starts where the next one does adds no piece, so a style set and replaced
            // with no text between leaves nothing in the expected tables.
            if (end > run.column)
                pieces.push_back({text.substr(run.column, end - run.column), run.style.Unpacked()});
        }
    }
    return pieces;
}

// One call to AppendOutput: the bytes and who they come from, the server unless said otherwise.
struct Append {
    std::string text;
    From from = From::kServer;
};

Append Program(std::string text) {
    return {std::move(text), From::kProgram};
}

// One table row: the appends made in order, the log's plain text afterwards with CR LF line ends,
// and the styled pieces PiecesOf must find.
struct ColourCase {
    const char* name;
    std::vector<Append> appends;
    std::string shown;
    std::vector<StyledText> pieces;
};

// Prints only the case's name, so gtest names a failing row instead of dumping its fields.
std::ostream& operator<<(std::ostream& os, const ColourCase& c) {
    return os << c.name;
}

class LogColourTest : public DialogTest, public ::testing::WithParamInterface<ColourCase> {};

// Builds ESC [ with 9,999 parameters of 1 and a final 31, 10,000 in all, then the letter x; the
// table expects x bold but not red, so that final parameter must not apply.
std::string TenThousandParameters() {
    std::string s = "\x1b[";
    for (int i = 0; i < 9'999; ++i)
        s += "1;";
    return s + "31mx";
}

// A title whose end never comes: what passes the limit is text again.
const std::string kUnendingTitle = "0;" + std::string(600, 't');

constexpr std::uint32_t kRed = 0xCD0000, kBrightRed = 0xFF0000, kGreen = 0x00CD00, kBlue = 0x0000EE,
                        kBrightBlue = 0x5C5CFF;

}  // namespace

// Feeds each append through AppendOutput in order, then checks both the text Log() reads and the
// runs in the view's model.
TEST_P(LogColourTest, ShowsThePlainTextInTheStylesSet) {
    const ColourCase& c = GetParam();
    Open();
    for (const Append& a : c.appends)
        dlg->AppendOutput(a.text, a.from);
    EXPECT_EQ(Log(), c.shown);
    EXPECT_EQ(PiecesOf(dlg->m_editOutput->Model()), c.pieces);
}

// Where a case drops a sequence, its expected pieces hold only the visible text; in the unending
// title case the first kMaxString + 1 characters after ESC ] are swallowed and only the rest shows
// as text.
INSTANTIATE_TEST_SUITE_P(
    Table, LogColourTest,
    ::testing::Values(
        ColourCase{"basic foreground then reset",
                   {{"\x1b[31mred\x1b[0m plain"}},
                   "red plain",
                   {{"red", Fg(kRed)}, {" plain", {}}}},
        ColourCase{"bright forms and defaults",
                   {{"\x1b[91ma\x1b[101mb\x1b[39mc\x1b[49md"}},
                   "abcd",
                   {{"a", Fg(kBrightRed)},
                    {"b", FgBg(kBrightRed, kBrightRed)},
                    {"c", FgBg(TextStyle::kDefaultColour, kBrightRed)},
                    {"d", {}}}},
        ColourCase{"background colours",
                   {{"\x1b[42mx\x1b[37;44my"}},
                   "xy",
                   {{"x", FgBg(TextStyle::kDefaultColour, kGreen)}, {"y", FgBg(0xE5E5E5, kBlue)}}},
        ColourCase{"bold brightens a basic colour only",
                   {{"\x1b[1;34mA\x1b[22mB\x1b[1;38;5;4mC\x1b[0;1mD"}},
                   "ABCD",
                   {{"A", Fg(kBrightBlue, true)}, {"B", Fg(kBlue)}, {"C", Fg(kBlue, true)}, {"D", Bold()}}},
        ColourCase{"reset forms",
                   {{"\x1b[1;31ma\x1b[mb\x1b[33mc\x1b[;1md\x1b[1;mE"}},
                   "abcdE",
                   {{"a", Fg(kBrightRed, true)}, {"b", {}}, {"c", Fg(0xCDCD00)}, {"d", Bold()}, {"E", {}}}},
        ColourCase{"256 colours: system, cube and grey",
                   {{"\x1b[38;5;196ma\x1b[38;5;110mb\x1b[48;5;244mc\x1b[38;5;9md\x1b[38;5;16;48;5;231me"}},
                   "abcde",
                   {{"a", Fg(0xFF0000)},
                    {"b", Fg(0x87AFD7)},
                    {"c", FgBg(0x87AFD7, 0x808080)},
                    {"d", FgBg(0xFF0000, 0x808080)},
                    {"e", FgBg(0x000000, 0xFFFFFF)}}},
        ColourCase{"24-bit colours",
                   {{"\x1b[38;2;255;128;0ma\x1b[48;2;1;2;3mb"}},
                   "ab",
                   {{"a", Fg(0xFF8000)}, {"b", FgBg(0xFF8000, 0x010203)}}},
        ColourCase{"colon forms, and values joined to an unknown one",
                   {{"\x1b[38:2::10:20:30ma\x1b[38:5:208mb\x1b[4:3mc"}},
                   "abc",
                   {{"a", Fg(0x0A141E)}, {"bc", Fg(0xFF8700)}}},
        ColourCase{"unknown and broken parameters are ignored",
                   {{"\x1b[5;31;7;3mx\x1b[38;5;300my\x1b[38;2;1;2mz"}},
                   "xyz",
                   {{"xyz", Fg(kRed)}}},
        ColourCase{"numbers past 2^32 are no colour",
                   {{"\x1b[4294967297ma\x1b[31;99999999999999999999mb\x1b[38;5;4294967296mc"}},
                   "abc",
                   {{"a", {}}, {"bc", Fg(kRed)}}},
        ColourCase{"ten thousand parameters",
                   {{TenThousandParameters() + "\x1b[0my"}},
                   "xy",
                   {{"x", Bold()}, {"y", {}}}},
        ColourCase{"cursor moves, erases and private modes dropped",
                   {{"a\x1b[2J\x1b[H\x1b[10;5Hb\x1b[Kc\x1b[?25l\x1b[>4;2md"}},
                   "abcd",
                   {{"abcd", {}}}},
        ColourCase{"titles and links dropped",
                   {{"\x1b]0;The realm\x07"
                     "a\x1b]2;t\x1b\\b\x1b]8;;http://x\x1b\\c"}},
                   "abc",
                   {{"abc", {}}}},
        ColourCase{"other escapes dropped",
                   {{"\x1b(Ba\x1b=b\x1b"
                     "7c\x1b#8d\x1bPq#0\x1b\\e"}},
                   "abcde",
                   {{"abcde", {}}}},
        ColourCase{"a title that never ends gives way",
                   {{"\x1b]" + kUnendingTitle + "after"}},
                   kUnendingTitle.substr(text::Tokenizer::kMaxString + 1) + "after",
                   {{kUnendingTitle.substr(text::Tokenizer::kMaxString + 1) + "after", {}}}},
        ColourCase{"an escape cut across two appends",
                   {{"Str: \x1b[3"}, {"1mred\x1b[0m"}},
                   "Str: red",
                   {{"Str: ", {}}, {"red", Fg(kRed)}}},
        ColourCase{"cut right after the ESC", {{"a\x1b"}, {"[1mb"}}, "ab", {{"a", {}}, {"b", Bold()}}},
        ColourCase{"a title cut across two appends",
                   {{"a\x1b]0;ti"},
                    {"tle\x07"
                     "b"}},
                   "ab",
                   {{"ab", {}}}},
        ColourCase{"a lone ESC before the line end", {{"a\x1b\nb"}}, "a\r\nb", {{"a", {}}, {"b", {}}}},
        ColourCase{"a lone ESC at the end, the line end next",
                   {{"a\x1b"}, {"\nb"}},
                   "a\r\nb",
                   {{"a", {}}, {"b", {}}}},
        ColourCase{"ESC ESC", {{"a\x1b\x1b[31mb"}}, "ab", {{"a", {}}, {"b", Fg(kRed)}}},
        ColourCase{
            "a line end inside a sequence ends it", {{"a\x1b[31\nb"}}, "a\r\nb", {{"a", {}}, {"b", {}}}},
        ColourCase{"a title whose end is lost ends with its line",
                   {{"a\x1b]0;lost\nb\x1b[31mc"}},
                   "a\r\nbc",
                   {{"a", {}}, {"b", {}}, {"c", Fg(kRed)}}},
        ColourCase{"a colour holds on the next lines until reset",
                   {{"\x1b[32mone\n"}, {"two\n"}, {"\x1b[0mthree"}},
                   "one\r\ntwo\r\nthree",
                   {{"one", Fg(kGreen)}, {"two", Fg(kGreen)}, {"three", {}}}},
        ColourCase{"the program's texts in the box's style, the server's colour after them",
                   {{"\x1b[31mred "},
                    Program("Server disconnected"),
                    {"still red"},
                    Program("Socket disconnected\r\n")},
                   "red \r\nServer disconnected\r\nstill red\r\nSocket disconnected\r\n",
                   {{"red ", Fg(kRed)},
                    {"Server disconnected", {}},
                    {"still red", Fg(kRed)},
                    {"Socket disconnected", {}}}},
        ColourCase{"a sequence cut off waits out the program's text",
                   {{"a\x1b[3"}, Program("Server disconnected"), {"1mb"}},
                   "a\r\nServer disconnected\r\nb",
                   {{"a", {}}, {"Server disconnected", {}}, {"b", Fg(kRed)}}},
        ColourCase{"escapes in a line the user sends are dropped, its style its own",
                   {{"\x1b[31m"}, {"say \x1b[1mhi\r\n", From::kTyped}, {"x"}},
                   "say hi\r\nx",
                   {{"say ", {}}, {"hi", Bold()}, {"x", Fg(kRed)}}}),
    [](const ::testing::TestParamInfo<ColourCase>& info) {
        // Case names hold spaces, commas and colons, which gtest does not allow in test names, so
        // each character that is not a letter or digit becomes an underscore; the cast keeps
        // isalnum defined for bytes above 127.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(DialogTest, LogUsesAFixedPitchFaceOfTheDialogsSize) {
    Open();
    const QFont font = dlg->m_editOutput->font();
    EXPECT_EQ(QFontInfo(font).family(), "Liberation Mono");
    EXPECT_TRUE(QFontInfo(font).fixedPitch());
    EXPECT_EQ(font.pointSize(), dlg.get()->font().pointSize());
    QFont bold = font;
    bold.setBold(true);
    // Every glyph, plain or bold, Latin or accented, must advance exactly one cell, since click
    // positions are taken as multiples of CellWidth.
    for (const QFont& f : {font, bold})
        for (const QChar c : {QChar(u'i'), QChar(u'M'), QChar(0xC5)})
            EXPECT_EQ(QFontMetricsF(f).horizontalAdvance(c), dlg->m_editOutput->CellWidth())
                << "every glyph one cell wide, bold ones too";
    // A new face for the window and another control leaves the log's alone.
    QFont other(QStringLiteral("Liberation Sans"));
    // A larger face set on the window and on one stat box must not reach the log, which keeps its
    // own face.
    other.setPointSize(font.pointSize() + 2);
    dlg->setFont(other);
    dlg->m_editStat[7]->setFont(other);
    EXPECT_EQ(QFontInfo(dlg->m_editOutput->font()).family(), "Liberation Mono");
}

namespace {

// Rightmost column of light pixels in each line's band of the log's picture.
std::vector<int> RightEdges(QAbstractScrollArea& view, int lines) {
    // Runs pending events so the appended text is laid out and painted before the viewport is
    // grabbed.
    QCoreApplication::processEvents();
    const QImage image = view.viewport()->grab().toImage();
    // Each line is one line spacing tall, so line n's band covers rows n*height up to (n+1)*height
    // - 1.
    const int height = QFontMetrics(view.font()).lineSpacing();
    std::vector<int> edges;
    for (int line = 0; line < lines; ++line) {
        // -1 stands for a band with no light pixel at all.
        int right = -1;
        for (int y = line * height; y < (line + 1) * height; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) > 100)
                    right = std::max(right, x);
        edges.push_back(right);
    }
    return edges;
}

QString Copied(QAbstractScrollArea& view) {
    // Clearing first means a copy that does nothing returns an empty string, not what an earlier
    // copy left.
    QApplication::clipboard()->clear();
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(&view, &copy);
    return QApplication::clipboard()->text();
}

// Presses the left button `cells` cell widths into line `line`, halfway down that line; no release
// is sent, so the press alone must place the caret.
void ClickAt(LogView& view, double cells, int line) {
    const QPointF at(3 + cells * view.CellWidth(), (line + 0.5) * QFontMetrics(view.font()).lineSpacing());
    QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &press);
}

}  // namespace

TEST_F(DialogTest, UTF8IsOneCharacterOfSeveralPositions) {
    Open();
    LogView& box = *dlg->m_editOutput;
    QAbstractScrollArea& view = box;
    // Å in UTF-8, Å in Latin-1, plain A, two wide characters and two plain ones: each line ends in
    // its bar at the same cell.
    const std::string lines =
        "\xc3\x85rhus|\n\xc5rhus|\nArhus|\n\xe6\x97\xa5\xe6\x9c\xac"
        "a|\nabcde|";
    dlg->AppendOutput(lines.c_str(), From::kServer);
    EXPECT_EQ(Log(),
              "\xc3\x85rhus|\r\n\xc5rhus|\r\nArhus|\r\n\xe6\x97\xa5\xe6\x9c\xac"
              "a|\r\nabcde|")
        << "the bytes stay as they came";
    const long long starts[] = {0, 9, 17, 25, 35};
    const int lengths[] = {7, 6, 6, 8, 6};
    for (int line = 0; line < 5; ++line) {
        EXPECT_EQ(box.LineStart(line), starts[line]) << line;
        EXPECT_EQ(box.LineLength(box.LineAt(starts[line])), lengths[line]) << line;
    }
    const std::vector<int> edges = RightEdges(view, 5);
    for (int line = 1; line < 5; ++line)
        EXPECT_NEAR(edges[line], edges[0], 1) << "the columns line up, line " << line;

    // Clicks land between characters, never inside one.
    long long start = 0, end = 0;
    ClickAt(box, 0.8, 0);
    box.Selection(start, end);
    EXPECT_EQ(start, 2) << "after the two bytes of Å";
    ClickAt(box, 0.8, 3);
    box.Selection(start, end);
    EXPECT_EQ(start, 25) << "left half of the wide character: before it";
    ClickAt(box, 1.3, 3);
    box.Selection(start, end);
    EXPECT_EQ(start, 28) << "right half: after it";

    // Copy gives the characters: UTF-8 decoded, any other byte as Latin-1.
    box.SetSelection(0, -1);
    EXPECT_EQ(Copied(view), QString::fromUtf8("Århus|\nÅrhus|\nArhus|\n日本a|\nabcde|"));
    box.SetSelection(1, 12);  // from inside Å into the second line
    EXPECT_EQ(Copied(view), QString::fromUtf8("rhus|\nÅrh"));
}

TEST_F(DialogTest, CopyGivesThePlainText) {
    Open();
    // The colour and bold sequences and the erase-line sequence before the line end leave no text,
    // so the copy holds only the printable characters and the line end.
    dlg->AppendOutput("\x1b[1;33mKeep these stats? \x1b[0m(y/n) \x1b[2K\n", From::kServer);
    QAbstractScrollArea& view = *dlg->m_editOutput;
    dlg->m_editOutput->SetSelection(0, -1);
    EXPECT_EQ(Copied(view), QStringLiteral("Keep these stats? (y/n) \n"));
}
