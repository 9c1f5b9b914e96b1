#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quenlith::demo {

// Every blocking wait also watches stopFd, which becomes readable once SIGTERM or SIGINT
// arrived, so the server never sits in a syscall it cannot leave.
enum class Io { Ok, Closed, Stopped, TimedOut };

// Returns a non-blocking listening socket, or -1 with a message in error.
int openListener(const std::string& address, std::uint16_t port, std::string& error);

// "127.0.0.1:4449" or "[::1]:4449" for the socket's local address.
std::string localAddress(int fd);

void setNonBlocking(int fd);
void setNoDelay(int fd);

// Waits until fd is ready for events (POLLIN/POLLOUT); timeoutMs < 0 waits indefinitely.
Io waitFor(int fd, short events, int stopFd, int timeoutMs);

// Writes everything on a non-blocking socket; Closed when the peer is gone.
Io sendAll(int fd, std::string_view bytes, int stopFd);

// Sleeps, unless a stop is requested first (then Stopped).
Io sleepUnlessStopped(int ms, int stopFd);

}  // namespace quenlith::demo
