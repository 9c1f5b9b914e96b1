// Connecting and sending. While a blocking call waits, the window keeps painting, but notifications are
// held and user input stays queued until the call returns.
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/impl/Layer.h"
#include "platform/impl/SocketSeams.h"
#include "platform/impl/SocketState.h"

namespace qtl::sockets {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSliceMs = 20;

// Waits until `fd` shows one of `events` or the deadline passes, letting the window repaint between
// short polls. Returns the events seen, or 0 at the deadline.
short WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p = {fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, kSliceMs)));
        if (n > 0)
            return p.revents;
        if (n < 0 && errno != EINTR)
            return POLLERR;
        if (left <= 0)
            return 0;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kSliceMs);
    }
}

// A name lookup on its own thread. The thread keeps its half alive, so a caller that gives up first
// leaves it to finish and clean up on its own.
struct Lookup {
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::atomic<bool> done{false};
    int status = 0;
    addrinfo* result = nullptr;

    Lookup() = default;
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;
    ~Lookup() {
        if (result)
            ::freeaddrinfo(result);
        if (wake >= 0)
            ::close(wake);
    }
};

std::shared_ptr<Lookup> StartLookup(const char* host, unsigned port) {
    auto lookup = std::make_shared<Lookup>();
    if (lookup->wake < 0)
        return nullptr;
    std::thread([lookup, host = std::string(host), service = std::to_string(port)] {
        addrinfo hints = {};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        lookup->status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &lookup->result);
        lookup->done.store(true, std::memory_order_release);
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(lookup->wake, &one, sizeof one);
    }).detach();
    return lookup;
}

// One attempt on one address: a connected socket, or -1.
int TryAddress(const addrinfo& address, Clock::time_point deadline) {
    const int fd = ::socket(address.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0)
        return -1;
    int result = ::connect(fd, address.ai_addr, address.ai_addrlen) == 0 ? 0 : errno;
    if (result == EINPROGRESS || result == EINTR) {
        if (WaitFor(fd, POLLOUT, deadline) == 0) {
            result = ETIMEDOUT;
        } else {
            socklen_t size = sizeof result;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size) != 0)
                result = errno;
        }
    }
    if (result == 0)
        return fd;
    ::close(fd);
    return -1;
}

// Resolves `host` and connects to the first of its addresses that answers: a connected descriptor, or -1.
int ConnectAny(const char* host, unsigned port) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(BlockingTimeoutMs());
    HoldNotifications hold;
    const std::shared_ptr<Lookup> lookup = StartLookup(host, port);
    if (!lookup)
        return -1;
    while (!lookup->done.load(std::memory_order_acquire))
        if (WaitFor(lookup->wake, POLLIN, deadline) == 0)
            return -1;
    if (lookup->status != 0 || !lookup->result)
        return -1;
    for (const addrinfo* a = lookup->result; a && Clock::now() < deadline; a = a->ai_next) {
        const int fd = TryAddress(*a, deadline);
        if (fd >= 0)
            return fd;
    }
    return -1;
}

enum class Sent { kAll, kFailed, kStalled };

// Sends every byte, waiting while the peer's window is full; kStalled when the peer took nothing for the
// whole limit. After a stall, a send that finds no room at once gives up at once.
Sent SendAll(int fd, const char* data, int length, bool stalled) {
    const auto limit = std::chrono::milliseconds(BlockingTimeoutMs());
    auto deadline = Clock::now() + limit;
    HoldNotifications hold;
    int sent = 0;
    while (sent < length) {
        const ssize_t n =
            ::send(fd, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            stalled = false;
            sent += static_cast<int>(n);
            deadline = Clock::now() + limit;  // the limit counts from the last progress
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return Sent::kFailed;
        // An error or hang-up shows at the next send.
        if (stalled || WaitFor(fd, POLLOUT, deadline) == 0)
            return Sent::kStalled;
    }
    return Sent::kAll;
}

}  // namespace
}  // namespace qtl::sockets

using qtl::sockets::Sent;

BOOL CSocket::Connect(LPCTSTR host, UINT port) {
    SocketData* d = Data();
    if (port < 1 || port > 65535 || qtl::sockets::DescriptorOf(d) < 0 || !host || !*host)
        return FALSE;
    // On failure the socket stays as Create left it.
    const int fd = qtl::sockets::ConnectAny(host, port);
    if (fd < 0)
        return FALSE;
    qtl::sockets::Adopt(d, fd);
    return TRUE;
}

int CSocket::Send(const void* data, int length, int) {
    SocketData* d = Data();
    const int fd = qtl::sockets::DescriptorOf(d);
    if (fd < 0 || length < 0 || (length > 0 && !data))
        return SOCKET_ERROR;
    // Once a peer has taken nothing for the whole limit, later sends on this connection fail at once
    // while it still takes nothing: a file of many lines must not hold the window that long per line.
    // As soon as it takes bytes again, sending is as before.
    const bool stalled = qtl::sockets::SendStalled(d);
    const Sent sent = qtl::sockets::SendAll(fd, static_cast<const char*>(data), length, stalled);
    if (sent != Sent::kAll) {
        if (sent == Sent::kStalled)
            qtl::sockets::MarkSendStalled(d, true);
        return SOCKET_ERROR;
    }
    if (stalled && length > 0)
        qtl::sockets::MarkSendStalled(d, false);
    qtl::sockets::TraceSend();
    return length;
}
