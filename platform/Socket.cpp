// Sockets on POSIX file descriptors, with notifications from QSocketNotifier.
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
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/impl/Layer.h"
#include "platform/impl/SocketSeams.h"
#include "platform/impl/SocketState.h"

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kHeldRetryMs = 10;
}  // namespace

struct SocketData {
    explicit SocketData(CAsyncSocket* o) : owner(o) {}

    CAsyncSocket* owner;
    int fd = -1;
    std::uint64_t serial = 0;  // tells this opening of the socket from any later one; 0 when closed
    bool connected = false;
    // Bytes taken from the system and not yet read: buffer[head, tail).
    std::vector<char> buffer;
    std::size_t head = 0;
    std::size_t tail = 0;
    // What the system still held beside the buffer when it was last filled.
    std::size_t systemHeld = 0;
    bool peerClosed = false;     // the system reported the end of the stream (or a reset)
    bool closeNotified = false;  // OnClose has run; the socket is no longer watched
    bool inReceiveHandler = false;
    bool readInHandler = false;  // Receive ran during the current OnReceive
    bool awaitingRead = false;   // an OnReceive read nothing: no more until the program reads
    bool postPending = false;
    bool receiveRequested = false;  // OnReceive is due even with the buffer empty
    bool sendStalled = false;       // a send gave up on a peer that took nothing
    bool sendWanted = false;        // OnSend is due once the system has room again
    std::vector<HWND> cancelWindows;
    // Owns the notifier and the retry timer; deleting it also drops any queued delivery.
    std::unique_ptr<QObject> context;
    QSocketNotifier* notifier = nullptr;
    QSocketNotifier* writeNotifier = nullptr;
    QTimer* retry = nullptr;

    std::size_t Buffered() const { return tail - head; }
};

