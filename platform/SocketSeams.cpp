#include <signal.h>

#include "platform/Seams.h"
#include "platform/Socket.h"

namespace {
constexpr int kBlockingTimeoutMs = 20000;
bool g_initFails = false;
int g_timeoutMs = 0;
}  // namespace

namespace seams {
void SetSocketInitFails(bool fails) {
    g_initFails = fails;
}
void SetBlockingTimeoutMs(int ms) {
    g_timeoutMs = ms;
}
}  // namespace seams

namespace qtl::sockets {
// How long a blocking Connect or Send waits before it gives up.
int BlockingTimeoutMs() {
    return g_timeoutMs > 0 ? g_timeoutMs : kBlockingTimeoutMs;
}
}  // namespace qtl::sockets

BOOL AfxSocketInit() {
    if (g_initFails)
        return FALSE;
    // A peer that goes away while we write must not end the process; sends also pass MSG_NOSIGNAL.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return sigaction(SIGPIPE, &ignore, nullptr) == 0 ? TRUE : FALSE;
}
