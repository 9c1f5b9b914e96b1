// The bundled demo game server, started for a test on a free port of 127.0.0.1, with a transcript of
// what its clients send.
#pragma once

#include <string>
#include <vector>

class DemoServer {
public:
    // Runs the server this build made with `options` after its own port and transcript options (a later
    // option wins over an earlier one).
    explicit DemoServer(std::vector<std::string> options);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // The port the server's first line names ("listening on 127.0.0.1:PORT"); 0 when no such line came.
    int Port() const { return m_port; }
    // The next line the server prints on its standard output, without its line end; empty when none
    // comes within `timeoutMs`.
    std::string ReadOutputLine(int timeoutMs);
    // Everything the server has received from its clients so far.
    std::string Transcript() const;
    // Waits (running the window) until the transcript holds `bytes`, or the safety limit passes.
    bool WaitForTranscript(const std::string& bytes) const;
    void Signal(int signal) const;
    // Waits until the server has ended (its output closes) and returns its exit status; -1 when it was
    // ended by a signal or did not end within the safety limit.
    int ExitCode();

private:
    int m_pid = -1;
    int m_out = -1;
    int m_port = 0;
    std::string m_transcript;
};
