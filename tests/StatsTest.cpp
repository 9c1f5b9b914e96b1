// Making a parse string from the log, the hint for an unmatched stat line, and the roll statistics
// window, through the real window and loopback peers.
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "roll/ParseBuilder.h"
#include "tests/DialogFixture.h"
#include "tests/FiveLineRoll.h"
#include "tests/support/Connection.h"
#include "tests/support/DemoServer.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"
#include "ui/RollStatsDlg.h"
#include "ui/widgets/LogView.h"
#include "ui/widgets/Seams.h"

namespace {

// One server line naming six stats in full words, each followed by a number.
const std::string kLongLine = "Strength 14 Intelligence 12 Wisdom 10 Dexterity 9 Constitution 11 Charisma 8";
// Menu item texts as shown, with the mnemonic '&' included; a greyed item is reported with "
// (disabled)" after its text.
const char* const kUse = "&Use as parse string";
const char* const kKeep = "&Keep in settings.txt";
const char* const kAnswers = "A&nswers...";

// Reads the file in binary so that "\r\n" line ends survive the comparison; a missing file gives
// an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts overlapping occurrences too, because each search restarts one character after the last
// find: Count("aaa", "aa") is 2.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class ParseFromLogTest : public DialogTest {
protected:
    // The items of a menu another test opened are no part of this one's.
    void SetUp() override {
        DialogTest::SetUp();
        // Items left from a menu that an earlier test opened are thrown away.
        widgets::TakeContextMenuItems();
    }
    void TearDown() override {
        // Clears the chosen answer so that a menu opened later is not answered with this test's
        // choice.
        widgets::ChooseContextMenuItem(std::nullopt);
        widgets::TakeContextMenuItems();
        DialogTest::TearDown();
    }
    // Opens the log's context menu from the keyboard on line `line` and takes `choice`; returns the
    // menu's items as shown.
    std::vector<std::string> Menu(int line, const std::string& choice) {
        LogView& log = *dlg->m_editOutput;
        // An empty selection at the line's start puts the caret on that line, which is the line a
        // keyboard menu acts on.
        const long long start = log.LineStart(line);
        log.SetSelection(start, start);
        // The choice must be set before the event, because the menu is answered while it is open.
        widgets::ChooseContextMenuItem(choice);
        QWidget* view = &log;
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(view, &event);
        return widgets::TakeContextMenuItems();
    }
    // Whether the log, as painted now, shows `colour` anywhere.
    bool ShowsColour(const QColor& colour) {
        // Gives the event loop a turn so that pending paints reach the viewport before it is
        // grabbed.
        SpinUntil([] { return true; });
        QWidget* view = dlg->m_editOutput->viewport();
        // The colour must match exactly, pixel by pixel, and the first hit returns.
        const QImage image = view->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    }
    std::string Line(int line) {
        const long long start = dlg->m_editOutput->LineStart(line);
        // The line's text without its line end.
        return Log().substr(size_t(start), size_t(dlg->m_editOutput->LineLength(line)));
    }
    int LineOf(const std::string& text) {
        // Returns the first line whose text starts with `text`, or -1 when no line does.
        for (int i = 0; i < dlg->m_editOutput->LineCount(); ++i)
            if (Log().substr(size_t(dlg->m_editOutput->LineStart(i)), text.size()) == text)
                return i;
        return -1;
    }
};

}  // namespace

TEST_F(ParseFromLogTest, UsesAStatLineAndAnswersTheNextOne) {
    Open();
    Peer peer;
    ConnectTo(peer);
    // This line does not match the current parse string, so the roll waits unanswered until Use is
    // chosen.
    ASSERT_TRUE(peer.Write(kLongLine + "\r\n"));
    ASSERT_TRUE(SpinUntil([&] { return Log().find("Strength 14") != std::string::npos; })) << Log();

    // Copy is greyed because nothing is selected, and Keep is greyed until a parse string has been
    // used.
    const std::vector<std::string> items = Menu(LineOf("Strength 14"), kUse);
    EXPECT_EQ(items, (std::vector<std::string>{"&Copy (disabled)", "Select &All", kUse,
                                               std::string(kKeep) + " (disabled)", kAnswers}));
    // The parse string in the box must be the one BuildParseString makes from the same line.
    const std::string made = roll::BuildParseString(kLongLine);
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(Text(IDC_PARSE), made);
    EXPECT_EQ(dlg->m_comboParse->count(), 3) << "added to the list for this session";
    EXPECT_EQ(peer.Read(3), "n\r\n") << "the roll the server waits on is judged at once";
    EXPECT_EQ(Text(IDC_CUR_STR), "14");

    // A line in the same wording is now read as a roll and answered.
    ASSERT_TRUE(peer.Write("Strength 3 Intelligence 3 Wisdom 3 Dexterity 3 Constitution 3 Charisma 3\r\n"));
    EXPECT_EQ(peer.Read(3), "n\r\n") << "the next stat line is a roll";
    EXPECT_EQ(Text(IDC_CUR_STR), "3");
    // Index 3 is the Keep item, enabled now that a parse string was used; choosing it writes
    // settings.txt.
    EXPECT_EQ(Menu(0, kKeep).at(3), kKeep) << "Keep is offered after a use";
}

