/*
 * Runs the demo server as a child process and talks to it through files and a pipe. The
 * constructor spawns it with port 0 and a fresh transcript file, reads its first output line to
 * learn the port, and keeps the pipe's read end for later lines. ExitCode drains that pipe to its
 * end and reaps the child; otherwise the destructor ends it with SIGTERM. The transcript file is
 * removed on destruction.
 */
#include "tests/support/DemoServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <utility>

#include "tests/support/SpinUntil.h"

extern char** environ;

DemoServer::DemoServer(std::vector<std::string> options) {
    char pattern[] = "/tmp/quenlith-transcript-XXXXXX";
    const int fd = ::mkstemp(pattern);
    ::close(fd);
    m_transcript = pattern;
    // Port 0 lets the system choose a free port, which the server names in its first line.
    std::vector<std::string> args = {DEMO_SERVER_PATH, "--port", "0", "--transcript", m_transcript};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets the pipe's write end as its standard output; dup2 clears close-on-exec on
    // that copy, so only the copy survives the exec.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (::posix_spawn(&m_pid, DEMO_SERVER_PATH, &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // With the parent's write end closed, the read end reaches end-of-file once the server exits,
    // which ExitCode waits for.
    m_out = pipeFds[0];

    // A server that prints no matching line within the wait leaves m_port at 0.
    const std::string line = ReadOutputLine(kSafetyMs);
    std::smatch port;
    if (std::regex_match(line, port, std::regex(R"(listening on 127\.0\.0\.1:(\d+))")))
        m_port = std::stoi(port[1]);
}

std::string DemoServer::ReadOutputLine(int timeoutMs) {
    std::string line;
    char c;
    pollfd p{m_out, POLLIN, 0};
    // Reads one byte at a time, so nothing past the line is taken from the pipe; the timeout
    // applies to each byte's wait.
    while (::poll(&p, 1, timeoutMs) > 0 && ::read(m_out, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

DemoServer::~DemoServer() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    if (m_out >= 0)
        ::close(m_out);
    ::unlink(m_transcript.c_str());
}

std::string DemoServer::Transcript() const {
    std::ifstream in(m_transcript, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool DemoServer::WaitForTranscript(const std::string& bytes) const {
    return SpinUntil([&] { return Transcript().size() >= bytes.size(); }) && Transcript() == bytes;
}

void DemoServer::Signal(int signal) const {
    if (m_pid > 0)
        ::kill(m_pid, signal);
}

int DemoServer::ExitCode() {
    if (m_pid <= 0)
        return -1;
    // The server's output closes when it has gone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSafetyMs);
    char buffer[256];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{m_out, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return -1;
        if (::read(m_out, buffer, sizeof buffer) <= 0)
            break;
    }
    int status = 0;
    // Setting m_pid to -1 stops the destructor from signalling or waiting for the reaped process.
    const int pid = std::exchange(m_pid, -1);
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
