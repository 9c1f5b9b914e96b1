// Private to the socket sources: what Socket.cpp, SocketSeams.cpp, SocketSelect.cpp and SocketWait.cpp
// share. The system's socket headers come before Socket.h, so that it takes MSG_PEEK from them.
#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <cstddef>

#include "platform/Socket.h"

namespace qtl::sockets {

// Socket.cpp: a socket object's state, for the blocking calls.
// Takes over a freshly connected descriptor in place of the object's socket.
void Adopt(SocketData* d, int fd);
int DescriptorOf(const SocketData* d);
bool SendStalled(const SocketData* d);
void MarkSendStalled(SocketData* d, bool stalled);
void SetLastError(SocketData* d, int error);
// Bytes went to the peer.
void NoteSent(SocketData* d);

// Socket.cpp: what the direct calls see of a socket by its handle.
// The descriptor of a connected socket, or -1.
int ConnectedDescriptor(SOCKET s);
// The descriptor of an open socket, or -1.
int OpenDescriptor(SOCKET s);
// Whether bytes wait in the socket's buffer or the peer has closed.
bool KnownReadable(SOCKET s);
// The bytes in the socket's buffer (filled first when empty); -1 for a handle that is not a socket.
long WaitingBytes(SOCKET s);
void SetLastError(SOCKET s, int error);

// SocketSeams.cpp: the blocking-call limit and the timing trace.
// How long a blocking Connect or Send waits before it gives up.
int BlockingTimeoutMs();
bool Tracing();
// Asks the kernel to stamp the arrival of data on a new connection, while a trace is set.
void StartTracing(int fd);
// A read that reports the kernel's arrival time of the data it brings to the trace.
ssize_t ReceiveTraced(int fd, void* buffer, std::size_t size);
void TraceSend();

// SocketWait.cpp: the error code for a system error number.
int WsaFromErrno(int error);

}  // namespace qtl::sockets