TEST_F(ParseFromLogTest, GreyedOnALineWithoutStats) {
    Open();
    // A server line with no number in it.
    dlg->AppendOutput("Welcome to the game\r\n", CQuenlithDlg::OutputFrom::kServer);
    const std::vector<std::string> items = Menu(0, kUse);
    EXPECT_EQ(items,
              (std::vector<std::string>{"&Copy (disabled)", "Select &All", std::string(kUse) + " (disabled)",
                                        std::string(kKeep) + " (disabled)", kAnswers}));
    EXPECT_EQ(Text(IDC_PARSE), "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth") << "unchanged";
}

TEST_F(ParseFromLogTest, MouseMenuIsForTheLineUnderIt) {
    Open();
    dlg->AppendOutput((kLongLine + "\r\nno stats here\r\n").c_str(), CQuenlithDlg::OutputFrom::kServer);
    // The point (10, 6) lies near the top of the viewport, on the first line, which is the stat
    // line.
    dlg->m_editOutput->SetSelection(0, 0);
    widgets::ChooseContextMenuItem(kUse);
    QWidget* view = dlg->m_editOutput->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 6), view->mapToGlobal(QPoint(10, 6)));
    QApplication::sendEvent(view, &event);
    EXPECT_EQ(widgets::TakeContextMenuItems().at(2), kUse);
    EXPECT_EQ(Text(IDC_PARSE), roll::BuildParseString(kLongLine));
}

// The roll's lines selected from the keyboard make a parse string over those lines; the roll the server
// waits on is judged with it at once, and the next one as it comes, its lines shown once.
TEST_F(ParseFromLogTest, UsesTheSelectedLinesOfARollAndJudgesItAtOnce) {
    Open();
    Peer peer;
    ConnectTo(peer);
    // The roll and its question arrive with no parse string matching them, and the question has no
    // line end.
    ASSERT_TRUE(
        peer.Write(Joined(kFiveLineRoll) + "  (Value(Potential))\r\nAre you happy with these attributes? "));
    ASSERT_TRUE(SpinUntil([&] { return Log().find("attributes? ") != std::string::npos; })) << Log();
    EXPECT_EQ(peer.TakeWaiting(), "") << "no parse string matched it";

    LogView& log = *dlg->m_editOutput;
    // The first roll line is found by the leading spaces before Strength.
    const int first = LineOf("            Strength");
    ASSERT_GE(first, 0) << Log();
    log.SetSelection(log.LineStart(first), log.LineStart(first));
    QWidget* view = &log;
    // Five lines down is the legend.
    for (int i = 0; i < 5; ++i) {
        // Shift+Down extends the selection one line at a time.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
        QApplication::sendEvent(view, &down);
    }
    long long start = 0, end = 0;
    log.Selection(start, end);
    // A selection that ends at the start of the sixth line covers five whole lines. The sixth
    // line, the legend, is left out, so only the roll's lines are used.
    ASSERT_EQ(log.LineAt(end), first + 5) << "the selection ends at the start of the legend";
    widgets::ChooseContextMenuItem(kUse);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view, &event);
    EXPECT_EQ(widgets::TakeContextMenuItems().at(2), kUse);

    const std::string made = Text(IDC_PARSE);
    EXPECT_EQ(made, roll::BuildParseString(Joined(kFiveLineRoll)));
    // Five lines are joined by four "\n" escapes, one for each line break.
    EXPECT_EQ(std::count(made.begin(), made.end(), '\\'), 4) << made;
    EXPECT_EQ(peer.Read(3), "n\r\n") << "the roll waiting is answered at once";
    // The roll that was waiting when Use was chosen is counted as one roll.
    EXPECT_EQ(dlg->m_nTotalRolls, 1u);
    EXPECT_EQ(Text(IDC_CUR_STR), "32");
    // IDC_CUR_STR + 4 is the fifth stat, Con, whose value in this roll is 22.
    EXPECT_EQ(Text(IDC_CUR_STR + 4), "22");

    ASSERT_TRUE(peer.Write(Joined(kFiveLineRoll) + kFiveLineQuestion));
    EXPECT_EQ(peer.Read(3), "n\r\n") << "and so is the next";
    EXPECT_EQ(dlg->m_nTotalRolls, 2u);
    ASSERT_TRUE(SpinUntil([&] { return Count(Log(), "attributes?") == 2; })) << Log();
    // Had the first roll's lines been shown again when judged, Strength (ST) would appear three
    // times.
    EXPECT_EQ(Count(Log(), "Strength (ST)"), 2u) << "each roll's lines shown once";
    EXPECT_EQ(peer.TakeWaiting(), "");
}

