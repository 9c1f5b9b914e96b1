// The player's way to roll on a shape of the demo server's: the window starts from a parse string that
// does not match; once the first roll is in the log the player sets the answers the server wants (in the
// Answers window), selects the roll's lines, picks Use as parse string from the log's context menu, and
// the window rolls on by itself, every answer judged from the server's roll log and transcript.
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/CheckedGame.h"
#include "tests/support/DemoServer.h"
#include "tests/support/SpinUntil.h"
#include "tests/support/Window.h"
#include "ui/Modal.h"
#include "ui/widgets/LogView.h"
#include "ui/widgets/Seams.h"

namespace {

struct PathRow {
    const char* name;
    std::vector<std::string> serverOptions;
    std::string question;   // the server's question after a roll
    std::string firstWord;  // the start of the roll's first line
    int lines;              // the roll's lines
    std::array<int, 6> valueIndex;
    unsigned minimum;
    std::string reroll;  // the server's word to reroll; "n" when it takes y and n
    std::string accept;
};

void PrintTo(const PathRow& row, std::ostream* out) {
    *out << row.name;
}

const std::array<int, 6> kTen = {0, -1, -1, -1, 1, 2};  // Strength, Constitution, Quickness
const PathRow kPaths[] = {
    {"ten_stats", {"--format", "ten"}, "attributes?", "Strength (ST)", 5, kTen, 87, "n", "y"},
    {"ten_stats_in_colour",
     {"--format", "ten", "--colour", "256"},
     "attributes?",
     "Strength (ST)",
     5,
     kTen,
     87,
     "n",
     "y"},
    {"zero_padded", {"--format", "padded"}, "Keep? (Y/N)", "Str ", 1, {0, 1, 2, 3, 4, -1}, 12, "n", "y"},
    {"answers_in_words",
     {"--answers", "reroll,accept"},
     "to try again: ",
     "Str: ",
     1,
     {0, 1, 2, 3, 4, 5},
     12,
     "reroll",
     "accept"},
    {"ten_stats_with_answers_in_words",
     {"--format", "ten", "--answers", "reroll,accept"},
     "to try again: ",
     "Strength (ST)",
     5,
     kTen,
     87,
     "reroll",
     "accept"},
};

std::string LogOf(CQuenlithDlg& dlg) {
    return dlg.m_editOutput->Text();
}

// Types the answers into the Answers window once it is open, and takes OK.
void TypeAnswersWhenOpen(const std::string& reroll, const std::string& accept) {
    auto* typing = new QTimer;
    QObject::connect(typing, &QTimer::timeout, [=] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window)
            return;
        for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box);
            const std::string name = read ? read->text(QAccessible::Name).toStdString() : "";
            if (name == "Reroll answer")
                box->setText(QString::fromStdString(reroll));
            else if (name == "Accept answer")
                box->setText(QString::fromStdString(accept));
        }
        for (QPushButton* button : window->findChildren<QPushButton*>())
            if (button->text() == "OK")
                button->click();
        typing->stop();
        typing->deleteLater();
    });
    typing->start(1);
}

// What the player does once the first roll and its question are in the log; false until then.
bool Play(CQuenlithDlg& dlg, const PathRow& row) {
    const std::string log = LogOf(dlg);
    const size_t roll = log.find(row.firstWord);
    if (roll == std::string::npos || log.find(row.question, roll) == std::string::npos)
        return false;
    if (row.reroll != "n") {
        // The window opens and waits for the player, who types into it.
        ui::AnswerDialogs(std::nullopt);
        TypeAnswersWhenOpen(row.reroll, row.accept);
        dlg.OnSysCommand(IDM_ANSWERS);
        ui::AnswerDialogs(IDOK);
        EXPECT_EQ(dlg.RerollAnswer(), row.reroll.c_str());
    }
    // From the start of the roll's first line to the end of its last.
    const size_t begin = log.rfind('\n', roll) == std::string::npos ? 0 : log.rfind('\n', roll) + 1;
    size_t end = begin;
    for (int line = 0; line < row.lines; ++line) {
        end = log.find_first_of("\r\n", end);
        if (end == std::string::npos) {
            end = log.size();
            break;
        }
        if (line + 1 < row.lines)
            end = log.find_first_not_of("\r\n", end);
    }
    LogView& edit = *dlg.m_editOutput;
    edit.SetSelection(static_cast<long long>(begin), static_cast<long long>(end));
    widgets::TakeContextMenuItems();  // a menu an earlier test left
    widgets::ChooseContextMenuItem("&Use as parse string");
    QWidget* view = &edit;
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view, &event);
    widgets::ChooseContextMenuItem(std::nullopt);
    EXPECT_EQ(widgets::TakeContextMenuItems().at(2), "&Use as parse string");
    dlg.UpdateData(true);
    const std::string made = dlg.ParseTemplate();
    size_t breaks = 0;
    for (size_t at = made.find("\\n"); at != std::string::npos; at = made.find("\\n", at + 1))
        ++breaks;
    EXPECT_EQ(breaks + 1, static_cast<size_t>(row.lines)) << made;
    EXPECT_EQ(dlg.RerollAnswer(), row.reroll.c_str()) << "the answers stay with the new parse string";
    return true;
}

class PlayerPathTest : public ::testing::TestWithParam<PathRow> {};

}  // namespace

