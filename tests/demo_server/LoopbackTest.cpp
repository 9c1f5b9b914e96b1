// Runs the real server executable and plays against it over 127.0.0.1.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/DemoServer.h"
#include "tests/support/SpinUntil.h"

namespace {

// Group 1 captures the whole summary line, which the server also writes to its own output; seconds
// carry three decimals and the rate one.
const std::string kSummaryPattern =
    R"(Served (\d+) rolls in \d+\.\d{3} seconds \(\d+\.\d rolls per second\)\.)";

// Reads from fd until `until` has been seen (or, with an empty `until`, end of stream).
// Returns everything read; fails the test on timeout.
std::string readUntil(int fd, std::string& buffer, const std::string& until) {
    for (;;) {
        if (!until.empty()) {
            // Returns up to and including the marker and leaves anything after it in the buffer
            // for the next call, since one read can bring the end of one message and the start of
            // the next.
            if (const auto at = buffer.find(until); at != std::string::npos) {
                std::string got = buffer.substr(0, at + until.size());
                buffer.erase(0, at + until.size());
                return got;
            }
        }
        // A timeout or poll error records a failure and hands back, and clears, whatever was
        // buffered, so a hung server costs at most kSafetyMs per wait.
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, kSafetyMs);
        if (ready <= 0) {
            ADD_FAILURE() << "timed out waiting for '" << until << "', have '" << buffer << "'";
            return std::exchange(buffer, {});
        }
        char chunk[4096];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        // Zero bytes means the peer closed; with an empty marker that is the expected end of
        // stream, otherwise a failure.
        if (n <= 0) {
            if (!until.empty()) {
                ADD_FAILURE() << "stream ended before '" << until << "', have '" << buffer << "'";
            }
            return std::exchange(buffer, {});
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

// A blocking TCP client of the loopback address; buffer_ keeps bytes read past a marker so the
// next read sees them first.
class Client {
public:
    explicit Client(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ADD_FAILURE() << "connect failed: " << errno;
        }
    }
    ~Client() { closeNow(); }

    // MSG_NOSIGNAL turns a write to a peer-closed socket into an error instead of SIGPIPE, which
    // would end the test process; a short or failed write fails the test.
    void send(const std::string& bytes) const {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    std::string readUntil(const std::string& until) { return ::readUntil(fd_, buffer_, until); }
    std::string readToEnd() { return ::readUntil(fd_, buffer_, ""); }

    // Abortive close: the server sees a reset instead of an orderly end.
    void reset() {
        // Linger on with a zero timeout makes close() drop unsent data and send a reset.
        const linger hard{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        closeNow();
    }
    // Ends only the sending side: the server reads end of input while the client can still read
    // the replies.
    void shutdownWrite() const { shutdown(fd_, SHUT_WR); }
    void closeNow() {
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
    std::string buffer_;
};

// Prompts have no line end, so a read up to one stops exactly where the server waits for input.
const std::string kNamePrompt = "By what name are you known? ";
const std::string kKeepPrompt = "Keep these stats? (y/n) ";

// --once serves one client; the script fixes the first two rolls and seed 5 the third; --split
// with a 1 ms delay sends lines in pieces the reader must join. An unclear answer repeats the
// prompt without a new roll, while n, N with a bare line feed, and y padded with blanks are all
// taken.
TEST(LoopbackTest, PlaysAGameAndRecordsTheClientBytes) {
    DemoServer server({"--once", "--sequence", "13,9,12,15,11,10;18,18,18,18,18,18", "--seed", "5", "--rolls",
                       "3", "--split", "--split-delay-ms", "1"});
    ASSERT_GT(server.Port(), 0);
    Client client(server.Port());

    EXPECT_EQ(client.readUntil(kNamePrompt),
              "Welcome to the Quenlith demo realm, at the inn of \xc3\x85rhus.\r\n"
              "The dice here decide what you are born with.\r\n"
              "Let us create your character.\r\n" +
                  kNamePrompt);
    client.send("Tester\r\n");
    EXPECT_EQ(client.readUntil(kKeepPrompt),
              "Str: 13 Int: 9 Wis: 12 Dex: 15 Con: 11 Cha: 10\r\n" + kKeepPrompt);
    client.send("huh\r\n");
    EXPECT_EQ(client.readUntil(kKeepPrompt), "Please answer y or n.\r\n" + kKeepPrompt);
    client.send("n\r\n");
    EXPECT_EQ(client.readUntil(kKeepPrompt),
              "Str: 18 Int: 18 Wis: 18 Dex: 18 Con: 18 Cha: 18\r\n" + kKeepPrompt);
    client.send("N\n");
    const std::string third = client.readUntil(kKeepPrompt);
    EXPECT_TRUE(std::regex_match(
        third, std::regex(R"(Str: \d+ Int: \d+ Wis: \d+ Dex: \d+ Con: \d+ Cha: \d+\r\n)" +
                          std::regex_replace(kKeepPrompt, std::regex(R"([?()])"), R"(\$&)"))))
        << third;
    client.send(" y \r\n");

    const std::string rest = client.readToEnd();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        rest, m, std::regex("Your character Tester is created\\. Welcome!\r\n(" + kSummaryPattern + ")\r\n")))
        << rest;
    // The summary the client got must equal the line the server wrote out, and the transcript must
    // hold the client's bytes exactly as sent, line ends and blanks included.
    EXPECT_EQ(server.ReadOutputLine(kSafetyMs), m[1].str());
    client.closeNow();
    EXPECT_EQ(server.ExitCode(), 0);
    EXPECT_EQ(server.Transcript(), "Tester\r\nhuh\r\nn\r\nN\n y \r\n");
}

TEST(LoopbackTest, HangsUpInTheMiddleOfAStatLine) {
    DemoServer server(
        {"--once", "--sequence", "13,9,12,15,11,10;18,18,18,18,18,18", "--close-mid-line", "1"});
    ASSERT_GT(server.Port(), 0);
    Client client(server.Port());
    client.readUntil(kNamePrompt);
    client.send("Cut\r\n");
    client.readUntil(kKeepPrompt);
    client.send("n\r\n");
    EXPECT_EQ(client.readToEnd(), "Str: 18 Int: 18 Wis: 18");
    client.closeNow();
    EXPECT_EQ(server.ExitCode(), 0);
}

// The roll log holds the values of every stat line the client got, in order: in the dialogue, with
// split writes, and in a flood; a line cut short by a hang-up is no roll.
struct RollLogCase {
    const char* name;
    std::vector<std::string> options;
    int answers;  // how many rolls the client answers as they come; 0: all at once (a flood)
    int rolls;    // how many whole stat lines it gets
};

class RollLogTest : public ::testing::TestWithParam<RollLogCase> {};

TEST_P(RollLogTest, HoldsTheValuesOfEveryStatLineSent) {
    // mkstemp makes a unique empty file and fills in the XXXXXX; it is closed at once and only its
    // path goes to the server.
    char pattern[] = "/tmp/quenlith-roll-log-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string log = pattern;
    std::vector<std::string> options = {"--once", "--seed", "7", "--rolls", "4", "--roll-log", log};
    options.insert(options.end(), GetParam().options.begin(), GetParam().options.end());
    DemoServer server(options);
    ASSERT_GT(server.Port(), 0);
    Client client(server.Port());
    std::string received;
    // In the dialogue modes the client waits for each question before answering n; in a flood it
    // sends every n up front and only reads.
    if (GetParam().answers > 0) {
        received += client.readUntil(kNamePrompt);
        client.send("Logged\r\n");
        for (int roll = 0; roll < GetParam().answers; ++roll) {
            received += client.readUntil(kKeepPrompt);
            client.send("n\r\n");
        }
    } else {
        for (int roll = 0; roll < GetParam().rolls; ++roll)
            client.send("n\r\n");  // the flood waits for them at its end
    }
    received += client.readToEnd();
    client.closeNow();
    EXPECT_EQ(server.ExitCode(), 0);

    std::string shown;
    // Each whole stat line received becomes one log line of six comma-separated values; a cut line
    // lacks \r\n and so does not match.
    const std::regex statLine(R"(Str: (\d+) Int: (\d+) Wis: (\d+) Dex: (\d+) Con: (\d+) Cha: (\d+)\r\n)");
    int rolls = 0;
    for (auto it = std::sregex_iterator(received.begin(), received.end(), statLine);
         it != std::sregex_iterator(); ++it, ++rolls) {
        for (int i = 1; i <= 6; ++i)
            shown += (*it)[i].str() + (i < 6 ? "," : "\n");
    }
    EXPECT_EQ(rolls, GetParam().rolls) << received;
    std::ifstream in(log);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(log.c_str());
    EXPECT_EQ(written, shown);
}

// cut_mid_line answers three rolls and gets three whole lines; flood answers nothing interactively
// yet must still show four whole lines.
const RollLogCase kRollLogCases[] = {
    {"dialogue", {"--sequence", "13,9,12,15,11,10"}, 4, 4},
    {"split", {"--split", "--split-delay-ms", "0"}, 4, 4},
    {"cut_mid_line", {"--close-mid-line", "3"}, 3, 3},
    {"flood", {"--flood", "2"}, 0, 4},
};

INSTANTIATE_TEST_SUITE_P(Modes, RollLogTest, ::testing::ValuesIn(kRollLogCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A client that answers as soon as the stat line has come, while the question is still on its way:
// the answer is taken for the roll it follows.
TEST(LoopbackTest, TakesAnAnswerBeforeTheQuestionIsWritten) {
    // With 300 ms between the halves of each split line, the client's reroll arrives before the
    // question that asks for it.
    DemoServer server({"--once", "--seed", "5", "--split", "--split-delay-ms", "300", "--answers",
                       "reroll,accept", "--format", "padded", "--roll-log", "/dev/null"});
    ASSERT_GT(server.Port(), 0);
    Client client(server.Port());
    client.readUntil(kNamePrompt);
    client.send("Early\r\n");
    client.readUntil("Str ");
    client.send("reroll\r\n");  // the second half of the line, and the question, come 300 ms later
    const std::string question = "or reroll to try again: ";
    // The first read takes the rest of the first roll up to its question, the second the whole
    // next roll; no Please type message in either means the early answer was taken.
    const std::string rest = client.readUntil(question) + client.readUntil(question);
    EXPECT_EQ(rest.find("Please type"), std::string::npos) << rest;
    client.send("accept\r\n");
    EXPECT_NE(client.readUntil("Welcome!").find("Your character Early is created."), std::string::npos);
    client.closeNow();
    EXPECT_EQ(server.ExitCode(), 0);
}

// A rude client must not take the server down; the next one is served normally.
TEST(LoopbackTest, SurvivesResetsGarbageAndHalfCloses) {
    // Three connections in turn, after which the server exits with 0; the sequence scripts the
    // first roll of each.
    DemoServer server({"--max-connections", "3", "--sequence", "13,9,12,15,11,10"});
    const int port = server.Port();
    ASSERT_GT(port, 0);
    const std::string firstLine = "Str: 13 Int: 9 Wis: 12 Dex: 15 Con: 11 Cha: 10\r\n";
    {
        Client rude(port);
        rude.readUntil(kNamePrompt);
        // Binary bytes and 20000 letters with no line end, then a reset, while the server waits
        // for a name.
        rude.send(std::string("\0\xff\xfb\x01garbage", 12) + std::string(20000, 'x'));
        rude.reset();
    }
    {
        Client halfClosing(port);
        // All input comes before any prompt is read: name Half, an unclear what, y to accept, then
        // bye with no line end, after which no text containing You say may appear.
        halfClosing.send("Half\r\nwhat\r\ny\r\nbye");  // the last line never gets its line end
        halfClosing.shutdownWrite();
        const std::string all = halfClosing.readToEnd();
        EXPECT_NE(all.find(kNamePrompt + firstLine + kKeepPrompt + "Please answer y or n.\r\n" + kKeepPrompt +
                           "Your character Half is created. Welcome!\r\n"),
                  std::string::npos)
            << all;
        EXPECT_EQ(all.find("You say"), std::string::npos) << all;
    }
    Client polite(port);
    polite.readUntil(kNamePrompt);
    polite.send("Polite\r\n");
    // The third client gets the scripted first roll again, so earlier connections did not use it
    // up.
    EXPECT_EQ(polite.readUntil(kKeepPrompt), firstLine + kKeepPrompt);  // every connection starts over
    polite.closeNow();
    EXPECT_EQ(server.ExitCode(), 0);
}

// The signal that stops the server.
class StopSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(StopSignalTest, ExitsCleanly) {
    // Default options; the client holds its name prompt when the signal arrives, and the server
    // must exit with 0 and close the connection without sending more.
    DemoServer server({});
    ASSERT_GT(server.Port(), 0);
    Client client(server.Port());
    client.readUntil(kNamePrompt);  // the server is busy with this client now
    server.Signal(GetParam());
    EXPECT_EQ(server.ExitCode(), 0);
    EXPECT_EQ(client.readToEnd(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGTERM, SIGINT), [](const auto& info) {
    return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
});

TEST(LoopbackTest, BadOptionExitsWithUsageError) {
    // Port 70000 is out of range, so the server exits with 2 and Port() stays 0.
    DemoServer server({"--port", "70000"});
    EXPECT_EQ(server.Port(), 0) << "it never listens";
    EXPECT_EQ(server.ExitCode(), 2);
}

}  // namespace
