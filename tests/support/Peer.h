// A game server stand-in for tests: listens on 127.0.0.1, accepts the program's connection, writes
// exactly the bytes a test chooses and reads back exactly what the program sent.
#pragma once

#include <cstddef>
#include <string>

// Told when the peer cannot do what it was asked: its listener cannot be made, or a write does not go
// out whole. Tests record a failure of the running test; without a reporter the process ends.
using PeerFailure = void (*)(const std::string& what);
void SetPeerFailure(PeerFailure report);

class Peer {
public:
    // `receiveBuffer`, when not 0, is the size of the connection's receive buffer: a small one makes a
    // peer that does not read fill up soon.
    explicit Peer(int receiveBuffer = 0);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    int Port() const { return m_port; }
    // Takes the next connection waiting on the listener; false if none came within the safety limit.
    bool Accept();
    // Reports a failure (and returns false) when the connection would not take every byte.
    bool Write(const std::string& bytes);
    // Everything the program sent until it closed its side.
    std::string ReadToEnd();
    // Whether a read has met the end of the program's stream (rather than the safety limit).
    bool SawEnd() const { return m_sawEnd; }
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
    bool m_sawEnd = false;
};

// A port on 127.0.0.1 with nothing listening, kept bound for as long as this lives, so that no other
// socket takes it meanwhile: a connection to it is refused.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};
