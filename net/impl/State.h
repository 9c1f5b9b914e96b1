// Private to the socket's sources: what Socket.cpp keeps of a connection, and what the blocking calls
// (Wait.cpp), the cancel targets (Cancel.cpp) and the seams (Seams.cpp) need of one another.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/Socket.h"

class QObject;
class QSocketNotifier;
class QTimer;

namespace net {

struct Socket::State {
    SocketOwner* owner;
    int fd = -1;
    std::uint64_t serial = 0;  // tells this connection from any later one; 0 when closed
    Error lastError = Error::kNone;
    Failure lastFailure = Failure::kNone;
    // Bytes taken from the system and not yet read: buffer[head, tail).
    std::vector<char> buffer;
    std::size_t head = 0;
    std::size_t tail = 0;
    // What the system still held beside the buffer when it was last filled.
    std::size_t systemHeld = 0;
    bool peerClosed = false;     // the system reported the end of the stream (or a reset)
    bool closeNotified = false;  // OnClose has run; the socket is no longer watched
    bool inReceiveHandler = false;
    bool readInHandler = false;  // a read ran during the current OnReceive
    bool awaitingRead = false;   // an OnReceive read nothing: no more until the program reads
    bool postPending = false;
    bool receiveRequested = false;  // OnReceive is due even with the buffer empty
    bool sendStalled = false;       // a send gave up on a peer that took nothing
    bool sendWanted = false;        // OnSend is due once the system has room again
    std::vector<QPointer<QWidget>> cancelTargets;
    // Owns the notifiers and the retry timer; deleting it also drops any queued delivery.
    std::unique_ptr<QObject> context;
    QSocketNotifier* notifier = nullptr;
    QSocketNotifier* writeNotifier = nullptr;
    QTimer* retry = nullptr;

    explicit State(SocketOwner* o);
    ~State();
    std::size_t Buffered() const { return tail - head; }
};

struct SocketAccess {
    static Socket::State& Of(Socket& s) { return *s.m; }
};

// Closes the connection, if any, without a notification.
void CloseState(Socket::State& d);
// Takes over a freshly connected descriptor in place of the socket's connection.
void Adopt(Socket::State& d, int fd);

// The blocking calls. A connected descriptor, or -1 with `error` and `failure` set.
int ConnectAny(const std::string& host, unsigned port, const std::vector<QPointer<QWidget>>& cancelTargets,
               Error& error, Failure& failure);
// The failure a connect's errno, or a name lookup's getaddrinfo status, stands for.
Failure FailureOfErrno(int code);
Failure FailureOfLookup(int status);
enum class Sent { kAll, kFailed, kStalled, kCancelled };
// Sends every byte for one limit in all. After a stall, a send that finds no room at once gives up at once.
Sent SendAll(int fd, const char* data, std::size_t length, bool stalled,
             const std::vector<QPointer<QWidget>>& cancelTargets);

// The seams, as the sources see them. How long a blocking Connect or Send waits before it gives up.
int BlockingTimeoutMs();
bool Tracing();
// Asks the kernel to stamp the arrival of data on a new connection, while a trace is set.
void StartTracing(int fd);
// A read that reports the kernel's arrival time of the data it brings to the trace.
long ReceiveTraced(int fd, void* buffer, std::size_t size);
void TraceSend();

// Marks the handling of a notification, for InNotification.
struct NotificationScope {
    NotificationScope();
    ~NotificationScope();
    NotificationScope(const NotificationScope&) = delete;
    NotificationScope& operator=(const NotificationScope&) = delete;
};

}  // namespace net