namespace {

std::uint64_t g_lastSerial = 0;
int g_lastError = 0;

std::unordered_map<int, SocketData*>& Registry() {
    static std::unordered_map<int, SocketData*> registry;
    return registry;
}

SocketData* Find(SOCKET handle) {
    if (handle == INVALID_SOCKET || handle > static_cast<SOCKET>(INT32_MAX))
        return nullptr;
    const auto it = Registry().find(static_cast<int>(handle));
    return it == Registry().end() ? nullptr : it->second;
}

// The socket still open as it was when a delivery was scheduled, or nullptr.
SocketData* Find(int fd, std::uint64_t serial) {
    SocketData* d = Find(static_cast<SOCKET>(fd));
    return d && d->serial == serial ? d : nullptr;
}

void Open(SocketData* d, int fd, bool connected) {
    d->fd = fd;
    d->serial = ++g_lastSerial;
    d->connected = connected;
    Registry()[fd] = d;
    d->owner->m_hSocket = static_cast<SOCKET>(fd);
}

void CloseData(SocketData* d) {
    if (d->fd < 0)
        return;
    Registry().erase(d->fd);
    d->context.reset();
    d->notifier = nullptr;
    d->writeNotifier = nullptr;
    d->retry = nullptr;
    ::close(d->fd);
    d->fd = -1;
    d->serial = 0;
    d->connected = false;
    d->buffer = {};
    d->head = d->tail = 0;
    d->systemHeld = 0;
    d->peerClosed = d->closeNotified = d->awaitingRead = d->postPending = d->receiveRequested = false;
    d->inReceiveHandler = d->readInHandler = d->sendStalled = d->sendWanted = false;
    d->owner->m_hSocket = INVALID_SOCKET;
}

int MakeSocket(int family) {
    return ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
}

void Watch(SocketData* d, bool on) {
    if (d->notifier)
        d->notifier->setEnabled(on);
}

void Post(SocketData* d);

// Reads what the system has into the empty buffer, without waiting. True when bytes came.
bool Fill(SocketData* d) {
    if (d->peerClosed || !d->connected || d->Buffered() > 0)
        return false;
    if (d->buffer.empty())
        d->buffer.resize(kBufferSize);
    d->head = d->tail = 0;
    d->systemHeld = 0;
    ssize_t n;
    do
        n = platform::sockets::Tracing()
                ? platform::sockets::ReceiveTraced(d->fd, d->buffer.data(), d->buffer.size())
                : ::recv(d->fd, d->buffer.data(), d->buffer.size(), MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n > 0) {
        // A reset aborts the connection: bytes the system still held for it are dropped, not read. With
        // nothing held, the receive itself reports the reset.
        int pending = 0;
        socklen_t size = sizeof pending;
        if (::getsockopt(d->fd, SOL_SOCKET, SO_ERROR, &pending, &size) == 0 && pending != 0) {
            d->peerClosed = true;
            return false;
        }
        d->tail = static_cast<std::size_t>(n);
        // Counted with the buffer until it runs dry, so the count of waiting bytes is whole.
        int held = 0;
        if (static_cast<std::size_t>(n) == d->buffer.size() && ::ioctl(d->fd, FIONREAD, &held) == 0 &&
            held > 0)
            d->systemHeld = static_cast<std::size_t>(held);
        return true;
    }
    // The end of the stream, a reset, or any other failure of an established connection ends it like a
    // close; nothing there yet is no failure.
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
        d->peerClosed = true;
    return false;
}

// Fills the buffer for a read outside the notifications. The system will not report bytes already in
// our buffer, so we do, unless an OnReceive is running (Dispatch looks again when it returns).
void FillAndTell(SocketData* d) {
    if (Fill(d) && !d->inReceiveHandler)
        Post(d);
}

// Delivers what the socket has to report: waiting bytes, or the peer's close (once).
void Dispatch(int fd, std::uint64_t serial) {
    SocketData* d = Find(fd, serial);
    if (!d || d->closeNotified)
        return;
    d->postPending = false;
    // The notifier stays on through an ordinary delivery: turning it off and on again costs the event
    // loop a wake-up each time. A delivery that cannot run now, or comes inside the handler (its end
    // looks again), turns it off.
    if (platform::NotificationsHeld() || d->inReceiveHandler) {
        Watch(d, false);
        // A blocking call or modal box is running; look again once it is over.
        if (!d->inReceiveHandler)
            d->retry->start(kHeldRetryMs);
        return;
    }
    Fill(d);
    platform::BackgroundDispatch background;
    if (d->Buffered() > 0 || d->receiveRequested) {
        d->receiveRequested = false;
        d->awaitingRead = false;
        d->readInHandler = false;
        d->inReceiveHandler = true;
        d->owner->OnReceive(0);
        d = Find(fd, serial);
        if (!d)
            return;  // closed, re-made or deleted inside the handler
        d->inReceiveHandler = false;
        if (!d->readInHandler && d->Buffered() > 0) {
            d->awaitingRead = true;  // as with the system: nothing more until the program reads
            Watch(d, false);
            return;
        }
        // A handler asked for by RequestReceive may take its bytes from a reader above the socket and
        // none from the socket: bytes that reach the system next must still be told of.
        // The system reports only what it holds: what the handler left in the buffer comes again, after
        // the window's other events, as does a request a delivery inside the handler had to set aside.
        if (d->Buffered() > 0 || d->receiveRequested)
            Post(d);
        Watch(d, true);
    } else if (d->peerClosed) {
        // The notifier goes off: at the end of the stream it would fire for ever.
        Watch(d, false);
        d->closeNotified = true;
        d->owner->OnClose(0);
    } else {
        Watch(d, true);  // woke for nothing
    }
}

void Post(SocketData* d) {
    if (d->postPending || !d->context)
        return;
    d->postPending = true;
    QMetaObject::invokeMethod(
        d->context.get(), [fd = d->fd, serial = d->serial] { Dispatch(fd, serial); }, Qt::QueuedConnection);
}

// Tells of room to send, once, after a send that could not hand over everything.
void DispatchWrite(int fd, std::uint64_t serial) {
    SocketData* d = Find(fd, serial);
    if (!d || !d->writeNotifier)
        return;
    d->writeNotifier->setEnabled(false);
    if (platform::NotificationsHeld()) {
        QTimer::singleShot(kHeldRetryMs, d->context.get(), [fd, serial] { DispatchWrite(fd, serial); });
        return;
    }
    if (!d->sendWanted)
        return;
    d->sendWanted = false;
    platform::BackgroundDispatch background;
    d->owner->OnSend(0);
}

void StartWatching(SocketData* d) {
    d->context = std::make_unique<QObject>();
    d->notifier = new QSocketNotifier(static_cast<qintptr>(d->fd), QSocketNotifier::Read, d->context.get());
    d->retry = new QTimer(d->context.get());
    d->retry->setSingleShot(true);
    const auto deliver = [fd = d->fd, serial = d->serial] { Dispatch(fd, serial); };
    QObject::connect(d->notifier, &QSocketNotifier::activated, d->context.get(), deliver);
    QObject::connect(d->retry, &QTimer::timeout, d->context.get(), deliver);
    d->writeNotifier =
        new QSocketNotifier(static_cast<qintptr>(d->fd), QSocketNotifier::Write, d->context.get());
    d->writeNotifier->setEnabled(false);
    QObject::connect(d->writeNotifier, &QSocketNotifier::activated, d->context.get(),
                     [fd = d->fd, serial = d->serial] { DispatchWrite(fd, serial); });
}

}  // namespace

