// The direct socket calls. They see a socket's receive buffer through Socket.cpp.
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/impl/SocketState.h"

namespace winsock {

int select(int, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout) {
    // The program asks one thing only: whether its socket is readable now.
    if (!readfds || readfds->fd_count != 1 || writefds || exceptfds || !timeout || timeout->tv_sec != 0 ||
        timeout->tv_usec != 0)
        return SOCKET_ERROR;
    const SOCKET s = readfds->fd_array[0];
    bool ready = platform::sockets::KnownReadable(s);
    const int fd = platform::sockets::ConnectedDescriptor(s);
    if (!ready && fd >= 0) {
        pollfd p = {fd, POLLIN, 0};
        int n;
        do
            n = ::poll(&p, 1, 0);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return SOCKET_ERROR;
        // The end of the stream and an error both count as readable, as a read would not wait.
        ready = (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
    if (!ready)
        FdZero(readfds);
    return ready ? 1 : 0;
}

int ioctlsocket(SOCKET s, long command, unsigned long* argument) {
    if (command != FIONREAD || !argument)
        return SOCKET_ERROR;
    const long waiting = platform::sockets::WaitingBytes(s);
    if (waiting < 0)
        return SOCKET_ERROR;
    *argument = static_cast<unsigned long>(waiting);
    return 0;
}

int shutdown(SOCKET s, int how) {
    const int fd = platform::sockets::OpenDescriptor(s);
    return fd >= 0 && how == SD_SEND && ::shutdown(fd, SHUT_WR) == 0 ? 0 : SOCKET_ERROR;
}

}  // namespace winsock
