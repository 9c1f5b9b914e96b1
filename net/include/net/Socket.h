// A TCP connection with notifications on the window's thread. The socket keeps a receive buffer of its
// own, so a reader that takes one byte at a time costs no system call; what is readable and what is
// waiting include what that buffer holds.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace net {

// Readies the process for sockets: a peer that goes away while we write must not end it. False when
// sockets cannot be used.
bool Init();

// Why the last call on a socket failed.
enum class Error {
    kNone,
    kNotConnected,  // the socket is not open
    kWouldBlock,    // nothing could be sent without waiting
    kFailed,        // the name did not resolve, the peer refused, or the connection failed
    kTimedOut,      // a blocking call ran out of time
    kCancelled,     // a blocking call was cancelled by the user
};

// Why the last Connect failed, as the system told it.
enum class Failure {
    kNone,
    kRefused,             // nothing listens on that port
    kNoSuchHost,          // the name does not resolve
    kLookupFailed,        // the name could not be looked up now (no name server answered)
    kTimedOut,            // no answer came within the limit
    kNetworkUnreachable,  // no route to that network
    kHostUnreachable,     // no route to that host
    kBadAddress,          // an empty host, or a port outside 1 to 65535
    kCancelled,
    kOther,
};
// The failure as the player is told it: "connection refused", "no such host" and the like.
const char* Describe(Failure failure);

// What a socket calls on its owner, on the window's thread, from the event loop.
class SocketOwner {
public:
    // Bytes are waiting. Bytes this call leaves unread bring another call after the window's other
    // events; a call that reads nothing brings no more until the program reads.
    virtual void OnReceive() {}
    // The peer has closed (or the connection failed) and nothing is left to read. Once per connection.
    virtual void OnClose() {}
    // There is room to send again, after a SendNow that could not hand over everything.
    virtual void OnSend() {}

protected:
    ~SocketOwner() = default;
};

class Socket {
public:
    explicit Socket(SocketOwner* owner = nullptr);
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // Connects to a host name or numeric address (IPv4 or IPv6), in place of any connection this socket
    // had (closed without a notification). A port outside 1 to 65535 fails at once. Blocks: see below.
    bool Connect(const std::string& host, unsigned port);
    // Hands every byte to the network: true once all went; false on an error, on a cancel, or when the
    // limit passed, however much went meanwhile. Blocks: see below.
    bool Send(const char* data, std::size_t length);
    // Hands to the network what the system takes now, without waiting: how many bytes, or -1 when the
    // connection failed or is not open. When not all went, OnSend follows once there is room.
    long SendNow(const char* data, std::size_t length);
    // Ends sending: the peer reads the end of the stream, while this side can still read.
    bool ShutdownSending();
    // Closes the connection; no notification follows. Harmless on a socket that is not open.
    void Close();

    bool IsOpen() const;
    Error LastError() const;
    // Why the last Connect failed; kNone after one that succeeded.
    Failure LastFailure() const;
    // The system's descriptor, for options the socket does not set itself; -1 when not open.
    int Descriptor() const;

    // True when a read would not wait: bytes are waiting (here or in the system), or the peer has closed.
    bool Readable();
    // The bytes waiting: in the buffer, which is first filled from the system when it is empty, and what
    // the system held beside it then. Bytes that arrive while the buffer holds some are counted once it
    // runs dry, so a reader that takes the count as its budget stops where the bytes waiting when it
    // began run out. 0 once the peer has closed and all is read.
    std::size_t Waiting();
    // The next waiting byte, left waiting; false when none is.
    bool Peek(char& c);
    // Takes up to `max` waiting bytes; how many (0 when none wait).
    std::size_t Take(char* out, std::size_t max);
    // The bytes in the buffer (filled first when it is empty), for a reader to look through in place;
    // valid until the next call on the socket. Consume takes the first `n` of them.
    std::string_view Buffered();
    void Consume(std::size_t n);
    // True once the peer has closed (or the connection failed) and every byte before that is taken.
    bool Ended();
    // Asks for another OnReceive soon although the buffer may be empty: a reader above this socket
    // still holds bytes it took from it.
    void RequestReceive();

    // Connect and Send block until done, each for one limit in all (about 20 seconds). While they wait
    // the window keeps painting, but no other handler runs: timer ticks and socket notifications wait
    // until the call returns, and so do clicks and keys, except that a click on one of the socket's
    // cancel targets (net/Cancel.h), or closing one that is a window, cancels the call first. The held
    // input is handled once the call returns.

    struct State;

private:
    friend struct SocketAccess;
    std::unique_ptr<State> m;
};

}  // namespace net
