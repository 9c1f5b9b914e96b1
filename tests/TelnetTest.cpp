// Telnet between the server and the window: commands never reach the log or the matcher, every request
// is answered, the server's echo hides a password, and a line cut by the network is judged whole.
#include <sys/socket.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/DialogFixture.h"
#include "tests/support/Connection.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"

namespace {

const std::string kConnected = "Successfully connected\r\n";
// It passes the default form (every stat from 16, total from 80); its first part alone would not.
constexpr const char* kStatLine = "Str: 18 Int: 17 Wis: 16 Dex: 16 Con: 16 Cha: 17\r\n";

std::string Iac(std::initializer_list<int> bytes) {
    std::string s = "\xff";
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}
constexpr int WILL = 251, WONT = 252, DO = 253, DONT = 254, SB = 250, SE = 240, GA = 249, EOR = 239;
constexpr int ECHO_ = 1, SGA = 3, TTYPE = 24, NAWS = 31, NEW_ENVIRON = 39, GMCP = 201;

class TelnetTest : public DialogTest {
protected:
    void Connect() {
        Open();
        ConnectTo(peer);
    }
    // Sends one piece and lets the window read it, as one arrival.
    void Feed(const std::string& piece) {
        ASSERT_TRUE(peer.Write(piece));
        ASSERT_TRUE(testsupport::WaitForBytes(*dlg, piece.size()));
        QApplication::processEvents();
        ASSERT_TRUE(
            SpinUntil([&] { return dlg->m_pSocket->IsOpen() && dlg->m_pSocket->Socket().Waiting() == 0; }));
    }
    // Sends one piece and has the window read it, by a call of its notification with no event loop
    // turning: the hold timer of a cut line cannot tick meanwhile, so only the test lets it go.
    void Arrive(const std::string& piece) {
        ASSERT_TRUE(peer.Write(piece));
        ASSERT_TRUE(testsupport::WaitForBytes(*dlg, piece.size()));
        dlg->m_pSocket->OnReceive();
    }
    // Runs the event loop without its timers, so that the window's poll and the hold of a cut line
    // cannot tick: only the socket's notifications and posted calls run, until `done` or a bounded
    // number of passes.
    static bool SpinWithoutTimers(const std::function<bool()>& done) {
        for (int pass = 0; pass < 10000 && !done(); ++pass)
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
        return done();
    }
    // What follows the connect line in the log.
    std::string Shown() const {
        const std::string log = Log();
        return log.rfind(kConnected, 0) == 0 ? log.substr(kConnected.size()) : "<" + log + ">";
    }
    // Sends a last line and waits until the window has shown it: all before it has been handled.
    void Settle() {
        ASSERT_TRUE(peer.Write("END\n\r"));
        ASSERT_TRUE(SpinUntil([&] { return Log().find("END\r\n") != std::string::npos; }));
    }
    bool Masked() const {
        return static_cast<QLineEdit*>(dlg->Control(IDC_SEND_TEXT))->echoMode() == QLineEdit::Password;
    }

