// The log while rolling, through the window: the latest roll and its prompt in place however many rolls
// go by, through the log's capacity trim and under a reader's selection; the roll a server kept by
// itself in view, and the status once no roll comes; the program's messages on lines of their own.
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "roll/RollSession.h"
#include "tests/DialogFixture.h"
#include "tests/support/DemoServer.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"
#include "text/LogModel.h"
#include "ui/widgets/LogView.h"

namespace {

const std::string kPrompt = "Keep these stats? (y/n) ";

// A roll no default minimum takes, its values changing with `i`.
std::string Roll(int i) {
    const std::string v = std::to_string(3 + i % 7);
    return "Str: " + v + " Int: 3 Wis: " + v + " Dex: 3 Con: 3 Cha: 3\r\n";
}

size_t Count(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find(word, at)) != std::string::npos; at += word.size())
        ++n;
    return n;
}

class RollInViewTest : public DialogTest {
protected:
    // The server offers rolls `from` to `to` - 1, each with its prompt, as a server does: the next one
    // after the answer to the last.
    void Rolls(int from, int to) {
        for (int i = from; i < to; ++i) {
            const unsigned judged = dlg->m_nTotalRolls;
            ASSERT_TRUE(peer.Write(Roll(i) + kPrompt));
            ASSERT_TRUE(SpinUntil([&] {
                return dlg->m_nTotalRolls == judged + 1 && Log().ends_with(Roll(i) + kPrompt);
            })) << Log();
            ASSERT_EQ(peer.Read(3), "n\r\n") << "roll " << i;
        }
    }
    Peer peer;
};

}  // namespace

TEST_F(RollInViewTest, FiveHundredRollsLeaveOneRollAndItsPromptOnce) {
    Open();
    ConnectTo(peer);
    ASSERT_TRUE(peer.Write("Welcome.\r\n"));
    Rolls(0, 500);
    EXPECT_EQ(Log(), "Successfully connected\r\nWelcome.\r\n" + Roll(499) + kPrompt);
    EXPECT_EQ(dlg->m_editOutput->LineCount(), 4);
    EXPECT_EQ(Text(IDC_TOTAL_ROLLS), "500");
}

// The first roll passes the log's capacity: the lines dropped from the top take the block's start up
// with them, and each later roll still replaces exactly the last one.
TEST_F(RollInViewTest, TheBlockKeepsItsPlaceThroughTheCapacityTrim) {
    Open();
    ConnectTo(peer);
    LogView& log = *dlg->m_editOutput;
    const std::string line = std::string(98, 'x') + "\r\n";
    while (log.Length() + 100 < text::kCapacity - 20)
        dlg->AppendOutput(line, CQuenlithDlg::OutputFrom::kServer);
    const std::string last = "the last line before the rolls";
    dlg->AppendOutput(
        std::string(size_t(text::kCapacity - 22 - log.Length()) - last.size(), 'y') + last + "\r\n",
        CQuenlithDlg::OutputFrom::kServer);
    ASSERT_EQ(log.Length(), text::kCapacity - 20);
    Rolls(0, 30);
    const std::string text = Log();
    EXPECT_LT(text.size(), size_t(text::kCapacity * 3 / 4 + 1000)) << "trimmed";
    EXPECT_TRUE(text.ends_with(last + "\r\n" + Roll(29) + kPrompt)) << text.substr(text.size() - 200);
    EXPECT_EQ(Count(text, "Str: "), 1u);
}

// A reader's selection above the roll is kept as rolls replace it; a selection in the roll keeps that
// roll in the log, and the next rolls go after it.
TEST_F(RollInViewTest, AReadersSelectionIsKeptAndASelectedRollStays) {
    Open();
    ConnectTo(peer);
    ASSERT_TRUE(peer.Write("Welcome to the game.\r\n"));
    Rolls(0, 3);
    LogView& log = *dlg->m_editOutput;
    const auto selected = [&] {
        long long start = 0, end = 0;
        log.Selection(start, end);
        return Log().substr(size_t(start), size_t(end - start));
    };
    const long long welcome = static_cast<long long>(Log().find("Welcome"));
    log.SetSelection(welcome, welcome + 7);
    Rolls(3, 20);
    EXPECT_EQ(selected(), "Welcome");
    EXPECT_EQ(Count(Log(), "Str: "), 1u);

    const std::string shown = Roll(19);
    const long long roll = static_cast<long long>(Log().find(shown));
    log.SetSelection(roll, roll + 6);
    Rolls(20, 30);
    EXPECT_EQ(selected(), shown.substr(0, 6));
    EXPECT_TRUE(Log().ends_with(shown + kPrompt + Roll(29) + kPrompt)) << "the selected roll stays";
    EXPECT_EQ(Count(Log(), "Str: "), 2u) << Log();
}

