// A game server stand-in for tests: listens on 127.0.0.1, accepts the program's connection, writes
// exactly the bytes a test chooses and reads back exactly what the program sent.
#pragma once

#include <string>

class Peer {
public:
    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    int Port() const { return m_port; }
    // Takes the next connection waiting on the listener; false if none came within the safety limit.
    bool Accept();
    void Write(const std::string& bytes);
    // Everything the program sent until it closed its side.
    std::string ReadToEnd();
    // Waits until `count` bytes have come (or the safety limit passes) and returns what came.
    std::string Read(size_t count);
    // Closes the connection (with a reset when asked) and the listener stays.
    void Close(bool reset = false);
    // Stops listening, so a later connect is refused.
    void StopListening();
    bool Connected() const { return m_conn >= 0; }
    // Whether a connection is waiting to be accepted now.
    bool HasPendingConnection() const;

private:
    int m_listener = -1;
    int m_conn = -1;
    int m_port = 0;
};

// A port on 127.0.0.1 with nothing listening.
int UnusedPort();

// Runs the event loop until `done` returns true or about ten seconds pass; returns `done()`. The limit
// is only a safety net: every wait ends on the condition.
template <class F>
bool SpinUntil(F done);

bool SpinUntilImpl(bool (*check)(void*), void* context);

template <class F>
bool SpinUntil(F done) {
    return SpinUntilImpl([](void* c) { return (*static_cast<F*>(c))(); }, &done);
}
