// The direct socket calls. They see a socket's receive buffer through Socket.cpp.
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/impl/SocketImpl.h"

namespace winsock {

namespace {

struct Entry {
    fd_set* set;
    SOCKET handle;
    bool ready;
    int poll;  // index into the poll list, or -1
};

int TimeoutMs(const timeval* timeout) {
    if (!timeout)
        return -1;
    const long long ms = static_cast<long long>(timeout->tv_sec) * 1000 + (timeout->tv_usec + 999) / 1000;
    return ms <= 0 ? 0 : static_cast<int>(std::min<long long>(ms, 0x7FFFFFFF));
}

}  // namespace

int select(int, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout) {
    std::vector<Entry> entries;
    std::vector<pollfd> polls;
    bool readyNow = false;
    const auto add = [&](fd_set* set, short events) {
        if (!set)
            return;
        for (unsigned i = 0; i < set->fd_count && i < 64; ++i) {
            const SOCKET s = set->fd_array[i];
            Entry e = {set, s, false, -1};
            // A socket that is not connected is never ready.
            const int fd = qtl::sockets::ConnectedDescriptor(s);
            if (fd >= 0 && events == POLLIN && qtl::sockets::KnownReadable(s)) {
                e.ready = readyNow = true;
            } else if (fd >= 0) {
                e.poll = static_cast<int>(polls.size());
                polls.push_back({fd, events, 0});
            }
            entries.push_back(e);
        }
    };
    add(readfds, POLLIN);
    add(writefds, POLLOUT);
    add(exceptfds, POLLPRI);
    if (!polls.empty()) {
        const int wait = readyNow ? 0 : TimeoutMs(timeout);
        int n;
        do
            n = ::poll(polls.data(), polls.size(), wait);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return SOCKET_ERROR;
    }
    for (Entry& e : entries) {
        if (e.poll < 0)
            continue;
        const short seen = polls[static_cast<std::size_t>(e.poll)].revents;
        // The end of the stream and an error both count as readable, as a read would not wait.
        const short wanted =
            polls[static_cast<std::size_t>(e.poll)].events == POLLPRI
                ? POLLPRI
                : static_cast<short>(polls[static_cast<std::size_t>(e.poll)].events | POLLHUP | POLLERR);
        e.ready = (seen & wanted) != 0;
    }
    int count = 0;
    for (fd_set* set : {readfds, writefds, exceptfds})
        if (set)
            FdZero(set);
    for (const Entry& e : entries)
        if (e.ready && !FdIsSet(e.handle, e.set)) {
            FdSet(e.handle, e.set);
            ++count;
        }
    return count;
}

int ioctlsocket(SOCKET s, long command, unsigned long* argument) {
    if (command != FIONREAD || !argument) {
        qtl::sockets::SetLastError(s, WSAEINVAL);
        return SOCKET_ERROR;
    }
    const long waiting = qtl::sockets::WaitingBytes(s);
    if (waiting < 0)
        return SOCKET_ERROR;
    *argument = static_cast<unsigned long>(waiting);
    return 0;
}

int shutdown(SOCKET s, int how) {
    const int fd = qtl::sockets::OpenDescriptor(s);
    if (fd < 0)
        return SOCKET_ERROR;
    const int direction = how == SD_RECEIVE ? SHUT_RD
                          : how == SD_SEND  ? SHUT_WR
                          : how == SD_BOTH  ? SHUT_RDWR
                                            : -1;
    if (direction < 0 || ::shutdown(fd, direction) != 0) {
        qtl::sockets::SetLastError(s, direction < 0 ? WSAEINVAL : qtl::sockets::WsaFromErrno(errno));
        return SOCKET_ERROR;
    }
    return 0;
}

}  // namespace winsock