// A player walking the focused log with the caret keys, as a screen reader's user does, while rolls come:
// the caret stepped up onto the roll keeps that roll and its line, and the next step up reaches the line
// above it rather than the roll that came meanwhile.
TEST_F(RollInViewTest, ACaretWalkingUpTheFocusedLogIsNotTakenBackByTheNextRoll) {
    Open();
    ConnectTo(peer);
    ASSERT_TRUE(peer.Write("Welcome to the game.\r\n"));
    Rolls(0, 3);
    LogView& log = *dlg->m_editOutput;
    log.setFocus();
    ASSERT_TRUE(log.hasFocus());
    const text::LogModel& model = log.Model();
    const auto caretLine = [&] { return model.LineText(log.CaretLine()); };
    QTest::keyClick(&log, Qt::Key_Up);
    const std::string shown = Roll(2).substr(0, Roll(2).size() - 2);
    ASSERT_EQ(caretLine(), shown);
    Rolls(3, 10);
    EXPECT_EQ(caretLine(), shown) << Log();
    QTest::keyClick(&log, Qt::Key_Up);
    Rolls(10, 12);
    EXPECT_EQ(caretLine(), "Welcome to the game.") << Log();
    // Back at the end, the rolls replace each other again.
    QTest::keyClick(&log, Qt::Key_End, Qt::ControlModifier);
    Rolls(12, 20);
    EXPECT_TRUE(Log().ends_with(Roll(19) + kPrompt)) << Log();
    EXPECT_EQ(Count(Log(), "Str: "), 2u) << "the roll the caret held, and the latest";
}

// A server that keeps a roll by itself at its limit prints it without the question and asks another:
// the roll stays in view, and once no roll has come for a while the status says so.
TEST_F(RollInViewTest, TheRollTheServerKeptStaysInViewAndTheStatusSaysNoRollCame) {
    DemoServer server({"--once", "--keep-after", "5", "--no-count"});
    ASSERT_GT(server.Port(), 0);
    Open("127.0.0.1\n" + std::to_string(server.Port()) +
         "\nStr: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth Keep these stats? (y/n)\n");
    for (unsigned& wanted : dlg->m_nWanted)
        wanted = 19;
    dlg->m_bUseTotal = 0;
    dlg->UpdateData(false);
    Click(IDC_CONNECT);
    ASSERT_TRUE(SpinUntil([&] { return Log().find("known? ") != std::string::npos; }));
    SetText(IDC_SEND_TEXT, "Tester");
    Click(IDC_SEND);
    ASSERT_TRUE(SpinUntil([&] { return Log().ends_with("Customize (Y/N)? "); })) << Log();
    EXPECT_EQ(Text(IDC_TOTAL_ROLLS), "5");

    const text::LogModel& model = dlg->m_editOutput->Model();
    const int lines = model.LineCount();
    EXPECT_NE(model.LineText(lines - 3).find("Str: "), std::string::npos) << Log();
    EXPECT_EQ(model.LineText(lines - 2), "You have no rerolls left: these stats are yours.");
    EXPECT_EQ(Count(Log(), "Str: "), 2u) << "the last roll judged and the one kept";

    EXPECT_EQ(Text(IDC_STATUS), "Rolling...");
    dlg->OnTimer(CQuenlithDlg::kSilenceTimer);
    EXPECT_EQ(Text(IDC_STATUS), roll::RollSession::kNoRollStatus);
    EXPECT_TRUE(server.WaitForTranscript("Tester\r\nn\r\nn\r\nn\r\nn\r\nn\r\n"));
    EXPECT_EQ(server.Transcript(), "Tester\r\nn\r\nn\r\nn\r\nn\r\nn\r\n") << "the kept roll is not answered";
}

// What the program says starts on a line of its own after a prompt the server left open.
TEST_F(RollInViewTest, MessagesStandOnLinesOfTheirOwnAfterAPrompt) {
    Open();
    ConnectTo(peer);
    ASSERT_TRUE(peer.Write("By what name are you known? "));
    ASSERT_TRUE(SpinUntil([&] { return Log().ends_with("known? "); }));
    Click(IDC_DISCONNECT);
    EXPECT_EQ(Log(), "Successfully connected\r\nBy what name are you known? \r\nDisconnected\r\n");

    Peer again;
    ConnectTo(again);
    ASSERT_TRUE(again.Write("Press RETURN or hit ENTER."));
    ASSERT_TRUE(SpinUntil([&] { return Log().ends_with("ENTER."); }));
    again.Close();
    ASSERT_TRUE(SpinUntil([&] { return !dlg->m_bConnected; }));
    const std::string log = Log();
    const size_t at = log.find("ENTER.\r\n");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_TRUE(log.substr(at).ends_with("disconnected\r\n")) << log;
    EXPECT_EQ(log.find("\r\n\r\n"), std::string::npos) << "no blank line" << log;
}
