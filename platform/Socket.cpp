#include "platform/Socket.h"

struct SocketData {};

BOOL AfxSocketInit() { return TRUE; }

CAsyncSocket::CAsyncSocket() : m_data(new SocketData) {}
CAsyncSocket::~CAsyncSocket() { delete m_data; }
BOOL CAsyncSocket::Create(UINT, int, long, LPCTSTR) { return FALSE; }
BOOL CAsyncSocket::Connect(LPCTSTR, UINT) { return FALSE; }
int CAsyncSocket::Send(const void*, int, int) { return SOCKET_ERROR; }
int CAsyncSocket::Receive(void*, int, int) { return SOCKET_ERROR; }
void CAsyncSocket::Close() {}
BOOL CAsyncSocket::ShutDown(int) { return FALSE; }
int CAsyncSocket::GetLastError() const { return WSAENOTSOCK; }
void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnClose(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
BOOL CSocket::Connect(LPCTSTR, UINT) { return FALSE; }
int CSocket::Send(const void*, int, int) { return SOCKET_ERROR; }

namespace winsock {
int select(int, fd_set* r, fd_set* w, fd_set* e, const timeval*) {
    if (r)
        FdZero(r);
    if (w)
        FdZero(w);
    if (e)
        FdZero(e);
    return 0;
}
int ioctlsocket(SOCKET, long, unsigned long*) { return SOCKET_ERROR; }
int shutdown(SOCKET, int) { return SOCKET_ERROR; }
}  // namespace winsock
