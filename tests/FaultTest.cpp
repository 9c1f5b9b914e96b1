// Faults of the server and of files: each ends with the window usable and in the state it should be.
#include <poll.h>
#include <sys/socket.h>

#include <ostream>
#include <random>
#include <thread>

#include "link/RollerSock.h"
#include "platform/Seams.h"
#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"

namespace {

class FaultTest : public DialogTest {
protected:
    void TearDown() override {
        seams::SetBlockingTimeoutMs(0);
        DialogTest::TearDown();
    }
    // The user's way back after any fault: Disconnect when it is offered, then Connect.
    void ReconnectTo(Peer& p) {
        if (Enabled(IDC_DISCONNECT))
            Click(IDC_DISCONNECT);
        ASSERT_TRUE(Enabled(IDC_CONNECT));
        ConnectTo(p);
    }
    Peer peer;
};

}  // namespace

TEST_F(FaultTest, ResetInTheMiddleOfALine) {
    Open();
    ConnectTo(peer);
    peer.Write("Str: 1");
    peer.Close(/*reset=*/true);
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Disconnected"; }));
    EXPECT_FALSE(dlg->m_bConnected);
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    EXPECT_FALSE(Enabled(IDC_DISCONNECT));
    ReconnectTo(peer);
}

TEST_F(FaultTest, ServerClosesWhileAFileIsBeingSent) {
    std::string file;
    std::string sent;  // the file as it goes on the wire
    for (int i = 0; i < 40000; ++i) {
        const std::string line = "say line " + std::to_string(i) + " of a long speech";
        file += line + "\n";
        sent += line + "\r\n";
    }
    WriteFile("speech.txt", file);
    Open();
    ConnectTo(peer);
    // The server reads a little, then hangs up while the window is still sending.
    std::string got;
    std::thread server([&] {
        got = peer.Read(4096);
        peer.Close(true);
    });
    dlg->m_strSendFile = Path("speech.txt").c_str();
    dlg->SendTextFile();
    server.join();
    ASSERT_GE(got.size(), 4096u);
    EXPECT_EQ(got, sent.substr(0, got.size())) << "the server got the file's first lines, in order";
    EXPECT_EQ(Text(IDC_STATUS), "File sent");
    // Once the window runs, it learns of the hang-up.
    ASSERT_TRUE(SpinUntil([&] { return !dlg->m_bConnected; }));
    EXPECT_EQ(Text(IDC_STATUS), "Disconnected");
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    EXPECT_FALSE(Enabled(IDC_DISCONNECT));
    EXPECT_EQ(Log(), "Successfully connected\r\n\r\nSocket disconnected\r\n\r\n")
        << "sent lines are not logged";
    ReconnectTo(peer);
}

TEST_F(FaultTest, ServerThatNeverSpeaks) {
    Open();
    ConnectTo(peer);
    for (int tick = 0; tick < 5; ++tick)
        dlg->OnTimer(1);
    SetText(IDC_SEND_TEXT, "hello?");
    Click(IDC_SEND);
    EXPECT_EQ(peer.Read(8), "hello?\r\n");
    EXPECT_EQ(Text(IDC_STATUS), "Connected");
    EXPECT_TRUE(Enabled(IDC_DISCONNECT));
    ReconnectTo(peer);
}

TEST_F(FaultTest, ServerThatStopsReadingDoesNotHoldTheWindow) {
    seams::SetBlockingTimeoutMs(200);
    std::string file;
    for (int i = 0; i < 400000; ++i)
        file += "a line the server will never read, number " + std::to_string(i) + "\n";
    WriteFile("flood.txt", file);
    Open();
    ConnectTo(peer);
    dlg->m_strSendFile = Path("flood.txt").c_str();
    dlg->SendTextFile();  // gives up on the first line the server does not take, then fails fast
    EXPECT_EQ(Text(IDC_STATUS), "File sent");
    EXPECT_EQ(dlg->m_pSocket->Send("n\r\n", 3), SOCKET_ERROR);
    ReconnectTo(peer);
    EXPECT_EQ(dlg->m_pSocket->Send("n\r\n", 3), 3) << "a new connection sends again";
    EXPECT_EQ(peer.Read(3), "n\r\n");
}

