// Start-up, the holds on notifications, and the seams: start-up failure, the blocking-call limit and
// the timing trace.
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <time.h>

#include <cstring>

#include "impl/State.h"
#include "net/Hold.h"
#include "net/Seams.h"

namespace net {
namespace {
// This limit applies when the seam sets none: 20 seconds for a connect or a stalled send.
constexpr int kBlockingTimeoutMs = 20000;
bool g_initFails = false;
int g_timeoutMs = 0;
seams::SocketTrace g_trace = nullptr;
// These are counters, not flags, so scopes can nest. Each constructor adds one and each destructor
// takes one away. The state stays on while any scope of that kind is alive.
int g_holds = 0;
int g_notifications = 0;

// Nanoseconds below a whole microsecond are dropped. For example, 2 s and 1 500 999 ns give 2 001
// 500.
long long Microseconds(const timespec& t) {
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}
}  // namespace

bool Init() {
    // The seam makes start-up report failure before the SIGPIPE handler is touched.
    if (g_initFails)
        return false;
    // Sends also pass MSG_NOSIGNAL; this covers any other write to a socket.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return sigaction(SIGPIPE, &ignore, nullptr) == 0;
}

HoldNotifications::HoldNotifications() {
    ++g_holds;
}
HoldNotifications::~HoldNotifications() {
    --g_holds;
}
bool NotificationsHeld() {
    return g_holds > 0;
}

NotificationScope::NotificationScope() {
    ++g_notifications;
}
NotificationScope::~NotificationScope() {
    --g_notifications;
}
bool InNotification() {
    return g_notifications > 0;
}

namespace seams {
void SetInitFails(bool fails) {
    g_initFails = fails;
}
void SetBlockingTimeoutMs(int ms) {
    g_timeoutMs = ms;
}
void SetSocketTrace(SocketTrace trace) {
    g_trace = trace;
}
}  // namespace seams

int BlockingTimeoutMs() {
    // A seam value of 0 or below counts as unset. So 500 gives 500 ms, while 0 or -1 gives the
    // 20000 default.
    return g_timeoutMs > 0 ? g_timeoutMs : kBlockingTimeoutMs;
}

bool Tracing() {
    return g_trace != nullptr;
}

void StartTracing(int fd) {
    const int on = 1;
    // Kernel stamps are asked for only if a trace is set when the socket is adopted. Sockets
    // adopted earlier get no stamp, so ReceiveTraced falls back to the clock.
    if (g_trace)
        ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
}

// The arrival time is the time now when the kernel did not stamp the data.
long ReceiveTraced(int fd, void* buffer, std::size_t size) {
    iovec part = {buffer, size};
    // The control buffer is sized and aligned for one timestamp control message.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(fd, &message, MSG_DONTWAIT);
    // Errors, the end of the stream and untraced reads are returned just as recv would return
    // them.
    if (n <= 0 || !g_trace)
        return n;
    timespec arrival = {};
    ::clock_gettime(CLOCK_REALTIME, &arrival);
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS)
            std::memcpy(&arrival, CMSG_DATA(c), sizeof arrival);
    // The first argument is false for a receive and true for a send.
    g_trace(false, Microseconds(arrival));
    return n;
}

void TraceSend() {
    if (!g_trace)
        return;
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    g_trace(true, Microseconds(now));
}

}  // namespace net
