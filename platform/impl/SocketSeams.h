// Private to the socket sources: the blocking-call limit and the timing trace, kept by SocketSeams.cpp.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform::sockets {

// How long a blocking Connect or Send waits before it gives up.
int BlockingTimeoutMs();
bool Tracing();
// Asks the kernel to stamp the arrival of data on a new connection, while a trace is set.
void StartTracing(int fd);
// A read that reports the kernel's arrival time of the data it brings to the trace.
ssize_t ReceiveTraced(int fd, void* buffer, std::size_t size);
void TraceSend();

}  // namespace platform::sockets