CAsyncSocket::CAsyncSocket() : m_data(new SocketData(this)) {}

CAsyncSocket::~CAsyncSocket() {
    CloseData(m_data);
    delete m_data;
}

BOOL CAsyncSocket::Create() {
    CloseData(m_data);
    const int fd = MakeSocket(AF_INET);
    if (fd < 0)
        return FALSE;
    Open(m_data, fd, false);
    return TRUE;
}

int CAsyncSocket::Receive(void* out, int length, int flags) {
    SocketData* d = m_data;
    if (d->fd < 0 || length < 0 || (length > 0 && !out))
        return SOCKET_ERROR;
    d->readInHandler = true;
    if (d->awaitingRead) {
        d->awaitingRead = false;
        Post(d);
    }
    FillAndTell(d);
    const std::size_t available = d->Buffered();
    if (available > 0) {
        const std::size_t n = std::min(available, static_cast<std::size_t>(length));
        std::memcpy(out, d->buffer.data() + d->head, n);
        if (!(flags & MSG_PEEK))
            d->head += n;
        return static_cast<int>(n);
    }
    return d->peerClosed ? 0 : SOCKET_ERROR;
}

void CAsyncSocket::Close() {
    CloseData(m_data);
}

int CAsyncSocket::Send(const void* data, int length, int) {
    SocketData* d = m_data;
    if (d->fd < 0 || !d->connected || length < 0 || (length > 0 && !data)) {
        g_lastError = WSAENOTCONN;
        return SOCKET_ERROR;
    }
    ssize_t n;
    do
        n = ::send(d->fd, data, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        g_lastError = WSAECONNRESET;
        return SOCKET_ERROR;
    }
    if (n < length) {
        d->sendWanted = true;
        if (d->writeNotifier)
            d->writeNotifier->setEnabled(true);
    }
    if (n < 0) {
        g_lastError = WSAEWOULDBLOCK;
        return SOCKET_ERROR;
    }
    return static_cast<int>(n);
}

int CAsyncSocket::GetLastError() {
    return g_lastError;
}

void CAsyncSocket::RequestReceive() {
    if (m_data->fd < 0 || !m_data->connected || m_data->closeNotified)
        return;
    m_data->receiveRequested = true;
    Post(m_data);
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnClose(int) {}
void CAsyncSocket::OnSend(int) {}

// What the blocking calls in SocketWait.cpp and the direct calls in SocketSelect.cpp see of a socket.
namespace platform::sockets {

void Adopt(SocketData* d, int fd) {
    CloseData(d);
    Open(d, fd, true);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    StartTracing(fd);
    StartWatching(d);
}

int DescriptorOf(const SocketData* d) {
    return d->fd;
}

void SetLastError(int error) {
    g_lastError = error;
}

const std::vector<HWND>& CancelWindows(const SocketData* d) {
    return d->cancelWindows;
}

void SetCancelWindows(SocketData* d, std::vector<HWND> windows) {
    d->cancelWindows = std::move(windows);
}

bool SendStalled(const SocketData* d) {
    return d->sendStalled;
}

void MarkSendStalled(SocketData* d, bool stalled) {
    d->sendStalled = stalled;
}

int ConnectedDescriptor(SOCKET s) {
    const SocketData* d = Find(s);
    return d && d->connected ? d->fd : -1;
}

int OpenDescriptor(SOCKET s) {
    const SocketData* d = Find(s);
    return d ? d->fd : -1;
}

bool KnownReadable(SOCKET s) {
    const SocketData* d = Find(s);
    return d && d->connected && (d->Buffered() > 0 || d->peerClosed);
}

// The bytes in the buffer, read from the system first when it is empty, and those the system held
// beside them then. Bytes that reach the system meanwhile are not counted until the buffer runs dry, so
// a line reader that takes the count as its budget stops where the bytes waiting when it began run out.
long WaitingBytes(SOCKET s) {
    SocketData* d = Find(s);
    if (!d)
        return -1;
    FillAndTell(d);
    if (d->Buffered() == 0)
        d->systemHeld = 0;
    return static_cast<long>(d->Buffered() + d->systemHeld);
}

}  // namespace platform::sockets
