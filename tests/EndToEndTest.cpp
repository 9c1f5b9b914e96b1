// Whole roll cycles against the bundled demo game server, asserting the bytes the server receives.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <cstdint>
#include <ostream>

#include "link/RollerSock.h"
#include "sys/Seams.h"
#include "tests/DialogFixture.h"
#include "tests/support/DemoServer.h"
#include "tests/support/SpinUntil.h"
#include "ui/widgets/LogView.h"

namespace {

// How many times `word` stands in `text`.
size_t Count(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find(word, at)) != std::string::npos; at += word.size())
        ++n;
    return n;
}

// Three low rolls, then one that passes the default form (every stat 16, total 80).
const std::string kSequence = "3,3,3,3,3,3;9,9,9,9,9,9;16,16,16,16,16,7;18,18,18,18,18,18";

class EndToEndTest : public DialogTest {
protected:
    // Connects, waits for the name prompt and answers it; with `parse`, the stat lines are read with it.
    void Start(DemoServer& server, const char* parse = nullptr) {
        Open();
        if (parse)
            SetText(IDC_PARSE, parse);
        LogIn(server);
    }
    // Connects the open window to the server and answers its name prompt as the user does.
    void LogIn(DemoServer& server) {
        ASSERT_GT(server.Port(), 0);
        SetText(IDC_PORT, std::to_string(server.Port()).c_str());
        Click(IDC_CONNECT);
        ASSERT_EQ(Text(IDC_STATUS), "Connected");
        ASSERT_TRUE(SpinUntil([&] { return Log().find("known? ") != std::string::npos; }));
        SetText(IDC_SEND_TEXT, "Tester");
        Click(IDC_SEND);
    }
};

}  // namespace

TEST_F(EndToEndTest, RejectsUntilARollQualifiesThenWaitsForTheUser) {
    DemoServer server({"--once", "--sequence", kSequence});
    Start(server);
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Keep roll?"; })) << Log() << Text(IDC_STATUS);
    EXPECT_EQ(Text(IDC_TOTAL_ROLLS), "3");
    SaveScreenshot(*dlg, "keep-roll.png");
    EXPECT_EQ(Text(IDC_CUR_STR), "16");
    EXPECT_EQ(Text(IDC_MAX_TOTAL), "80");
    EXPECT_EQ(sys::seams::TakeSounds(), std::vector<std::string>{"gong.wav"});
    EXPECT_TRUE(server.WaitForTranscript("Tester\r\nn\r\nn\r\n")) << "nothing is sent for the qualifier";

    Click(IDC_DISCARD);
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_TOTAL_ROLLS) == "4"; }));
    EXPECT_EQ(Text(IDC_STATUS), "Keep roll?") << "the 18s qualify too";
    Click(IDC_ACCEPT);
    EXPECT_TRUE(server.WaitForTranscript("Tester\r\nn\r\nn\r\nn\r\ny\r\n"));
    ASSERT_TRUE(SpinUntil([&] { return Log().find("Tester is created") != std::string::npos; }));
    // The rolls answered by themselves gave their place to the next; the two that qualified stay.
    EXPECT_EQ(Count(Log(), "Str: "), 2u) << Log();
}

TEST_F(EndToEndTest, AutoAcceptSendsTheFileAfterTheAccept) {
    DemoServer server({"--once", "--sequence", kSequence});
    WriteFile("commands.txt", "wear sword\nsay hello\n");
    sys::seams::AnswerFileDialogs(Path("commands.txt"));
    Open();
    SetChecked(IDC_AUTO_ACCEPT, true);
    Click(IDC_SEND_FILE_CHECK);
    ASSERT_EQ(dlg->m_strSendFile, Path("commands.txt").c_str());
    LogIn(server);

    EXPECT_TRUE(server.WaitForTranscript("Tester\r\nn\r\nn\r\ny\r\nwear sword\r\nsay hello\r\n"));
    ASSERT_TRUE(SpinUntil([&] { return Log().find("You say: say hello") != std::string::npos; }));
    EXPECT_EQ(Text(IDC_STATUS), "File sent");
    EXPECT_FALSE(Enabled(IDC_ACCEPT)) << "the roll is answered: nothing is left for the buttons";
    EXPECT_FALSE(Enabled(IDC_DISCARD));
}

namespace {

struct ServerFormat {
    const char* name;
    std::vector<std::string> options;
    const char* parse;
};

void PrintTo(const ServerFormat& c, std::ostream* out) {
    *out << c.name;
}

const ServerFormat kServerFormats[] = {
    {"upper_case_two_spaces", {"--format", "upper"}, "STR: %str  INT: %int  WIS: %wis  DEX: %dex  CON: %con"},
    {"parentheses", {"--format", "paren"}, "Str(%str) Int(%int) Wis(%wis) Dex(%dex) Con(%con)"},
    {"colour_codes_around_the_prompts", {"--colour"}, "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con"},
};

class ServerLinesTest : public EndToEndTest, public ::testing::WithParamInterface<ServerFormat> {};

}  // namespace

