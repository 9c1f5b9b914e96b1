// The connection on a POSIX descriptor: its receive buffer, and notifications from QSocketNotifier.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "impl/State.h"
#include "net/Hold.h"

namespace net {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kHeldRetryMs = 10;

std::uint64_t g_lastSerial = 0;

std::unordered_set<const Socket::State*>& Live() {
    static std::unordered_set<const Socket::State*> live;
    return live;
}

// Whether the socket is still open as it was when a delivery began: a handler may close, re-connect or
// delete its own socket.
bool StillOpen(const Socket::State* d, std::uint64_t serial) {
    return Live().count(d) > 0 && d->serial == serial;
}

void Watch(Socket::State& d, bool on) {
    if (d.notifier)
        d.notifier->setEnabled(on);
}

void Post(Socket::State& d);

// Reads what the system has into the empty buffer, without waiting. True when bytes came.
bool Fill(Socket::State& d) {
    if (d.peerClosed || d.fd < 0 || d.Buffered() > 0)
        return false;
    if (d.buffer.empty())
        d.buffer.resize(kBufferSize);
    d.head = d.tail = 0;
    d.systemHeld = 0;
    long n;
    do
        n = Tracing() ? ReceiveTraced(d.fd, d.buffer.data(), d.buffer.size())
                      : ::recv(d.fd, d.buffer.data(), d.buffer.size(), MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n > 0) {
        // A reset aborts the connection: bytes the system still held for it are dropped, not read. With
        // nothing held, the receive itself reports the reset.
        int pending = 0;
        socklen_t size = sizeof pending;
        if (::getsockopt(d.fd, SOL_SOCKET, SO_ERROR, &pending, &size) == 0 && pending != 0) {
            d.peerClosed = true;
            return false;
        }
        d.tail = static_cast<std::size_t>(n);
        // Counted with the buffer until it runs dry, so the count of waiting bytes is whole.
        int held = 0;
        if (static_cast<std::size_t>(n) == d.buffer.size() && ::ioctl(d.fd, FIONREAD, &held) == 0 && held > 0)
            d.systemHeld = static_cast<std::size_t>(held);
        return true;
    }
    // The end of the stream, a reset, or any other failure of an established connection ends it like a
    // close; nothing there yet is no failure.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
        d.peerClosed = true;
    return false;
}

// Fills the buffer for a read outside the notifications. The system will not report bytes already in
// our buffer, so we do, unless an OnReceive is running (Dispatch looks again when it returns). The call
// is due even if a reader above the socket takes the bytes before it comes: they are in that reader now.
void FillAndTell(Socket::State& d) {
    if (Fill(d) && !d.inReceiveHandler) {
        d.receiveRequested = true;
        Post(d);
    }
}

// Every read by the program: after it, an OnReceive that read nothing no longer stops further calls.
bool PrepareRead(Socket::State& d) {
    if (d.fd < 0)
        return false;
    d.readInHandler = true;
    if (d.awaitingRead) {
        d.awaitingRead = false;
        Post(d);
    }
    FillAndTell(d);
    return true;
}

// Delivers what the socket has to report: waiting bytes, or the peer's close (once).
void Dispatch(Socket::State* d, std::uint64_t serial) {
    if (!StillOpen(d, serial) || d->closeNotified)
        return;
    d->postPending = false;
    // The notifier stays on through an ordinary delivery: turning it off and on again costs the event
    // loop a wake-up each time. A delivery that cannot run now, or comes inside the handler (its end
    // looks again), turns it off.
    if (NotificationsHeld() || d->inReceiveHandler) {
        Watch(*d, false);
        // A blocking call or modal box is running; look again once it is over.
        if (!d->inReceiveHandler)
            d->retry->start(kHeldRetryMs);
        return;
    }
    Fill(*d);
    const NotificationScope notification;
    if (d->Buffered() > 0 || d->receiveRequested) {
        d->receiveRequested = false;
        d->awaitingRead = false;
        d->readInHandler = false;
        d->inReceiveHandler = true;
        if (d->owner)
            d->owner->OnReceive();
        if (!StillOpen(d, serial))
            return;  // closed, re-connected or deleted inside the handler
        d->inReceiveHandler = false;
        if (!d->readInHandler && d->Buffered() > 0) {
            d->awaitingRead = true;  // as with the system: nothing more until the program reads
            Watch(*d, false);
            return;
        }
        // A handler asked for by RequestReceive may take its bytes from a reader above the socket and
        // none from the socket: bytes that reach the system next must still be told of.
        // The system reports only what it holds: what the handler left in the buffer comes again, after
        // the window's other events, as does a request a delivery inside the handler had to set aside.
        if (d->Buffered() > 0 || d->receiveRequested)
            Post(*d);
        Watch(*d, true);
    } else if (d->peerClosed) {
        // The notifier goes off: at the end of the stream it would fire for ever.
        Watch(*d, false);
        d->closeNotified = true;
        if (d->owner)
            d->owner->OnClose();
    } else {
        Watch(*d, true);  // woke for nothing
    }
}

void Post(Socket::State& d) {
    if (d.postPending || !d.context)
        return;
    d.postPending = true;
    QMetaObject::invokeMethod(
        d.context.get(), [d = &d, serial = d.serial] { Dispatch(d, serial); }, Qt::QueuedConnection);
}

// Tells of room to send, once, after a send that could not hand over everything.
void DispatchWrite(Socket::State* d, std::uint64_t serial) {
    if (!StillOpen(d, serial) || !d->writeNotifier)
        return;
    d->writeNotifier->setEnabled(false);
    if (NotificationsHeld()) {
        QTimer::singleShot(kHeldRetryMs, d->context.get(), [d, serial] { DispatchWrite(d, serial); });
        return;
    }
    if (!d->sendWanted)
        return;
    d->sendWanted = false;
    const NotificationScope notification;
    if (d->owner)
        d->owner->OnSend();
}

void StartWatching(Socket::State& d) {
    d.context = std::make_unique<QObject>();
    d.notifier = new QSocketNotifier(static_cast<qintptr>(d.fd), QSocketNotifier::Read, d.context.get());
    d.retry = new QTimer(d.context.get());
    d.retry->setSingleShot(true);
    const auto deliver = [d = &d, serial = d.serial] { Dispatch(d, serial); };
    QObject::connect(d.notifier, &QSocketNotifier::activated, d.context.get(), deliver);
    QObject::connect(d.retry, &QTimer::timeout, d.context.get(), deliver);
    d.writeNotifier =
        new QSocketNotifier(static_cast<qintptr>(d.fd), QSocketNotifier::Write, d.context.get());
    d.writeNotifier->setEnabled(false);
    QObject::connect(d.writeNotifier, &QSocketNotifier::activated, d.context.get(),
                     [d = &d, serial = d.serial] { DispatchWrite(d, serial); });
}

}  // namespace

