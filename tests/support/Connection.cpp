#include <poll.h>
#include <sys/socket.h>

#include "tests/support/Connection.h"
#include "tests/support/SpinUntil.h"
#include "tests/support/Window.h"

namespace testsupport {

std::string ConnectToPeer(CQuenlithDlg& dlg, Peer& peer, Press press) {
    SetText(dlg, IDC_SERVER, "127.0.0.1");
    SetText(dlg, IDC_PORT, std::to_string(peer.Port()));
    if (press == Press::Click)
        Click(dlg, IDC_CONNECT);
    else
        dlg.OnConnectButton();
    if (!peer.Accept())
        return "no connection came to the peer";
    const std::string status = Text(dlg, IDC_STATUS);
    return status == "Connected" ? "" : "the status says \"" + status + "\"";
}

bool WaitForBytes(const CQuenlithDlg& dlg, size_t count, bool closed) {
    const int fd = dlg.m_pSocket->Socket().Descriptor();
    if (count > 0) {
        // The low-water mark makes the wait end on the count itself; it is put back to one byte before
        // the program reads.
        const int mark = static_cast<int>(count);
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVLOWAT, &mark, sizeof mark);
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, kSafetyMs);
        ::setsockopt(fd, SOL_SOCKET, SO_RCVLOWAT, &one, sizeof one);
        // Readable with the mark set: the count has come, or the stream has ended (after every byte sent
        // before its end). An error is a reset, which drops what was waiting. The bytes are left in the
        // system, as a reset would find them.
        if (ready != 1 || !(p.revents & POLLIN) || (p.revents & POLLERR))
            return false;
    }
    pollfd end{fd, POLLRDHUP, 0};
    return !closed || ::poll(&end, 1, kSafetyMs) == 1;
}

}  // namespace testsupport