    Peer peer;
};

struct Exchange {
    const char* name;
    std::vector<std::string> pieces;  // each arrives on its own
    std::string answers;              // what must reach the server, in order
    std::string shown;                // the log's text after the connect line
};

void PrintTo(const Exchange& c, std::ostream* out) {
    *out << c.name;
}

const Exchange kExchanges[] = {
    {"plain_text", {"hello\r\nthere\n\r"}, "", "hello\r\nthere\r\n"},
    {"do_ttype_refused", {Iac({DO, TTYPE}) + "a\n\r"}, Iac({WONT, TTYPE}), "a\r\n"},
    {"do_new_environ_refused", {Iac({DO, NEW_ENVIRON}) + "a\n\r"}, Iac({WONT, NEW_ENVIRON}), "a\r\n"},
    {"will_echo_accepted", {Iac({WILL, ECHO_}) + "Password: "}, Iac({DO, ECHO_}), "Password: "},
    {"will_sga_accepted", {Iac({WILL, SGA}) + "a\n\r"}, Iac({DO, SGA}), "a\r\n"},
    {"will_other_refused", {Iac({WILL, GMCP}) + "a\n\r"}, Iac({DONT, GMCP}), "a\r\n"},
    {"do_echo_refused", {Iac({DO, ECHO_}) + "a\n\r"}, Iac({WONT, ECHO_}), "a\r\n"},
    {"greeting_of_requests",
     {Iac({DO, TTYPE}) + Iac({DO, NEW_ENVIRON}) + Iac({WILL, SGA}) + "Welcome\n\r"},
     Iac({WONT, TTYPE}) + Iac({WONT, NEW_ENVIRON}) + Iac({DO, SGA}),
     "Welcome\r\n"},
    {"iac_iac_is_one_ff",
     {"a\xff\xff"
      "b\n\r"},
     "",
     "a\xff"
     "b\r\n"},
    {"cr_nul_is_cr", {std::string("a\r\0\nb\n\r", 7)}, "", "a\r\nb\r\n"},
    {"iac_cut_at_the_end_of_a_read",
     {"ab\xff", Iac({DO, TTYPE}).substr(1) + "cd\n\r"},
     Iac({WONT, TTYPE}),
     "abcd\r\n"},
    {"iac_iac_cut_between_reads",
     {"a\xff",
      "\xff"
      "b\n\r"},
     "",
     "a\xff"
     "b\r\n"},
    {"command_cut_after_its_verb",
     {"x" + Iac({DO}), std::string(1, char(TTYPE)) + "y\n\r"},
     Iac({WONT, TTYPE}),
     "xy\r\n"},
    {"subnegotiation_taken_out", {Iac({SB, TTYPE}) + "\x01" + Iac({SE}) + "a\n\r"}, "", "a\r\n"},
    {"unasked_compression_stays_off", {Iac({SB, 86}) + Iac({SE}) + "plain\n\r"}, "", "plain\r\n"},
    {"go_ahead_taken_out", {"Name: " + Iac({GA})}, "", "Name: "},
    {"end_of_record_taken_out", {"> " + Iac({EOR}) + "a\n\r"}, "", "> a\r\n"},
    {"packet_of_commands_alone", {Iac({WILL, SGA}), "a\n\r"}, Iac({DO, SGA}), "a\r\n"},
};

class TelnetExchangeTest : public TelnetTest, public ::testing::WithParamInterface<Exchange> {};

TEST_P(TelnetExchangeTest, AnswersAndShowsOnlyText) {
    Connect();
    for (const std::string& piece : GetParam().pieces)
        Feed(piece);
    Settle();
    EXPECT_EQ(Shown(), GetParam().shown + "END\r\n");
    EXPECT_EQ(peer.Read(GetParam().answers.size()), GetParam().answers);
    EXPECT_EQ(peer.TakeWaiting(), "") << "nothing more was sent";
    EXPECT_TRUE(dlg->m_bConnected);
}

INSTANTIATE_TEST_SUITE_P(Server, TelnetExchangeTest, ::testing::ValuesIn(kExchanges),
                         [](const auto& info) { return std::string(info.param.name); });

// A server that asks for the window's size is told the log's, in cells, and told again when the player
// resizes the window.
TEST_F(TelnetTest, TellsTheLogsSizeWhenAskedAndAgainAfterAResize) {
    Connect();
    Feed(Iac({DO, NAWS}) + "a\n\r");
    Settle();
    const testsupport::Cells first = testsupport::LogCells(*dlg);
    EXPECT_GT(first.columns, 40u) << "cells, not pixels or characters of the text";
    EXPECT_LT(first.columns, 200u);
    EXPECT_GT(first.rows, 3u);
    EXPECT_LT(first.rows, 40u);
    const std::string agreed = Iac({WILL, NAWS}) + testsupport::NawsReport(first);
    EXPECT_EQ(peer.Read(agreed.size()), agreed);

    // Ten cells wider and five lines taller.
    const double cell = dlg->m_editOutput->CellWidth();
    const int line = QFontMetrics(dlg->m_editOutput->font()).lineSpacing();
    dlg->resize(dlg->width() + static_cast<int>(std::ceil(10 * cell)), dlg->height() + 5 * line);
    QApplication::processEvents();
    const testsupport::Cells grown = testsupport::LogCells(*dlg);
    EXPECT_GE(grown.columns, first.columns + 10);
    EXPECT_LE(grown.columns, first.columns + 11);
    EXPECT_EQ(grown.rows, first.rows + 5);
    const std::string told = testsupport::NawsReport(grown);
    EXPECT_EQ(peer.Read(told.size()), told);

    // A resize within the same cells tells nothing: a pixel taller, or shorter where a pixel more would
    // make room for a line.
    const int slack = dlg->m_editOutput->viewport()->height() - static_cast<int>(grown.rows) * line;
    dlg->resize(dlg->width(), dlg->height() + (slack + 1 < line ? 1 : -1));
    QApplication::processEvents();
    ASSERT_EQ(testsupport::LogCells(*dlg).rows, grown.rows);
    EXPECT_EQ(peer.TakeWaiting(), "");
}

// A server that asks and asks but never reads the answers: the window goes on reading, the answers
// wait in a bounded queue, and those that do not fit are dropped whole.
TEST_F(TelnetTest, RepliesToAServerThatDoesNotReadThemNeverHoldTheWindow) {
    Peer deaf(4096);
    Open();
    ConnectTo(deaf);
    const int small = 4096;
    ::setsockopt(dlg->m_pSocket->Socket().Descriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    const int requests = 200000;
    std::string storm;
    for (int i = 0; i < requests; ++i)
        storm += Iac({DO, TTYPE});
    std::thread server([&] { deaf.Write(storm + "END\n\r"); });
    const auto start = std::chrono::steady_clock::now();
    const bool shown = SpinUntil([&] { return Log().find("END\r\n") != std::string::npos; });
    const auto took = std::chrono::steady_clock::now() - start;
    server.join();
    ASSERT_TRUE(shown);
    EXPECT_LT(took, std::chrono::seconds(5)) << "no answer waited for room";
    EXPECT_TRUE(dlg->m_bConnected);

    // A typed line goes after the queued answers, whole.
    std::string got;
    std::thread reader([&] {
        while (got.find("look\r\n") == std::string::npos) {
            const std::string chunk = deaf.Read(1);
            if (chunk.empty())
                return;
            got += chunk;
        }
    });
    SetText(IDC_SEND_TEXT, "look");
    Click(IDC_SEND);
    reader.join();
    ASSERT_GE(got.size(), 6u);
    ASSERT_EQ(got.substr(got.size() - 6), "look\r\n");
    const std::string answers = got.substr(0, got.size() - 6);
    ASSERT_EQ(answers.size() % 3, 0u);
    EXPECT_LT(answers.size(), storm.size()) << "the answers that did not fit were dropped";
    for (std::size_t i = 0; i < answers.size(); i += 3)
        ASSERT_EQ(answers.substr(i, 3), Iac({WONT, TTYPE})) << "at byte " << i;
}

// A go-ahead where the server stops ends the line; one the server goes on after at once does not.
TEST_F(TelnetTest, AGoAheadEndsALineOnlyWhereTheServerStops) {
    Connect();
    ASSERT_TRUE(peer.Write("Name: " + Iac({GA}) + "Bob\r\n" + "Pick: " + Iac({EOR})));
    ASSERT_TRUE(testsupport::WaitForBytes(*dlg, 21));
    std::vector<std::string> lines;
    for (int i = 0; i < 2; ++i) {
        std::string line;
        dlg->m_pSocket->ReadLine(line);
        lines.push_back(line);
        EXPECT_EQ(dlg->m_pSocket->LastLineWhole(), i == 1) << "line " << i;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Name: Bob\r\n", "Pick: "}));
}

// A stat line with a go-ahead or an end of record after every character is the one line it makes.
TEST_F(TelnetTest, AStatLineSplitByMarksIsJudgedWhole) {
    Connect();
    SetChecked(IDC_AUTO_ACCEPT, true);
    const std::string line = kStatLine;
    for (const int mark : {GA, EOR}) {
        std::string bytes;
        for (char c : line)
            bytes += std::string(1, c) + Iac({mark});
        Feed(bytes);
        EXPECT_EQ(peer.Read(3), "y\r\n") << "mark " << mark;
    }
    EXPECT_EQ(dlg->m_nTotalRolls, 2U);
    Settle();
    EXPECT_EQ(Shown(), std::string(kStatLine) + kStatLine + "END\r\n") << "each stat line shown once, whole";
    EXPECT_EQ(peer.TakeWaiting(), "");
}

TEST_F(TelnetTest, TextTheStageHoldsIsReadWhenANotificationStopsAtItsBudget) {
    Connect();
    dlg->m_pSocket->SetPassBudget(std::chrono::microseconds(0));  // one line a pass
    const std::string lines = "one\n\rtwo\n\rthree\n\r";
    ASSERT_TRUE(peer.Write(lines));
    ASSERT_TRUE(testsupport::WaitForBytes(*dlg, lines.size()));
    // The notifications alone: no poll tick reads what the stage holds.
    ASSERT_TRUE(SpinWithoutTimers([&] { return Log().find("three") != std::string::npos; })) << Log();
    EXPECT_EQ(Shown(), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(TelnetTest, AnOverlongSubnegotiationIsDroppedAndTheTextAfterItShown) {
    Connect();
    Feed(Iac({SB, TTYPE}));
    const std::string chunk(32 * 1024, 'x');
    for (int i = 0; i < 32; ++i)  // a megabyte
        Feed(chunk);
    Feed(Iac({SE}) + "after\n\r");
    Settle();
    EXPECT_EQ(Shown(), "after\r\nEND\r\n");
    EXPECT_EQ(peer.TakeWaiting(), "");
}

TEST_F(TelnetTest, ThePasswordIsMaskedAndKeptOutOfTheLogWhileTheServerEchoes) {
    Connect();
    EXPECT_FALSE(Masked());
    Feed("Password: " + Iac({WILL, ECHO_}));
    EXPECT_EQ(peer.Read(3), Iac({DO, ECHO_}));
    EXPECT_TRUE(Masked());
    SetText(IDC_SEND_TEXT, "s3cret");
    Click(IDC_SEND);
    EXPECT_EQ(peer.Read(8), "s3cret\r\n") << "sent as typed";
    EXPECT_EQ(Shown(), "Password: \r\n") << "only its line end is shown";

    Feed(Iac({WONT, ECHO_}) + "Welcome\n\r");
    EXPECT_EQ(peer.Read(3), Iac({DONT, ECHO_}));
    EXPECT_FALSE(Masked());
    SetText(IDC_SEND_TEXT, "look");
    Click(IDC_SEND);
    EXPECT_EQ(peer.Read(6), "look\r\n");
    EXPECT_EQ(Shown(), "Password: \r\nWelcome\r\nlook\r\n");
    EXPECT_EQ(Log().find("s3cret"), std::string::npos);
}

TEST_F(TelnetTest, ANewConnectionStartsWithoutEchoOrOptions) {
    Connect();
    Feed(Iac({WILL, ECHO_}));
    EXPECT_EQ(peer.Read(3), Iac({DO, ECHO_}));
    ASSERT_TRUE(Masked());
    Feed("Pass" + Iac({SB, TTYPE}) + "half");  // left in the middle of a subnegotiation

    ASSERT_EQ(testsupport::ConnectToPeer(*dlg, peer, testsupport::Press::Handler), "");
    EXPECT_FALSE(Masked());
    Feed("Welcome\n\r" + Iac({WILL, ECHO_}));
    EXPECT_EQ(peer.Read(3), Iac({DO, ECHO_})) << "asked afresh, answered afresh";
    EXPECT_NE(Log().find("Welcome\r\n"), std::string::npos) << "no subnegotiation carried over";
    SetText(IDC_SEND_TEXT, "pw");
    Click(IDC_SEND);
    EXPECT_EQ(Log().find("pw"), std::string::npos);
}

// Stat lines whose bytes come in two pieces.

struct Cut {
    const char* name;
    size_t at;         // where the line is cut
    bool loopBetween;  // the window's event loop turns between the pieces
};

void PrintTo(const Cut& c, std::ostream* out) {
    *out << c.name;
}

const Cut kCuts[] = {
    {"mid_word", 10, false},        {"mid_word_later", 10, true},        {"mid_number", 6, false},
    {"mid_number_later", 6, true},  {"last_number", 46, false},          {"last_number_later", 46, true},
    {"before_line_end", 47, false}, {"before_line_end_later", 47, true}, {"after_first_space", 5, false},
};

class SplitLineTest : public TelnetTest, public ::testing::WithParamInterface<Cut> {
protected:
    void SetUp() override {
        TelnetTest::SetUp();
        Connect();
        SetChecked(IDC_AUTO_ACCEPT, true);  // a qualifying roll is answered at once
    }
};

TEST_P(SplitLineTest, IsJudgedOnceOnItsWholeText) {
    const std::string line = kStatLine;
    Arrive(line.substr(0, GetParam().at));
    EXPECT_EQ(dlg->m_nTotalRolls, 0U) << "the first piece alone is not judged";
    if (GetParam().loopBetween) {
        // The rest comes before the hold runs out, however long the machine takes to get there: the
        // loop turns without its timers.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
    }
    Arrive(line.substr(GetParam().at));
    EXPECT_EQ(peer.Read(3), "y\r\n");
    EXPECT_EQ(dlg->m_nTotalRolls, 1U);
    const std::array<unsigned, 6> values = {dlg->m_nCurrent[0], dlg->m_nCurrent[1], dlg->m_nCurrent[2],
                                            dlg->m_nCurrent[3], dlg->m_nCurrent[4], dlg->m_nCurrent[5]};
    EXPECT_EQ(values, (std::array<unsigned, 6>{18, 17, 16, 16, 16, 17}));
    Settle();
    EXPECT_EQ(Shown(), std::string(kStatLine) + "END\r\n") << "the stat line is shown once, whole";
    EXPECT_EQ(peer.TakeWaiting(), "");
}

INSTANTIATE_TEST_SUITE_P(Cuts, SplitLineTest, ::testing::ValuesIn(kCuts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TelnetTest, LinesThatAreAlreadyWholeAreNotHeld) {
    Connect();
    const struct {
        const char* why;
        std::string bytes;
    } cases[] = {
        {"not like a stat line", "Name: "},
        {"a prompt marked by the server", "Str: 18 Int: 12 Wis: 11 Dex: 14 Con: 13 Cha: 1" + Iac({GA})},
        {"past the words the parse string needs", "Str: 18 Int: 12 Wis: 11 Dex: 14 Con: 13 Cha: 17 ok"},
        {"a line end", "Str: 18 Int: 12 Wis: 11 Dex: 14 Con: 13 Cha: 1\r\n"},
    };
    for (const auto& c : cases) {
        Feed(c.bytes);
        EXPECT_TRUE(dlg->m_session.HeldLine().empty()) << c.why;
    }
    EXPECT_EQ(dlg->m_nTotalRolls, 3U) << "each stat line judged at once";
}

TEST_F(TelnetTest, AHeldPieceShowsWhenNothingFollows) {
    Connect();
    Arrive("Str: 1");
    EXPECT_EQ(Shown(), "") << "held";
    dlg->OnTimer(CQuenlithDlg::kHeldLineTimer);
    EXPECT_EQ(Shown(), "Str: 1") << "then shown as it is";
    EXPECT_EQ(dlg->m_nTotalRolls, 0U) << "and not judged: it holds no value of Int to Con";
    Feed("Str of the roll\n\r");
    EXPECT_EQ(Shown(), "Str: 1Str of the roll\r\n");
    Feed("Strength ");
    EXPECT_EQ(Shown(), "Str: 1Str of the roll\r\nStrength ")
        << "a first word that cannot match: shown at once";
}

TEST_F(TelnetTest, AHeldPieceThatTurnsOutPlainIsShownAsSent) {
    Connect();
    Arrive("Str: 18 Int");
    Arrive("elligence is high\n\r");
    EXPECT_EQ(Shown(), "Str: 18 Intelligence is high\r\n");
    EXPECT_EQ(dlg->m_nTotalRolls, 0U);
}

}  // namespace