TEST_F(ParseFromLogTest, ARollAnsweredByHandIsNotJudgedAgain) {
    Open();
    Peer peer;
    ConnectTo(peer);
    // The roll is sent without the question, and the player answers it by hand.
    ASSERT_TRUE(peer.Write(Joined(kFiveLineRoll)));
    ASSERT_TRUE(SpinUntil([&] { return Log().find("Presence") != std::string::npos; })) << Log();
    SetText(IDC_SEND_TEXT, "n");
    Click(IDC_SEND);
    ASSERT_EQ(peer.Read(3), "n\r\n");
    LogView& log = *dlg->m_editOutput;
    const int first = LineOf("            Strength");
    // This selection ends at the end of the fifth line rather than at the start of the next, and
    // it covers the same five lines.
    log.SetSelection(log.LineStart(first), log.LineStart(first + 4) + log.LineLength(first + 4));
    widgets::ChooseContextMenuItem(kUse);
    QWidget* view = &log;
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view, &event);
    EXPECT_EQ(Text(IDC_PARSE), roll::BuildParseString(Joined(kFiveLineRoll)));
    // A turn of the event loop lets any answer the window would send go out before the peer is
    // checked.
    SpinUntil([] { return true; });
    EXPECT_EQ(peer.TakeWaiting(), "") << "the server has had its answer";
    // Nothing was counted, because the roll had already been answered.
    EXPECT_EQ(dlg->m_nTotalRolls, 0u);
}

// A right-click on a selected line is for every line the selection touches; a selection that ends at the
// start of a line leaves that line out.
TEST_F(ParseFromLogTest, MouseMenuOnASelectionIsForItsLines) {
    Open();
    // Lines here end in "\n\r". There are three lines, the third a stat line in another wording.
    dlg->AppendOutput("Str: 13 Int: 9\n\rWis: 12 Dex: 15 Con: 11\n\rStr 3 Int 4 Wis 5\n\r",
                      CQuenlithDlg::OutputFrom::kServer);
    LogView& log = *dlg->m_editOutput;
    log.SetSelection(3, log.LineStart(2));
    widgets::ChooseContextMenuItem(kUse);
    QWidget* view = log.viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 6), view->mapToGlobal(QPoint(10, 6)));
    QApplication::sendEvent(view, &event);
    EXPECT_EQ(widgets::TakeContextMenuItems().at(2), kUse);
    // Two lines give one "\n" escape, and the five stats are those found on the two lines.
    EXPECT_EQ(Text(IDC_PARSE), "Str: %str Int: %int\\nWis: %wis Dex: %dex Con: %con");
}

// Keep in settings.txt, by what the folder held.
struct KeepCase {
    const char* name;
    std::optional<std::string> before;
    std::string afterPrefix;  // the file after Keep, before the new parse string and its line end
    std::string lineEnd;
};

