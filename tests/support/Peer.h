// A game server stand-in for tests: listens on 127.0.0.1, accepts the program's connection, writes
// exactly the bytes a test chooses and reads back exactly what the program sent.
#pragma once

#include <cstddef>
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
    // False when the connection would not take every byte.
    bool Write(const std::string& bytes);
    // Everything the program sent until it closed its side.
    std::string ReadToEnd();
    // Waits until `count` bytes have come (or the safety limit passes) and returns what came.
    std::string Read(size_t count);
    // What the program has sent so far, without waiting for more.
    std::string TakeWaiting();
    // Ends the stream towards the program and keeps reading what it sends.
    void ShutdownWrite();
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
