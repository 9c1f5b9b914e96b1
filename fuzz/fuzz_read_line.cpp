// The line reader on a real connection: the window connects to a listener of ours on 127.0.0.1, the
// input's bytes are written from the server's side, and the program reads what is waiting, line by
// line, and handles each line as it does a line from the server (a roll is evaluated, anything else
// goes to the log).
//
// Input: byte 0 chooses how the bytes arrive and how the input ends; byte 1 where the bytes are cut
// into pieces; the rest are the bytes the server writes.
//   byte 0 bits 0-1: 1, 2 or 3 pieces (3 means 1); each piece is read before the next is written.
//   byte 0 bits 2-3: 0 or 1 the connection stays; 2 the server ends the stream; 3 it resets.
//   byte 0 bit 4:    only read the lines, without handling them.
// A connection that has ended is replaced by a fresh one at the start of the next input.
//
// Checks beyond the sanitizers: the lines hold every byte written, in order, and nothing else (unless
// a reset threw bytes away); a line end stands only at the end of a line, one or two characters long.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzWindow.h"
#include "link/RollerSock.h"
#include "res/Resource.h"

namespace {

constexpr int kSafetyMs = 10000;  // a wait that ends sooner unless something is broken

CQuenlithDlg* g_dlg = nullptr;
int g_listener = -1;
int g_server = -1;  // the server's end of the current connection, or -1

enum class End { Stay, Finish, Reset };

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

int Listen() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        fuzzwin::Fail("cannot listen on 127.0.0.1");
    fuzzwin::SetText(*g_dlg, IDC_SERVER, "127.0.0.1");
    fuzzwin::SetText(*g_dlg, IDC_PORT, std::to_string(ntohs(a.sin_port)));
    return fd;
}

int ProgramFd() {
    return static_cast<int>(g_dlg->m_pSocket->m_hSocket);
}

bool ProgramOpen() {
    return g_dlg->m_pSocket->m_hSocket != INVALID_SOCKET;
}

// Takes what the program has sent (its answers to rolls), so that its sends never wait on us.
void DrainServer() {
    char buffer[4096];
    while (::recv(g_server, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

// Connects the window as the user does, with the Connect button's handler, and takes the connection.
void Reconnect() {
    if (g_server >= 0)
        ::close(g_server);
    g_dlg->OnConnectButton();
    if (g_dlg->m_strStatus != "Connected")
        fuzzwin::Fail("the window did not connect to the listener");
    pollfd p{g_listener, POLLIN, 0};
    if (::poll(&p, 1, kSafetyMs) != 1)
        fuzzwin::Fail("no connection came to the listener");
    g_server = ::accept4(g_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (g_server < 0)
        fuzzwin::Fail("accept failed");
    const int one = 1;
    ::setsockopt(g_server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

void Write(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(g_server, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            fuzzwin::Fail("the server side could not write");
        sent += static_cast<size_t>(n);
    }
}

// Waits until the system holds `count` bytes for the program. The program has read everything before,
// so the layer's own buffer is empty and the system's count is the whole count. The low-water mark makes
// the wait end on the count itself; it is put back to one byte before the program reads.
void WaitForBytes(size_t count) {
    const int mark = static_cast<int>(count);
    const int one = 1;
    ::setsockopt(ProgramFd(), SOL_SOCKET, SO_RCVLOWAT, &mark, sizeof mark);
    pollfd p{ProgramFd(), POLLIN, 0};
    const int ready = ::poll(&p, 1, kSafetyMs);
    ::setsockopt(ProgramFd(), SOL_SOCKET, SO_RCVLOWAT, &one, sizeof one);
    int waiting = 0;
    ::ioctl(ProgramFd(), FIONREAD, &waiting);
    if (ready != 1 || waiting < mark)
        fuzzwin::Fail("written bytes did not arrive");
}

// Waits until the system reports the end of the stream (or the reset) to the program.
void WaitForEnd() {
    pollfd p{ProgramFd(), POLLRDHUP, 0};
    if (::poll(&p, 1, kSafetyMs) != 1)
        fuzzwin::Fail("the end of the stream did not arrive");
}

void CheckLine(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (!IsLineEnd(line[i]))
            continue;
        const bool last = i + 1 == line.size();
        const bool lastButOne = i + 2 == line.size() && IsLineEnd(line[i + 1]);
        if (!last && !lastButOne)
            fuzzwin::Fail("ReadLine gave a line with a line end inside it");
    }
}

// Reads lines while the program's socket has something waiting, as the program's notification does.
void ReadWaiting(bool handle, std::string& got) {
    int idle = 0;
    while (ProgramOpen() && g_dlg->m_pSocket->IsReadable()) {
        CString line;
        g_dlg->m_pSocket->ReadLine(line);
        CheckLine(line.str());
        got += line.str();
        // Readable with nothing to take and the socket still open: the reader would spin for ever.
        idle = line.IsEmpty() && ProgramOpen() ? idle + 1 : 0;
        if (idle > 100)
            fuzzwin::Fail("ReadLine takes nothing from a socket that stays readable");
        if (handle) {
            if (g_dlg->ParseLine(line))
                g_dlg->EvaluateRoll();
            else
                g_dlg->AppendOutput(line, CQuenlithDlg::OutputFrom::kServer);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzwin::Start();
    g_dlg = fuzzwin::OpenWindow().release();  // kept for the whole process
    g_listener = Listen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t mode = size > 0 ? data[0] : 0;
    const std::uint8_t cut = size > 1 ? data[1] : 0;
    const std::string bytes = size > 2 ? std::string(reinterpret_cast<const char*>(data) + 2, size - 2) : "";
    const int pieces = (mode & 3) == 3 ? 1 : (mode & 3) + 1;
    const End end = ((mode >> 2) & 3) == 2 ? End::Finish : ((mode >> 2) & 3) == 3 ? End::Reset : End::Stay;
    const bool handle = !(mode & 0x10);

    if (!ProgramOpen() || g_server < 0)
        Reconnect();

    std::vector<size_t> bounds{0};
    if (pieces == 2) {
        bounds.push_back(bytes.size() * cut / 256);
    } else if (pieces == 3) {
        const size_t first = bytes.size() * (cut & 15) / 16;
        bounds.push_back(first);
        bounds.push_back(first + (bytes.size() - first) * (cut >> 4) / 16);
    }
    bounds.push_back(bytes.size());

    std::string got;
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::string piece = bytes.substr(bounds[i], bounds[i + 1] - bounds[i]);
        if (!piece.empty() && ProgramOpen()) {
            Write(piece);
            WaitForBytes(piece.size());
        }
        ReadWaiting(handle, got);
        DrainServer();
    }
    if (got != bytes)
        fuzzwin::Fail("the lines read differ from the bytes written");

    if (end != End::Stay && ProgramOpen()) {
        if (end == End::Reset) {
            const linger abort{1, 0};
            ::setsockopt(g_server, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            ::close(g_server);
            g_server = -1;
        } else {
            // The end of the stream without a close, so that answers still in flight cause no reset.
            ::shutdown(g_server, SHUT_WR);
        }
        WaitForEnd();
        std::string after;
        ReadWaiting(handle, after);
        if (!after.empty())
            fuzzwin::Fail("a line came after the end of the stream");
        if (ProgramOpen())
            fuzzwin::Fail("the socket stayed open after the end of the stream");
    }
    // The window's own handling of what is left: notifications, the timer, repainting.
    QCoreApplication::processEvents();
    fuzzwin::FinishInput();
    return 0;
}
