/*
 * Starts the server executable as a child process on port 0 with a fresh temporary transcript
 * file, and reads the chosen port from its first output line. On destruction it stops and reaps
 * the child, then removes the file. Transcript rereads the whole file on each call, and
 * WaitForTranscript polls it.
 */
#include "tests/DemoServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/Peer.h"

extern char** environ;

DemoServer::DemoServer(std::vector<std::string> options, std::string path) {
    // mkstemp creates a file with a unique name; only the name is passed on.
    char pattern[] = "/tmp/quenlith-transcript-XXXXXX";
    const int fd = ::mkstemp(pattern);
    ::close(fd);
    m_transcript = pattern;
    std::vector<std::string> args = {path, "--port", "0", "--transcript", m_transcript};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // On failure m_pid stays -1 and m_port stays 0.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    ::posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    m_out = pipeFds[0];

    // "listening on 127.0.0.1:PORT"
    const std::string line = ReadOutputLine(10000);
    const size_t colon = line.rfind(':');
    if (colon != std::string::npos)
        m_port = std::atoi(line.c_str() + colon + 1);
}

std::string DemoServer::ReadOutputLine(int timeoutMs) {
    std::string line;
    char c;
    pollfd p{m_out, POLLIN, 0};
    // One byte per poll, so no byte after the newline is consumed; a timeout, EOF or error returns
    // the partial line.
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
    // Waits on length alone, then requires an exact match.
    return SpinUntil([&] { return Transcript().size() >= bytes.size(); }) && Transcript() == bytes;
}
