/*
 * Wraps the POSIX socket calls the demo server needs: a listening socket on a numeric address, the
 * text of a socket's local address, and sending, waiting and sleeping that all give way to a stop.
 * waitFor is the single place that polls; sendAll goes back to it whenever the non-blocking socket
 * is full, and sleepUnlessStopped calls it with no socket at all. A readable stopFd therefore ends
 * any of these waits with Stopped.
 */
#include "Net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quenlith::demo {

// Tries the text as an IPv4 literal, then as IPv6, and passes bind the length of whichever address
// it filled; host names are never looked up.
int openListener(const std::string& address, std::uint16_t port, std::string& error) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof *v4;
    } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof *v6;
    } else {
        error = "not a numeric address: " + address;
        return -1;
    }

    const int fd = socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    const int on = 1;
    // Lets a restarted server bind the port again while old connections on it are still closing; a
    // failure here is not checked and only loses that.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The error text carries errno from whichever of bind or listen failed, and the socket is
    // closed before returning -1.
    if (bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || listen(fd, 16) != 0) {
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    setNonBlocking(fd);
    return fd;
}

std::string localAddress(int fd) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        return "?";
    }
    // Sized for the longer IPv6 text, so it also holds any IPv4 one.
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&storage);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        return "[" + std::string(text) + "]:" + std::to_string(ntohs(v6->sin6_port));
    }
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(&storage);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(v4->sin_port));
}

// If the flags cannot be read they are left as they are rather than overwritten.
void setNonBlocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) {
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
}

void setNoDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

Io waitFor(int fd, short events, int stopFd, int timeoutMs) {
    // The stop descriptor comes first and is checked before the timeout, so a stop wins even when
    // the socket became ready in the same poll. With fd below 0 only the stop is polled, which
    // makes this a plain sleep.
    pollfd fds[2] = {{stopFd, POLLIN, 0}, {fd, events, 0}};
    const nfds_t count = fd >= 0 ? 2 : 1;
    for (;;) {
        const int ready = poll(fds, count, timeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;  // the handler has written to stopFd if it was a stop
        }
        if (ready < 0) {
            return Io::Closed;
        }
        if (fds[0].revents != 0) {
            return Io::Stopped;
        }
        if (ready == 0) {
            return Io::TimedOut;
        }
        // POLLERR/POLLHUP also count as ready: the following read or write reports them.
        return Io::Ok;
    }
}

// MSG_NOSIGNAL turns a vanished peer into an EPIPE error, and so Closed, rather than a SIGPIPE
// that would end the process. A short write just sends the rest on the next turn.
Io sendAll(int fd, std::string_view bytes, int stopFd) {
    while (!bytes.empty()) {
        const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (const Io io = waitFor(fd, POLLOUT, stopFd, -1); io != Io::Ok) {
                return io;
            }
            continue;
        }
        return Io::Closed;
    }
    return Io::Ok;
}

Io sleepUnlessStopped(int ms, int stopFd) {
    if (ms <= 0) {
        return Io::Ok;
    }
    const Io io = waitFor(-1, 0, stopFd, ms);
    // TimedOut means the whole time passed without a stop, which is the normal end of a sleep.
    return io == Io::TimedOut ? Io::Ok : io;
}

}  // namespace quenlith::demo
