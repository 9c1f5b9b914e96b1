#include "bench/MinimalClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

// The floor the wire and the server allow: read into a buffer, answer every keep-prompt at once. Telnet
// commands and colour codes are passed over, as the prompts are found by their plain words.
long long RunMinimalClient(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return -1;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::string pending;
    char buf[65536];
    long long answered = 0;
    bool named = false;
    bool passworded = false;
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        pending.append(buf, static_cast<size_t>(n));
        if (!named && pending.find("known? ") != std::string::npos) {
            ::send(fd, "Bench\r\n", 7, MSG_NOSIGNAL);
            named = true;
            pending.clear();
        }
        if (named && !passworded && pending.find("password: ") != std::string::npos) {
            ::send(fd, "Secret1\r\n", 9, MSG_NOSIGNAL);
            passworded = true;
            pending.clear();
        }
        for (size_t at; (at = pending.find("(y/n) ")) != std::string::npos;) {
            ::send(fd, "n\r\n", 3, MSG_NOSIGNAL);
            ++answered;
            pending.erase(0, at + 6);
        }
        if (pending.size() > 4096)
            pending.erase(0, pending.size() - 64);
    }
    ::close(fd);
    return answered;
}
