// The bundled demo game server, started for a test on a free port of 127.0.0.1.
#pragma once

#include <string>
#include <vector>

class DemoServer {
public:
    // `path` is the server executable; by default the one this build made.
    explicit DemoServer(std::vector<std::string> options, std::string path = DEMO_SERVER_PATH);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    int Port() const { return m_port; }
    // The next line the server prints on its standard output, without its line end; empty when none
    // comes within `timeoutMs`.
    std::string ReadOutputLine(int timeoutMs);
    // Everything the server has received from its clients so far.
    std::string Transcript() const;
    // Waits (running the window) until the transcript holds `bytes`, or the safety limit passes.
    bool WaitForTranscript(const std::string& bytes) const;

private:
    int m_pid = -1;
    int m_out = -1;
    int m_port = 0;
    std::string m_transcript;
};