class KeepTest : public ParseFromLogTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepTest, AddsTheParseStringAsTheLastLine) {
    const KeepCase& c = GetParam();
    // Opens the window with settings.txt holding `before`, or with no settings.txt at all.
    Open(c.before);
    dlg->AppendOutput((kLongLine + "\r\n").c_str(), CQuenlithDlg::OutputFrom::kServer);
    // Keep is greyed until Use has been chosen, so Use comes first.
    Menu(0, kUse);
    Menu(0, kKeep);
    // For NoFinalLineEnd, "First %str" gets its missing "\n" before the new line; for
    // WindowsLineEnds, "\r\n" is used both there and after the new line.
    const std::string kept = c.afterPrefix + roll::BuildParseString(kLongLine) + c.lineEnd;
    EXPECT_EQ(ReadAll(Path("settings.txt")), kept);
    // After one Keep the item is greyed again until the next Use, and the file is not written a
    // second time.
    EXPECT_EQ(Menu(0, kKeep).at(3), std::string(kKeep) + " (disabled)") << "kept once per use";
    EXPECT_EQ(ReadAll(Path("settings.txt")), kept);
}

// The missing-file row expects the file to start with the default server and port 4449 before the
// new line.
INSTANTIATE_TEST_SUITE_P(
    Folders, KeepTest,
    ::testing::Values(
        KeepCase{"FileThere", "host.example\n23\nFirst %str\n", "host.example\n23\nFirst %str\n", "\n"},
        KeepCase{"NoFinalLineEnd", "host.example\n23\nFirst %str", "host.example\n23\nFirst %str\n", "\n"},
        KeepCase{"WindowsLineEnds", "host.example\r\n23\r\nFirst %str",
                 "host.example\r\n23\r\nFirst %str\r\n", "\r\n"},
        KeepCase{"FileMissing", std::nullopt, std::string(kDefaultServer) + "\n4449\n", "\n"}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.name); });

TEST_F(ParseFromLogTest, HintOncePerConnectionAndNotForMatchingLines) {
    Open();
    Peer peer;
    ConnectTo(peer);
    // A roll that matches the default parse string is answered and gives no hint.
    ASSERT_TRUE(peer.Write("Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n"));
    EXPECT_EQ(peer.Read(3), "n\r\n");
    // Two unmatched stat lines arrive, yet the hint is written only once for this connection.
    ASSERT_TRUE(
        peer.Write("You have 3 coins and 2 swords\r\n" + kLongLine + "\r\n" + kLongLine + "\r\nend\r\n"));
    ASSERT_TRUE(SpinUntil([&] { return Log().find("end") != std::string::npos; })) << Log();
    EXPECT_EQ(Count(Log(), "[Quenlith]"), 1u) << Log();
    EXPECT_LT(Log().find("Strength 14"), Log().find("[Quenlith]")) << "the hint follows the line";
    EXPECT_TRUE(ShowsColour(QColor(0xFF, 0xEC, 0xB3))) << "the hint's own background";
    // The hint says what to do first, and every line of it is in view across the log's width.
    const int hint = LineOf("[Quenlith]");
    // rfind at position 0 checks that the line starts with this text.
    EXPECT_EQ(Line(hint).rfind("[Quenlith] Right-click", 0), 0u) << Line(hint);
    const LogView& box = *dlg->m_editOutput;
    const int room = box.viewport()->width();
    // The hint's first two lines, measured in cells plus two cells of room, must each fit the
    // viewport's width so that neither is cut off at the side.
    for (int line = hint; line < hint + 2; ++line) {
        const text::LogModel& model = box.Model();
        EXPECT_LE(
            double(model.Cells(line, size_t(model.LineLength(line)))) * box.CellWidth() + 2 * box.CellWidth(),
            room)
            << Line(line);
    }

    // Reconnects through the Connect handler; an empty string means the connection succeeded.
    ASSERT_EQ(testsupport::ConnectToPeer(*dlg, peer, testsupport::Press::Handler), "");
    ASSERT_TRUE(peer.Write(kLongLine + "\r\nagain\r\n"));
    ASSERT_TRUE(SpinUntil([&] { return Log().find("again") != std::string::npos; })) << Log();
    // The once-per-connection rule starts over with the new connection.
    EXPECT_EQ(Count(Log(), "[Quenlith]"), 2u) << "once more after a new connection";
}

namespace {

// The window menu as it opens, its item `choice` chosen from the keyboard (none when empty); returns its
// items as "text|command".
std::vector<std::string> WindowMenu(CQuenlithDlg& window, const std::string& choice) {
    std::vector<std::string> items;
    // The menu runs a loop of its own; read it and choose from inside.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no open popup there is nothing to read, and items stays empty.
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            // Each item is recorded as its text and the command held in its data, as
            // "text|command".
            items.push_back(action->text().toStdString() + "|" + std::to_string(action->data().toUInt()));
            if (action->text().toStdString() == choice)
                chosen = action;
        }
        // With no matching item, as for an empty choice, the menu is closed and nothing is chosen.
        if (!chosen) {
            menu->close();
            return;
        }
        // Pressing Return on the active action triggers it, as the keyboard would.
        menu->setActiveAction(chosen);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    });
    window.ShowWindowMenu(window.mapToGlobal(QPoint(0, 0)));
    return items;
}

