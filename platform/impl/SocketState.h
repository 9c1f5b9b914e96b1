// Private to the socket sources: what Socket.cpp keeps of each socket and shows the blocking calls
// (SocketWait.cpp) and the direct calls (SocketSelect.cpp). The system's socket headers come before
// Socket.h, so that it takes MSG_PEEK from them.
#pragma once

#include <sys/socket.h>

#include "platform/Socket.h"

namespace platform::sockets {

// A socket object's state, for the blocking calls.
// Takes over a freshly connected descriptor in place of the object's socket.
void Adopt(SocketData* d, int fd);
int DescriptorOf(const SocketData* d);
bool SendStalled(const SocketData* d);
void SetLastError(int error);
// The windows whose click or close cancels a blocking call (kept across openings of the socket).
const std::vector<HWND>& CancelWindows(const SocketData* d);
void SetCancelWindows(SocketData* d, std::vector<HWND> windows);
void MarkSendStalled(SocketData* d, bool stalled);

// What the direct calls see of a socket by its handle.
// The descriptor of a connected socket, or -1.
int ConnectedDescriptor(SOCKET s);
// The descriptor of an open socket, or -1.
int OpenDescriptor(SOCKET s);
// Whether bytes wait in the socket's buffer or the peer has closed.
bool KnownReadable(SOCKET s);
// The bytes in the socket's buffer (filled first when empty); -1 for a handle that is not a socket.
long WaitingBytes(SOCKET s);

}  // namespace platform::sockets