Socket::State::State(SocketOwner* o) : owner(o) {
    Live().insert(this);
}

Socket::State::~State() {
    CloseState(*this);
    Live().erase(this);
}

void CloseState(Socket::State& d) {
    if (d.fd < 0)
        return;
    d.context.reset();
    d.notifier = nullptr;
    d.writeNotifier = nullptr;
    d.retry = nullptr;
    ::close(d.fd);
    d.fd = -1;
    d.serial = 0;
    d.buffer = {};
    d.head = d.tail = 0;
    d.systemHeld = 0;
    d.peerClosed = d.closeNotified = d.awaitingRead = d.postPending = d.receiveRequested = false;
    d.inReceiveHandler = d.readInHandler = d.sendStalled = d.sendWanted = false;
}

void Adopt(Socket::State& d, int fd) {
    CloseState(d);
    d.fd = fd;
    d.serial = ++g_lastSerial;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    StartTracing(fd);
    StartWatching(d);
}

Socket::Socket(SocketOwner* owner) : m(std::make_unique<State>(owner)) {}

Socket::~Socket() = default;

void Socket::Close() {
    CloseState(*m);
}

bool Socket::IsOpen() const {
    return m->fd >= 0;
}

Error Socket::LastError() const {
    return m->lastError;
}

Failure Socket::LastFailure() const {
    return m->lastFailure;
}

int Socket::Descriptor() const {
    return m->fd;
}

bool Socket::Readable() {
    State& d = *m;
    if (d.fd < 0)
        return false;
    if (d.Buffered() > 0 || d.peerClosed)
        return true;
    pollfd p = {d.fd, POLLIN, 0};
    int n;
    do
        n = ::poll(&p, 1, 0);
    while (n < 0 && errno == EINTR);
    // The end of the stream and an error both count as readable, as a read would not wait.
    return n > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

std::size_t Socket::Waiting() {
    State& d = *m;
    if (d.fd < 0)
        return 0;
    FillAndTell(d);
    if (d.Buffered() == 0)
        d.systemHeld = 0;
    return d.Buffered() + d.systemHeld;
}

bool Socket::Peek(char& c) {
    State& d = *m;
    if (!PrepareRead(d) || d.Buffered() == 0)
        return false;
    c = d.buffer[d.head];
    return true;
}

std::size_t Socket::Take(char* out, std::size_t max) {
    State& d = *m;
    if (!PrepareRead(d))
        return 0;
    const std::size_t n = std::min(d.Buffered(), max);
    if (n > 0) {
        std::memcpy(out, d.buffer.data() + d.head, n);
        d.head += n;
    }
    return n;
}

std::string_view Socket::Buffered() {
    State& d = *m;
    if (!PrepareRead(d))
        return {};
    return {d.buffer.data() + d.head, d.Buffered()};
}

void Socket::Consume(std::size_t n) {
    m->head += std::min(n, m->Buffered());
}

bool Socket::Ended() {
    State& d = *m;
    return PrepareRead(d) && d.Buffered() == 0 && d.peerClosed;
}

long Socket::SendNow(const char* data, std::size_t length) {
    State& d = *m;
    if (d.fd < 0 || (length > 0 && !data)) {
        d.lastError = Error::kNotConnected;
        return -1;
    }
    long n;
    do
        n = ::send(d.fd, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        d.lastError = Error::kFailed;
        return -1;
    }
    if (n < static_cast<long>(length)) {
        d.sendWanted = true;
        if (d.writeNotifier)
            d.writeNotifier->setEnabled(true);
    }
    if (n < 0) {
        d.lastError = Error::kWouldBlock;
        return 0;
    }
    return n;
}

bool Socket::ShutdownSending() {
    return m->fd >= 0 && ::shutdown(m->fd, SHUT_WR) == 0;
}

void Socket::RequestReceive() {
    State& d = *m;
    if (d.fd < 0 || d.closeNotified)
        return;
    d.receiveRequested = true;
    Post(d);
}

}  // namespace net