TEST_F(FaultTest, ServerThatReadsAgainGetsTheNextAnswer) {
    seams::SetBlockingTimeoutMs(200);
    std::string file;
    for (int i = 0; i < 400000; ++i)
        file += "a line the server reads late, number " + std::to_string(i) + "\n";
    WriteFile("flood.txt", file);
    Open();
    ConnectTo(peer);
    dlg->m_strSendFile = Path("flood.txt").c_str();
    dlg->SendTextFile();  // stalls past the limit
    EXPECT_EQ(dlg->m_pSocket->Send("n\r\n", 3), SOCKET_ERROR) << "still no room: fails at once";

    // The server reads again, up to the answer that must come after the stall.
    std::string got;
    std::thread server([&] {
        while (got.find("y\r\n") == std::string::npos) {
            const std::string chunk = peer.Read(1);
            if (chunk.empty())
                break;  // the safety limit passed
            got += chunk;
        }
    });
    // A send that finds no room fails at once and sends nothing, so the answer is tried until it goes.
    const bool sent = SpinUntil([&] { return dlg->m_pSocket->Send("y\r\n", 3) == 3; });
    server.join();
    EXPECT_TRUE(sent);
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got.substr(got.size() - 3), "y\r\n");
    EXPECT_EQ(got.rfind("a line the server reads late, number 0\r\n", 0), 0u) << "the file came first";
    EXPECT_EQ(dlg->m_pSocket->Send("n\r\n", 3), 3) << "later sends go on as before";
    EXPECT_EQ(peer.Read(3), "n\r\n");
    EXPECT_TRUE(dlg->m_bConnected);
}

TEST_F(FaultTest, BadValueIsReportedOncePerValueWhileLinesArrive) {
    Open();
    ConnectTo(peer);
    SetText(IDC_WANT_STR, "eight");
    peer.Write("one\r\n");
    ASSERT_TRUE(SpinUntil([&] { return Log().find("one") != std::string::npos; }));
    peer.Write("two\r\nthree\r\n");
    ASSERT_TRUE(SpinUntil([&] { return Log().find("three") != std::string::npos; }));
    EXPECT_EQ(seams::TakeMessageBoxTexts().size(), 1u) << "one box, not one per line";
    // The user's own Close reports it again, and keeps the window open.
    Click(IDOK);
    EXPECT_EQ(seams::TakeMessageBoxTexts().size(), 1u);
    EXPECT_FALSE(dlg->HasEnded());
}

TEST_F(FaultTest, AMendedBoxReportsTheNextBadValueAgain) {
    Open();
    ConnectTo(peer);
    const auto lineArrives = [&](const std::string& word) {
        peer.Write(word + "\r\n");
        return SpinUntil([&] { return Log().find(word) != std::string::npos; });
    };
    SetText(IDC_WANT_STR, "eight");
    ASSERT_TRUE(lineArrives("one"));
    EXPECT_EQ(seams::TakeMessageBoxTexts().size(), 1u);
    SetText(IDC_WANT_STR, "9");
    ASSERT_TRUE(lineArrives("two"));
    EXPECT_EQ(dlg->m_nWanted[0], 9u);
    SetText(IDC_WANT_STR, "eight");
    ASSERT_TRUE(lineArrives("three"));
    ASSERT_TRUE(lineArrives("four"));
    EXPECT_EQ(seams::TakeMessageBoxTexts().size(), 1u) << "the same bad text, once more after the mend";
    SetText(IDC_WANT_STR, "seven");
    ASSERT_TRUE(lineArrives("five"));
    EXPECT_EQ(seams::TakeMessageBoxTexts().size(), 1u) << "another bad text is reported too";
}

namespace {

struct BadSettings {
    const char* name;
    std::string file;
    std::string server;  // the host the window shows, when the case names one
};

void PrintTo(const BadSettings& c, std::ostream* out) {
    *out << c.name;
}

std::string RandomBytes(size_t count) {
    std::mt19937 random(7);
    std::string bytes;
    for (size_t i = 0; i < count; ++i)
        bytes += static_cast<char>(random() & 0xFF);
    return bytes;
}

const std::string kMegabyte(1 << 20, 'm');

const BadSettings kBadSettings[] = {
    {"binary", RandomBytes(4096), ""},
    {"a_1_MiB_first_line", kMegabyte + "\n23\nStr: %str\n", ""},
    {"a_1_MiB_parse_string", "host\n23\n" + kMegabyte + "\n", "host"},
    {"no_line_end_at_all", "hostonly", "hostonly"},
    {"zero_byte_in_the_host", std::string("ho\0st\n23\n", 9), "ho"},
};

class BadSettingsTest : public DialogTest, public ::testing::WithParamInterface<BadSettings> {};

}  // namespace

TEST_P(BadSettingsTest, NeverCrash) {
    const BadSettings& c = GetParam();
    Open(c.file);
    EXPECT_TRUE(seams::TakeMessageBoxTexts().empty());
    if (!c.server.empty()) {
        EXPECT_EQ(Text(IDC_SERVER), c.server);
    }
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    // The window still works: a line can be matched and logged.
    dlg->AppendOutput("still here\r\n");
    EXPECT_NE(Log().find("still here"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, BadSettingsTest, ::testing::ValuesIn(kBadSettings),
                         [](const auto& info) { return std::string(info.param.name); });