std::string StatsText(const CQuenlithDlg& window) {
    // The text of the statistics window; m_pStatsDlg must already exist.
    return window.m_pStatsDlg->m_text->text().toStdString();
}

}  // namespace

TEST_F(DialogTest, RollStatisticsFromTheWindowMenu) {
    Open();
    const std::vector<std::string> items = WindowMenu(*dlg, "");
    ASSERT_GE(items.size(), 2u);
    // The statistics item is second from the end of the window menu and carries IDM_ROLL_STATS.
    EXPECT_EQ(items[items.size() - 2], "Roll &statistics...|" + std::to_string(IDM_ROLL_STATS));
    EXPECT_FALSE(dlg->m_pStatsDlg) << "the menu closed without a choice";

    Peer peer;
    ConnectTo(peer);
    // Three low rolls, then one where each checked stat reaches its wanted value and the total 80.
    ASSERT_TRUE(peer.Write(
        "Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\nStr: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n"
        "Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n"));
    // Three answers of "n\r\n" make 9 bytes.
    EXPECT_EQ(peer.Read(9), "n\r\nn\r\nn\r\n");
    EXPECT_EQ(dlg->m_rollStats.Rolls(), 3u) << "counted while the window is closed";
    WindowMenu(*dlg, "Roll &statistics...");
    ASSERT_TRUE(dlg->m_pStatsDlg);
    EXPECT_TRUE(dlg->m_pStatsDlg->isVisible());
    EXPECT_EQ(dlg->m_pStatsDlg->windowTitle(), "Roll statistics");
    // Five 16s total 80, reaching the wanted total; Cha's 7 is not checked.
    ASSERT_TRUE(peer.Write("Str: 16 Int: 16 Wis: 16 Dex: 16 Con: 16 Cha: 7\r\n"));
    ASSERT_TRUE(SpinUntil([&] { return StatsText(*dlg).find("Rolls seen: 4") != std::string::npos; }))
        << StatsText(*dlg);
    const std::string shown = StatsText(*dlg);
    // One qualifying roll out of four is 25.0%.
    EXPECT_NE(shown.find("qualify under the wanted values now: 25.0% of the last 4 rolls"), std::string::npos)
        << shown;
    // A quarter of the rolls reach 8 in each stat, and only the 16s make 80: (1/4)^5.
    EXPECT_NE(shown.find("Estimated chance per roll: 0.098% (from 4 rolls"), std::string::npos) << shown;
    // 1/1024 is 0.0977%, which rounds to 0.098%, and its reciprocal gives the expected 1024 rolls.
    EXPECT_NE(shown.find("Expected rolls to a qualifying one: 1024"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Half of the time within"), std::string::npos) << shown;
    // Stat 1 is Str. Its histogram maps each value seen to how often it came, here one 16.
    EXPECT_EQ(dlg->m_rollStats.Counts(1).at(16), 1u);
    // A screen reader reads each chart as words: the wanted minimum, the share at or above it, the most
    // common value.
    const auto chartName = [&](int index) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(dlg->m_pStatsDlg->m_charts[index]);
        return read ? read->text(QAccessible::Name).toStdString() : std::string("(none)");
    };
    EXPECT_EQ(chartName(0), "Str, checked: wanted 8; 25.0% of 4 rolls at or above it; most common value 3");
    EXPECT_EQ(chartName(5),
              "Other, not checked: wanted 8; 0.0% of 4 rolls at or above it; most common value 3");
    // Each low roll's checked stats total 3 × 5 = 15, which is the most common total.
    EXPECT_EQ(chartName(kStatCount),
              "Total of the checked stats, checked: wanted 80; 25.0% of 4 rolls at or above it; most common "
              "value 15");
    // The Str chart paints the 16 at or above the wanted 8 in green, the 3s below it in the other colour.
    const QImage chart = dlg->m_pStatsDlg->m_charts[0]->grab().toImage();
    int wantedBar = 0, lowBar = 0;
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x) {
            // Pixels of the two bar colours are counted across the whole chart.
            wantedBar += chart.pixelColor(x, y) == QColor(0x50, 0xA0, 0x50);
            lowBar += chart.pixelColor(x, y) == QColor(0x80, 0xA0, 0xC0);
        }
    EXPECT_GT(wantedBar, 0);
    EXPECT_GT(lowBar, wantedBar) << "three rolls of 3 stand three times as high as one of 16";

    QPushButton* clear = nullptr;
    for (QPushButton* button : dlg->m_pStatsDlg->findChildren<QPushButton*>())
        if (button->text() == "Clear")
            clear = button;
    ASSERT_NE(clear, nullptr);
    // Clear empties the counts that the text is made from.
    clear->click();
    EXPECT_NE(StatsText(*dlg).find("Rolls seen: 0"), std::string::npos) << StatsText(*dlg);

    // Closing hides the window, and the same command opens it again.
    dlg->m_pStatsDlg->close();
    EXPECT_FALSE(dlg->m_pStatsDlg->isVisible());
    dlg->OnSysCommand(IDM_ROLL_STATS);
    EXPECT_TRUE(dlg->m_pStatsDlg->isVisible()) << "opens again";
}

