// Runs the real server executable and plays against it over 127.0.0.1.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Safety net only: every wait below ends as soon as the awaited bytes or event arrive.
constexpr int kTimeoutMs = 10000;

const std::string kSummaryPattern =
    R"(Served (\d+) rolls in \d+\.\d{3} seconds \(\d+\.\d rolls per second\)\.)";

// Reads from fd until `until` has been seen (or, with an empty `until`, end of stream).
// Returns everything read; fails the test on timeout.
std::string readUntil(int fd, std::string& buffer, const std::string& until) {
    for (;;) {
        if (!until.empty()) {
            if (const auto at = buffer.find(until); at != std::string::npos) {
                std::string got = buffer.substr(0, at + until.size());
                buffer.erase(0, at + until.size());
                return got;
            }
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, kTimeoutMs);
        if (ready <= 0) {
            ADD_FAILURE() << "timed out waiting for '" << until << "', have '" << buffer << "'";
            return std::exchange(buffer, {});
        }
        char chunk[4096];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) {
            if (!until.empty()) {
                ADD_FAILURE() << "stream ended before '" << until << "', have '" << buffer << "'";
            }
            return std::exchange(buffer, {});
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        args.insert(args.begin(), DEMO_SERVER_PATH);
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, DEMO_SERVER_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        stdout_ = out[0];
        if (rc != 0) {
            ADD_FAILURE() << "cannot start " << DEMO_SERVER_PATH;
            pid_ = -1;
        }
    }

    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(stdout_);
    }

    // The first stdout line names the port.
    int port() {
        const std::string line = readStdoutLine();
        std::smatch m;
        if (!std::regex_match(line, m, std::regex(R"(listening on 127\.0\.0\.1:(\d+))"))) {
            ADD_FAILURE() << "unexpected first line '" << line << "'";
            return -1;
        }
        return std::stoi(m[1]);
    }

    std::string readStdoutLine() {
        std::string line = readUntil(stdout_, stdoutBuffer_, "\n");
        if (!line.empty()) {
            line.pop_back();
        }
        return line;
    }

    void signal(int sig) const { kill(pid_, sig); }

    // Waits for exit; stdout reaching end of stream means the process is gone.
    int exitCode() {
        readUntil(stdout_, stdoutBuffer_, "");
        int status = 0;
        const pid_t pid = std::exchange(pid_, -1);
        if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
            return -1;
        }
        return WEXITSTATUS(status);
    }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    std::string stdoutBuffer_;
};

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

    void send(const std::string& bytes) const {
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    std::string readUntil(const std::string& until) { return ::readUntil(fd_, buffer_, until); }
    std::string readToEnd() { return ::readUntil(fd_, buffer_, ""); }

    // Abortive close: the server sees a reset instead of an orderly end.
    void reset() {
        const linger hard{1, 0};
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        closeNow();
    }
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

const std::string kNamePrompt = "By what name are you known? ";
const std::string kKeepPrompt = "Keep these stats? (y/n) ";

std::string tempPath(const std::string& name) {
    const std::string path = ::testing::TempDir() + "quenlith_demo_" + std::to_string(getpid()) + "_" + name;
    unlink(path.c_str());
    return path;
}

std::string fileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LoopbackTest, PlaysAGameAndRecordsTheClientBytes) {
    const std::string transcript = tempPath("transcript");
    ServerProcess server({"--port", "0", "--once", "--sequence", "13,9,12,15,11,10;18,18,18,18,18,18",
                          "--seed", "5", "--rolls", "3", "--split", "--split-delay-ms", "1", "--transcript",
                          transcript});
    const int port = server.port();
    ASSERT_GT(port, 0);
    Client client(port);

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
    EXPECT_EQ(server.readStdoutLine(), m[1].str());
    client.closeNow();
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_EQ(fileContents(transcript), "Tester\r\nhuh\r\nn\r\nN\n y \r\n");
    unlink(transcript.c_str());
}

TEST(LoopbackTest, HangsUpInTheMiddleOfAStatLine) {
    ServerProcess server({"--port", "0", "--once", "--sequence", "13,9,12,15,11,10;18,18,18,18,18,18",
                          "--close-mid-line", "1"});
    Client client(server.port());
    client.readUntil(kNamePrompt);
    client.send("Cut\r\n");
    client.readUntil(kKeepPrompt);
    client.send("n\r\n");
    EXPECT_EQ(client.readToEnd(), "Str: 18 Int: 18 Wis: 18");
    client.closeNow();
    EXPECT_EQ(server.exitCode(), 0);
}

// A rude client must not take the server down; the next one is served normally.
TEST(LoopbackTest, SurvivesResetsGarbageAndHalfCloses) {
    ServerProcess server({"--port", "0", "--max-connections", "3", "--sequence", "13,9,12,15,11,10"});
    const int port = server.port();
    const std::string firstLine = "Str: 13 Int: 9 Wis: 12 Dex: 15 Con: 11 Cha: 10\r\n";
    {
        Client rude(port);
        rude.readUntil(kNamePrompt);
        rude.send(std::string("\0\xff\xfb\x01garbage", 12) + std::string(20000, 'x'));
        rude.reset();
    }
    {
        Client halfClosing(port);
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
    EXPECT_EQ(polite.readUntil(kKeepPrompt), firstLine + kKeepPrompt);  // every connection starts over
    polite.closeNow();
    EXPECT_EQ(server.exitCode(), 0);
}

TEST(LoopbackTest, StopSignalsExitCleanly) {
    for (int sig : {SIGTERM, SIGINT}) {
        ServerProcess server({"--port", "0"});
        Client client(server.port());
        client.readUntil(kNamePrompt);  // the server is busy with this client now
        server.signal(sig);
        EXPECT_EQ(server.exitCode(), 0) << "signal " << sig;
        EXPECT_EQ(client.readToEnd(), "");
    }
}

TEST(LoopbackTest, BadOptionExitsWithUsageError) {
    ServerProcess server({"--port", "70000"});
    EXPECT_EQ(server.exitCode(), 2);
}

}  // namespace
