// Stream sockets with notifications on the window's thread, and the three direct socket calls the
// program makes. Each socket keeps a receive buffer of its own, so reading one byte at a time costs no
// system call; the readable test and the count of waiting bytes include what that buffer holds.
#pragma once

#include <vector>

#include "platform/Afx.h"

using SOCKET = UINT_PTR;
constexpr SOCKET INVALID_SOCKET = ~static_cast<SOCKET>(0);
constexpr int SOCKET_ERROR = -1;

// These two carry the system's own values, so a source that also sees the system's socket headers
// (the layer itself, which includes them first) agrees with one that does not.
#ifndef MSG_PEEK
constexpr int MSG_PEEK = 0x02;
#endif
#ifndef FIONREAD
constexpr long FIONREAD = 0x541B;
#endif

// The one direction for shutdown: no more sending.
constexpr int SD_SEND = 1;

// What GetLastError reports of the last failed call.
constexpr int WSAEINTR = 10004;        // a blocking call was cancelled
constexpr int WSAEWOULDBLOCK = 10035;  // nothing could be sent without waiting
constexpr int WSAECONNRESET = 10054;   // the connection failed
constexpr int WSAENOTCONN = 10057;     // the socket is not open or not connected
constexpr int WSAETIMEDOUT = 10060;    // a blocking call ran out of time

// Starts the sockets layer once per process. FALSE when sockets cannot be used.
BOOL AfxSocketInit();

struct SocketData;

class CAsyncSocket {
public:
    CAsyncSocket();
    virtual ~CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    // Makes a fresh stream socket in this object, in place of any it had (which is closed without a
    // notification), on any local address and port.
    virtual BOOL Create();
    // Takes up to `length` waiting bytes (MSG_PEEK leaves them waiting). 0 when the peer has closed
    // and nothing is left; SOCKET_ERROR when nothing is waiting yet or the socket is not open.
    virtual int Receive(void* buffer, int length, int flags = 0);
    // Closes the socket; no notification follows. Harmless on a socket that is not open.
    virtual void Close();
    // Hands as many bytes as the system takes now to the network, without waiting: how many, or
    // SOCKET_ERROR (WSAEWOULDBLOCK when none fit). When not all went, OnSend follows once there is room.
    virtual int Send(const void* data, int length, int flags = 0);
    // The error of the last call that failed on any socket.
    static int GetLastError();

    // The handle for the direct calls below; INVALID_SOCKET when not open.
    SOCKET m_hSocket = INVALID_SOCKET;
    operator SOCKET() const { return m_hSocket; }  // sockets convert to their handle

    // Notifications, on the window's thread. Data has arrived: OnReceive. The peer has closed and
    // nothing is left to read: OnClose, once. Bytes an OnReceive left unread bring another OnReceive
    // after the window's other events.
    virtual void OnReceive(int errorCode);
    virtual void OnClose(int errorCode);
    // Room to send again after a Send that could not hand over everything.
    virtual void OnSend(int errorCode);
    // Asks for another OnReceive soon although this socket's buffer may be empty: a reader above it
    // still holds bytes it took from the socket.
    void RequestReceive();

protected:
    SocketData* Data() const { return m_data; }

private:
    SocketData* m_data;
};

// A socket whose Connect and Send block until done. While they wait the window keeps painting, but no
// other handler runs: timer ticks and socket notifications wait until the call returns, and so do
// clicks and keys, except that a click in one of the cancel windows, or closing one that is a
// top-level window, cancels the call first (WSAEINTR). The held input is handled once the call returns.
class CSocket : public CAsyncSocket {
public:
    // Connects to a host name or numeric address (IPv4 or IPv6). Gives up after about 20 seconds
    // (WSAETIMEDOUT). A port outside 1 to 65535 fails at once.
    BOOL Connect(LPCTSTR host, UINT port);
    // Returns `length` once every byte has been handed to the network, or SOCKET_ERROR on an error, on a
    // cancel, or when about 20 seconds in all have passed (WSAETIMEDOUT), however much went meanwhile.
    int Send(const void* data, int length, int flags = 0) override;
    // The windows whose click or close cancels a blocking call of this socket.
    void SetCancelWindows(std::vector<HWND> windows);
    // Cancels the blocking call that is waiting now, if any.
    static void CancelBlockingCall();
};

// The direct socket calls. They see the sockets of this layer, buffer included.
namespace winsock {

struct fd_set {
    unsigned fd_count = 0;
    SOCKET fd_array[64];
};
struct timeval {
    long tv_sec;
    long tv_usec;
};
inline void FdZero(fd_set* set) {
    set->fd_count = 0;
}
inline void FdSet(SOCKET s, fd_set* set) {
    if (set->fd_count < 64)
        set->fd_array[set->fd_count++] = s;
}
inline bool FdIsSet(SOCKET s, const fd_set* set) {
    for (unsigned i = 0; i < set->fd_count; ++i)
        if (set->fd_array[i] == s)
            return true;
    return false;
}

// Whether one socket is readable now: 1, with the socket left in the read set, or 0, with the set
// emptied. A socket is readable when bytes are waiting (in its buffer or the system's) or the peer has
// closed; one that is not open never is. Only that question is answered: a write or except set, more
// than one socket, and a time-out other than zero (or none) give SOCKET_ERROR.
int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout);
// FIONREAD: the number of bytes waiting: in the socket's buffer, which is first filled from the system
// when it is empty, and what the system held beside it then (bytes that arrive while the buffer holds
// some are counted once it runs dry); 0 once the peer has closed and all is read.
int ioctlsocket(SOCKET s, long command, unsigned long* argument);
// Ends sending on the socket (SD_SEND); any other direction gives SOCKET_ERROR.
int shutdown(SOCKET s, int how);

}  // namespace winsock