// The statistics follow the judged roll, once for all its lines.
TEST_F(DialogTest, RollStatisticsFollowARollOverFiveLines) {
    Open();
    Peer peer;
    ConnectTo(peer);
    SetText(IDC_PARSE, kFiveLineParse);
    // With Str wanted at 50, the roll, whose Str is 32, does not qualify and is answered "n".
    SetText(IDC_WANT_STR, "50");
    // Sends all but the last of the five lines.
    ASSERT_TRUE(peer.Write(Joined({kFiveLineRoll.begin(), kFiveLineRoll.end() - 1})));
    // The four lines are held back while the window waits for the rest of the roll.
    ASSERT_TRUE(SpinUntil([&] { return dlg->m_session.HeldRollLines().size() == 4; })) << Log();
    EXPECT_EQ(dlg->m_rollStats.Rolls(), 0u) << "four lines of five are no roll yet";
    // The last line and the question complete the roll.
    ASSERT_TRUE(peer.Write(kFiveLineRoll.back() + kFiveLineQuestion));
    EXPECT_EQ(peer.Read(3), "n\r\n") << Log();
    EXPECT_EQ(dlg->m_rollStats.Rolls(), 1u);
    const unsigned expected[kStatCount] = {32, 77, 54, 33, 22, 20};
    // Stats are numbered from 1, and each histogram holds one value, the one from the single roll.
    for (int stat = 1; stat <= kStatCount; ++stat) {
        const roll::Histogram& counts = dlg->m_rollStats.Counts(stat);
        ASSERT_EQ(counts.size(), 1u) << "stat " << stat;
        EXPECT_EQ(counts.begin()->first, expected[stat - 1]) << "stat " << stat;
    }
    dlg->OnSysCommand(IDM_ROLL_STATS);
    ASSERT_TRUE(dlg->m_pStatsDlg);
    EXPECT_NE(StatsText(*dlg).find("Rolls seen: 1"), std::string::npos) << StatsText(*dlg);
}

TEST_F(DialogTest, RollStatisticsDuringADemoRun) {
    // A demo server started with a fixed seed.
    DemoServer server({"--once", "--seed", "7"});
    Open();
    ASSERT_GT(server.Port(), 0);
    SetText(IDC_PORT, std::to_string(server.Port()).c_str());
    // A wanted total of 75.
    SetText(IDC_WANT_TOTAL, "75");
    Click(IDC_CONNECT);
    // Waits for the server's question ending in "known? " and answers it with a name.
    ASSERT_TRUE(SpinUntil([&] { return Log().find("known? ") != std::string::npos; }));
    SetText(IDC_SEND_TEXT, "Tester");
    Click(IDC_SEND);
    dlg->OnSysCommand(IDM_ROLL_STATS);
    // Waits for 40 rolls, or for a roll that qualifies and waits to be kept, whichever comes
    // first.
    ASSERT_TRUE(SpinUntil([&] { return dlg->m_rollStats.Rolls() >= 40 || Text(IDC_STATUS) == "Keep roll?"; }))
        << Log();
    // The statistics window has counted at least one roll before its picture is saved.
    ASSERT_TRUE(SpinUntil([&] { return StatsText(*dlg).find("Rolls seen: 0") == std::string::npos; }));
    SaveScreenshot(*dlg->m_pStatsDlg, "roll-statistics.png");
}