TEST_P(ServerLinesTest, FormatsAndSplitLines) {
    const ServerFormat& c = GetParam();
    std::vector<std::string> options = {"--once", "--sequence", kSequence};
    options.insert(options.end(), c.options.begin(), c.options.end());
    DemoServer server(options);
    Start(server);
    SetText(IDC_PARSE, c.parse);
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Keep roll?"; }));
    EXPECT_EQ(Text(IDC_TOTAL_ROLLS), "3");
    EXPECT_EQ(Text(IDC_CUR_STR + 4), "16");
}

INSTANTIATE_TEST_SUITE_P(Formats, ServerLinesTest, ::testing::ValuesIn(kServerFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndToEndTest, ServerClosingMidLineLeavesTheWindowUsable) {
    DemoServer server({"--max-connections", "2", "--close-mid-line", "1", "--sequence", kSequence});
    Start(server);
    // The server hangs up a moment after its half line. Mostly the reader finds it gone in the middle
    // of the line and closes the socket (Connect waits for Disconnect); when the half line has been
    // read before the hang-up arrives, the socket reports the close instead ("Socket disconnected";
    // Connect is offered). Either way this side closes too, the half line, which lacks checked stats,
    // goes to the log unjudged, and the user can play again.
    ASSERT_TRUE(SpinUntil([&] { return !dlg->m_pSocket->IsOpen() || !dlg->m_bConnected; }));
    EXPECT_FALSE(dlg->m_pSocket->IsOpen());
    EXPECT_EQ(Text(IDC_TOTAL_ROLLS), "1") << "the first roll only";
    EXPECT_NE(Log().find("Str: 9 Int: 9"), std::string::npos) << Log();
    if (Log().find("Socket disconnected") == std::string::npos) {
        EXPECT_FALSE(Enabled(IDC_CONNECT));
        EXPECT_TRUE(Enabled(IDC_DISCONNECT)) << "the user acts next";
        Click(IDC_DISCONNECT);
    } else {
        EXPECT_NE(Log().find("Socket disconnected"), std::string::npos) << Log();
        EXPECT_TRUE(Enabled(IDC_CONNECT));
    }
    Click(IDC_CONNECT);
    EXPECT_EQ(Text(IDC_STATUS), "Connected");
    EXPECT_TRUE(dlg->m_bConnected);
    ASSERT_TRUE(SpinUntil([&] { return Log().rfind("known? ") > Log().find("known? "); }))
        << "the second connection starts a new game";
}

TEST_F(EndToEndTest, AFloodIsAnsweredInOrderAndTheLogKeepsItsTail) {
    // 20 stat lines, each after 1,000 ordinary lines: low rolls and qualifying rolls in turn.
    std::string sequence;
    std::string answers;
    for (int i = 0; i < 20; ++i) {
        sequence += i % 2 ? "18,18,18,18,18,18;" : "3,3,3,3,3,3;";
        answers += i % 2 ? "y\r\n" : "n\r\n";
    }
    sequence.pop_back();
    DemoServer server({"--once", "--flood", "1000", "--rolls", "20", "--sequence", sequence});
    Open();
    SetChecked(IDC_AUTO_ACCEPT, true);
    SetText(IDC_PORT, std::to_string(server.Port()).c_str());
    Click(IDC_CONNECT);
    // A megabyte of text takes a slow build a while: the wait ends on the answers, with a wide net.
    QElapsedTimer waited;
    waited.start();
    while (server.Transcript().size() < answers.size() && waited.elapsed() < 120'000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(server.Transcript(), answers) << "every stat line answered once, in order";
    EXPECT_EQ(server.ReadOutputLine(kSafetyMs), "flood: 20 stat lines, 20 answers");
    EXPECT_EQ(Text(IDC_TOTAL_ROLLS), "20");
    const std::string log = Log();
    EXPECT_LE(log.size(), 1'000'000u);
    EXPECT_EQ(log.find("Welcome"), std::string::npos) << "the head has been dropped";
    EXPECT_GT(log.rfind("You hit the orc.\r\n\r\n"), log.size() - 100) << "the tail is kept";
}

namespace {

// The style of the log's text at byte `pos`.
text::TextStyle StyleAt(const LogView* box, size_t pos) {
    const text::LogModel& model = box->Model();
    const int line = model.LineAt(static_cast<long long>(pos));
    const auto column = static_cast<std::uint32_t>(static_cast<long long>(pos) - model.LineStart(line));
    size_t run = 0;
    while (run + 1 < model.RunCount(line) && model.RunAt(line, run + 1).column <= column)
        ++run;
    return model.RunAt(line, run).style.Unpacked();
}

text::TextStyle Fg(std::uint32_t rgb, bool bold) {
    text::TextStyle s;
    s.foreground = rgb;
    s.bold = bold;
    return s;
}

struct ColourServerCase {
    const char* name;
    std::vector<std::string> options;
    const char* parse;
    text::TextStyle greeting;  // as the log shows it
    text::TextStyle prompt;
};

std::ostream& operator<<(std::ostream& os, const ColourServerCase& c) {
    return os << c.name;
}

class ColourServerTest : public EndToEndTest, public ::testing::WithParamInterface<ColourServerCase> {};

const char* const kPlainParse = "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con";

}  // namespace

// Coloured stat lines are recognised and answered, each shown in place of the one before, and the log
// shows the server's colours.
TEST_P(ColourServerTest, AnswersColouredStatLinesAndShowsTheRestInColour) {
    const ColourServerCase& c = GetParam();
    std::vector<std::string> options = {"--once", "--sequence", kSequence};
    options.insert(options.end(), c.options.begin(), c.options.end());
    DemoServer server(options);
    Start(server, c.parse);
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Keep roll?"; })) << Log();
    EXPECT_EQ(Text(IDC_TOTAL_ROLLS), "3");
    EXPECT_EQ(Text(IDC_CUR_STR + 4), "16");
    EXPECT_TRUE(server.WaitForTranscript("Tester\r\nn\r\nn\r\n"))
        << "the low rolls are refused, the good one kept";
    Click(IDC_ACCEPT);
    EXPECT_TRUE(server.WaitForTranscript("Tester\r\nn\r\nn\r\ny\r\n"));
    ASSERT_TRUE(SpinUntil([&] { return Log().find("Tester is created") != std::string::npos; }));

    const std::string log = Log();
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << "no escape in the log";
    EXPECT_EQ(Count(log, "Str") + Count(log, "STR"), 1u)
        << "the roll that qualified, in place of the two before";
    EXPECT_EQ(StyleAt(dlg->m_editOutput, log.find("Welcome")), c.greeting);
    EXPECT_EQ(StyleAt(dlg->m_editOutput, log.find("Keep these")), c.prompt);
    EXPECT_EQ(StyleAt(dlg->m_editOutput, log.find("Tester\r\n")), text::TextStyle{}) << "the line sent";
    EXPECT_EQ(StyleAt(dlg->m_editOutput, log.find("Successfully")), text::TextStyle{});
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ColourServerTest,
    ::testing::Values(
        ColourServerCase{"sixteen", {"--colour"}, kPlainParse, Fg(0x00FFFF, true), Fg(0xFFFF00, true)},
        ColourServerCase{
            "sixteen_named", {"--colour", "16"}, kPlainParse, Fg(0x00FFFF, true), Fg(0xFFFF00, true)},
        ColourServerCase{"two_hundred_fifty_six",
                         {"--colour", "256"},
                         kPlainParse,
                         Fg(0x00D7FF, false),
                         Fg(0xFFAF00, true)},
        ColourServerCase{"two_hundred_fifty_six_paren",
                         {"--colour=256", "--format", "paren"},
                         "Str(%str) Int(%int) Wis(%wis) Dex(%dex) Con(%con)",
                         Fg(0x00D7FF, false),
                         Fg(0xFFAF00, true)}),
    [](const ::testing::TestParamInfo<ColourServerCase>& info) { return info.param.name; });

// A stat line that the parse string does not read shows in the log in its colours; the picture is saved.
TEST_F(EndToEndTest, AnUnreadStatLineShowsInItsColours) {
    DemoServer server(
        {"--once", "--colour", "256", "--format", "paren", "--sequence", "3,9,13,16,18,12;" + kSequence});
    Start(server, kPlainParse);
    ASSERT_TRUE(SpinUntil([&] { return Log().find("Keep these") != std::string::npos; })) << Log();
    EXPECT_EQ(Text(IDC_TOTAL_ROLLS), "0");
    const std::string log = Log();
    const size_t at = log.find("Str(3) Int(9) Wis(13) Dex(16) Con(18) Cha(12)\r\n");
    ASSERT_NE(at, std::string::npos) << "the plain text";
    EXPECT_EQ(StyleAt(dlg->m_editOutput, at), Fg(0x87AFD7, false));
    EXPECT_EQ(StyleAt(dlg->m_editOutput, at + 4), Fg(0xFF0000, false)) << "a poor value in red";
    EXPECT_EQ(StyleAt(dlg->m_editOutput, at + 26), Fg(0x00FF00, false)) << "a fine one in green";
    QCoreApplication::processEvents();
    SaveScreenshot(*dlg, "log-colours.png");

    // Read with the right parse string from the next line on, the rolls go round again.
    SetText(IDC_PARSE, "Str(%str) Int(%int) Wis(%wis) Dex(%dex) Con(%con)");
    SetText(IDC_SEND_TEXT, "n");
    Click(IDC_SEND);
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Keep roll?"; })) << Log();
    EXPECT_TRUE(server.WaitForTranscript("Tester\r\nn\r\nn\r\nn\r\n"));
    EXPECT_EQ(Log().find("Str(9)"), std::string::npos);
}

struct EncodingCase {
    const char* name;
    std::vector<std::string> options;
    const char* bytes;  // of the place in the greeting
};

std::ostream& operator<<(std::ostream& os, const EncodingCase& c) {
    return os << c.name;
}

class EncodingTest : public EndToEndTest, public ::testing::WithParamInterface<EncodingCase> {};

// The log keeps the bytes and shows, and copies, the characters.
TEST_P(EncodingTest, TheGreetingShowsThePlaceByItsName) {
    const EncodingCase& c = GetParam();
    std::vector<std::string> options = {"--once"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    DemoServer server(options);
    Start(server);
    const std::string log = Log();
    const size_t at = log.find(std::string("the inn of ") + c.bytes + ".\r\n");
    ASSERT_NE(at, std::string::npos) << log;
    LogView* box = dlg->m_editOutput;
    box->SetSelection(static_cast<long long>(at),
                      static_cast<long long>(at + 11 + std::string(c.bytes).size() + 1));
    QApplication::clipboard()->clear();
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(box, &copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("the inn of Århus."));
}

INSTANTIATE_TEST_SUITE_P(Texts, EncodingTest,
                         ::testing::Values(EncodingCase{"utf8", {}, "\xc3\x85rhus"},
                                           EncodingCase{"latin1", {"--latin1"}, "\xc5rhus"}),
                         [](const ::testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

namespace {

struct TelnetServer {
    const char* name;
    std::vector<std::string> options;
};

void PrintTo(const TelnetServer& c, std::ostream* out) {
    *out << c.name;
}

const TelnetServer kTelnetServers[] = {
    {"go_ahead_after_prompts", {"--telnet"}},
    {"no_go_ahead_and_lf_cr_line_ends", {"--telnet", "--no-ga", "--lf-cr"}},
};

class TelnetServerTest : public EndToEndTest, public ::testing::WithParamInterface<TelnetServer> {};

}  // namespace

TEST_P(TelnetServerTest, RollsAreAnsweredAndThePasswordStaysOutOfTheLog) {
    std::vector<std::string> options = {"--once", "--sequence", kSequence};
    options.insert(options.end(), GetParam().options.begin(), GetParam().options.end());
    DemoServer server(options);
    Open();
    SetText(IDC_PORT, std::to_string(server.Port()).c_str());
    Click(IDC_CONNECT);
    ASSERT_TRUE(SpinUntil([&] { return Log().find("known? ") != std::string::npos; }));
    SetText(IDC_SEND_TEXT, "Tester");
    Click(IDC_SEND);
    ASSERT_TRUE(SpinUntil([&] { return Log().find("password: ") != std::string::npos; }));
    const auto* box = static_cast<QLineEdit*>(dlg->Control(IDC_SEND_TEXT));
    EXPECT_EQ(box->echoMode(), QLineEdit::Password) << "the server echoes: the box masks";
    SetText(IDC_SEND_TEXT, "hunter2");
    Click(IDC_SEND);

    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Keep roll?"; })) << Log();
    EXPECT_EQ(Text(IDC_TOTAL_ROLLS), "3");
    EXPECT_EQ(box->echoMode(), QLineEdit::Normal);
    // The greeting's requests answered: no terminal type, the log's size, no go-aheads.
    EXPECT_TRUE(server.WaitForTranscript("\xff\xfc\x18\xff\xfb\x1f" +
                                         testsupport::NawsReport(testsupport::LogCells(*dlg)) +
                                         "\xff\xfd\x03Tester\r\n"
                                         "\xff\xfd\x01hunter2\r\n\xff\xfe\x01n\r\nn\r\n"));
    const std::string log = Log();
    EXPECT_EQ(log.find("hunter2"), std::string::npos);
    EXPECT_EQ(log.find('\xff'), std::string::npos) << "no telnet byte reaches the log";
    EXPECT_EQ(Count(log, "Str: "), 1u) << "the roll that qualified, in place of the two before";
    EXPECT_NE(log.find("Pick a good password: \r\n"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Servers, TelnetServerTest, ::testing::ValuesIn(kTelnetServers),
                         [](const auto& info) { return std::string(info.param.name); });