TEST_P(PlayerPathTest, UsesTheRollFromTheLogAndRollsOnWithEveryAnswerRight) {
    const PathRow& row = GetParam();
    const testsupport::TempFolder folder("quenlith-path-");
    ASSERT_TRUE(folder.Made());
    const testsupport::InFolder in(folder);
    testsupport::AnswerEveryEffect();
    testsupport::GameShape shape;
    shape.serverOptions = row.serverOptions;
    shape.entry = "Might %str";  // matches no roll of the server's
    shape.valueIndex = row.valueIndex;
    shape.minimum = row.minimum;
    shape.reroll = row.reroll;
    const long long rolls = 1000;
    const testsupport::GameOutcome o = testsupport::PlayCheckedGame(
        shape, row.name, folder, rolls, 20261218, [&row](CQuenlithDlg& dlg) { return Play(dlg, row); });
    testsupport::ForgetRecords();
    EXPECT_EQ(o.rolls, static_cast<size_t>(rolls));
    EXPECT_EQ(o.answers, o.rolls);
    EXPECT_GT(o.stopped, 0u) << "it rolls on to a qualifying roll";
    for (const std::string& fault : o.faults)
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Shapes, PlayerPathTest, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// The server ends the rolling by itself after a number of rerolls, and prints no count of them.
struct EndRow {
    const char* name;
    std::vector<std::string> serverOptions;
    std::string entry;
    std::string shown;  // what the log shows at the end
    bool hangsUp;
    unsigned wanted = 18;  // each stat's minimum: no roll qualifies
};

void PrintTo(const EndRow& row, std::ostream* out) {
    *out << row.name;
}

const EndRow kEnds[] = {
    {"hangs_up",
     {"--hang-up-after", "20", "--no-count"},
     "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth",
     "Farewell.",
     true},
    // The kept roll comes without the question the parse string ends with, and is not answered.
    {"keeps_a_roll_with_the_question_on_its_line",
     {"--format", "padded", "--keep-after", "20", "--no-count"},
     "Str %str Int %int Wis %wis Dex %dex Con %con Keep? (Y/N)",
     "Customize (Y/N)? ",
     false},
    {"keeps_a_roll_with_the_question_on_the_next_line",
     {"--keep-after", "20", "--no-count"},
     "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth Keep these stats? (y/n)",
     "Customize (Y/N)? ",
     false},
    {"keeps_a_roll_over_several_lines_whose_last_is_the_question",
     {"--format", "ten", "--keep-after", "20", "--no-count"},
     testsupport::TenStatTemplate(false, 7) + "\\nEach stat shows its value now and, in parentheses, the "
                                              "most it can grow to.\\nAre you happy with these attributes?",
     "Customize (Y/N)? ",
     false,
     101},
};

class ServerEndsRollingTest : public ::testing::TestWithParam<EndRow> {};

}  // namespace

TEST_P(ServerEndsRollingTest, TheWindowStopsWithoutAWrongAnswer) {
    const EndRow& row = GetParam();
    const testsupport::TempFolder folder("quenlith-ends-");
    ASSERT_TRUE(folder.Made());
    const testsupport::InFolder in(folder);
    testsupport::AnswerEveryEffect();
    std::vector<std::string> options = {"--once", "--seed", "5"};
    options.insert(options.end(), row.serverOptions.begin(), row.serverOptions.end());
    DemoServer server(options);
    ASSERT_NE(server.Port(), 0);
    CQuenlithDlg dlg;
    ASSERT_TRUE(testsupport::OpenWindow(
        dlg, folder, "127.0.0.1\n" + std::to_string(server.Port()) + "\n" + row.entry + "\n",
        /*show=*/false));
    for (unsigned& wanted : dlg.m_nWanted)
        wanted = row.wanted;
    dlg.m_bUseTotal = 0;
    dlg.m_bAutoAccept = 0;
    dlg.UpdateData(false);
    dlg.OnConnectButton();
    ASSERT_TRUE(SpinUntil([&] { return LogOf(dlg).find("known? ") != std::string::npos; })) << LogOf(dlg);
    dlg.m_strSendText = "Checker";
    dlg.UpdateData(false);
    dlg.OnSendButton();
    ASSERT_TRUE(SpinUntil([&] { return LogOf(dlg).find(row.shown) != std::string::npos; })) << LogOf(dlg);

    std::string answers = "Checker\r\n";
    for (int i = 0; i < 20; ++i)
        answers += "n\r\n";
    if (row.hangsUp) {
        ASSERT_TRUE(SpinUntil([&] { return !dlg.m_bConnected; }));
        // As the close comes: "Server disconnected", or from the socket "Socket disconnected".
        EXPECT_NE(LogOf(dlg).find(" disconnected"), std::string::npos) << LogOf(dlg);
        EXPECT_EQ(server.Transcript(), answers);
    } else {
        // The player's own line after the end: nothing went before it but the rerolls.
        dlg.m_strSendText = "look";
        dlg.UpdateData(false);
        dlg.OnSendButton();
        ASSERT_TRUE(server.WaitForTranscript(answers + "look\r\n")) << server.Transcript();
        EXPECT_EQ(server.Transcript(), answers + "look\r\n") << "the kept roll is not answered";
        dlg.OnDisconnectButton();
    }
    EXPECT_EQ(dlg.m_nTotalRolls, 20u) << "the rolls offered, and no more";
    testsupport::ForgetRecords();
}

INSTANTIATE_TEST_SUITE_P(Ends, ServerEndsRollingTest, ::testing::ValuesIn(kEnds),
                         [](const auto& info) { return std::string(info.param.name); });
