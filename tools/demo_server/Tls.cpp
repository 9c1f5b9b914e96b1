// TLS for the demo server, in front of the plain game: the game keeps its own reads, waits and
// transcript on a socket pair, and a relay thread speaks TLS with the client.
#include "Tls.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace quenlith::demo {

namespace {

// Each wait during the handshake may last at most this long. A client that stalls at any step ends
// the relay without reaching the game.
constexpr int kHandshakeMs = 20000;
// After the game's end, this is how long the relay waits for the client to close. It is also the
// poll timeout, so the deadline gets checked again.
constexpr int kLingerMs = 2000;

std::string lastError() {
    // The error is only peeked, not removed. When the queue is empty or the code has no reason
    // text, a generic message is used instead.
    const unsigned long code = ERR_peek_last_error();
    const char* reason = code ? ERR_reason_error_string(code) : nullptr;
    return reason ? reason : "the connection ended";
}

// Waits for what the library asked for; false when it cannot go on.
bool waitForLibrary(SSL* ssl, int result, int client, int stopFd, int timeoutMs) {
    const int error = SSL_get_error(ssl, result);
    // Only WANT_READ and WANT_WRITE can be waited out. Any other error, such as a closed
    // connection or a failed system call, gives false.
    const short events = error == SSL_ERROR_WANT_READ ? POLLIN : error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
    return events != 0 && waitFor(client, events, stopFd, timeoutMs) == Io::Ok;
}

bool sealAll(SSL* ssl, int client, int stopFd, const char* data, std::size_t size) {
    while (size > 0) {
        // The error queue is cleared before each call, so SSL_get_error reflects only this write.
        ERR_clear_error();
        const int n = SSL_write(ssl, data, static_cast<int>(size));
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (!waitForLibrary(ssl, n, client, stopFd, -1)) {
            return false;
        }
    }
    return true;
}

void relay(SSL* ssl, int client, int plain, int stopFd) {
    for (;;) {
        ERR_clear_error();
        // The client socket is non-blocking, so SSL_accept returns early with WANT_READ or
        // WANT_WRITE, and the loop waits and tries again.
        const int r = SSL_accept(ssl);
        if (r == 1) {
            break;
        }
        if (!waitForLibrary(ssl, r, client, stopFd, kHandshakeMs)) {
            std::fprintf(stderr, "tls: handshake failed: %s\n", lastError().c_str());
            return;
        }
    }
    // 16 KiB is the largest plaintext a single TLS record holds.
    char buffer[16 * 1024];
    bool clientEnded = false;
    bool gameEnded = false;
    auto lingerUntil = std::chrono::steady_clock::time_point::max();
    // The relay runs until the game's end has been seen, and then until the client closes or the
    // linger deadline passes.
    while (!(gameEnded && (clientEnded || std::chrono::steady_clock::now() >= lingerUntil))) {
        // Bytes already decrypted inside the library will not show up on the socket again. Polling
        // while they wait could block forever, so poll is skipped.
        if (SSL_pending(ssl) == 0) {
            // A descriptor of -1 makes poll ignore that entry, so a side that has ended is not
            // polled again.
            pollfd fds[3] = {{stopFd, POLLIN, 0},
                             {clientEnded ? -1 : client, POLLIN, 0},
                             {gameEnded ? -1 : plain, POLLIN, 0}};
            const int ready = poll(fds, 3, gameEnded ? kLingerMs : -1);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            // A stop request or a poll failure ends the relay at once, with no TLS shutdown.
            if (ready < 0 || fds[0].revents != 0) {
                return;
            }
        }
        // The client's bytes, opened, to the game.
        while (!clientEnded) {
            ERR_clear_error();
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n > 0) {
                if (sendAll(plain, {buffer, static_cast<std::size_t>(n)}, stopFd) != Io::Ok) {
                    return;
                }
                continue;
            }
            const int error = SSL_get_error(ssl, n);
            // A clean close notice or a failure both count as the client's end. Half-closing the
            // game's end gives the game end-of-file while it can still write.
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
                clientEnded = true;
                shutdown(plain, SHUT_WR);
            }
            break;
        }
        // The game's bytes, sealed, to the client.
        while (!gameEnded) {
            // The read must not block: EAGAIN means the game's output has been drained for now.
            const ssize_t n = recv(plain, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                if (!sealAll(ssl, client, stopFd, buffer, static_cast<std::size_t>(n))) {
                    return;
                }
                continue;
            }
            // A return of 0 means the game closed its end. On EINTR the loop breaks and polls
            // again.
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                gameEnded = true;
                SSL_shutdown(ssl);  // the close notice, then the end of the stream
                shutdown(client, SHUT_WR);
                lingerUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLingerMs);
            }
            break;
        }
    }
}

}  // namespace

// The context is freed on every failure path, so on nullptr the caller owns nothing.
SSL_CTX* makeTlsContext(const std::string& certificateFile, const std::string& keyFile, std::string& error) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context) {
        error = "cannot set up TLS";
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(context, certificateFile.c_str()) != 1) {
        error = "cannot read the certificate " + certificateFile + ": " + lastError();
    } else if (SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        error = "cannot read the key " + keyFile + ": " + lastError();
    } else if (SSL_CTX_check_private_key(context) != 1) {
        error = "the key " + keyFile + " does not match the certificate " + certificateFile;
    } else {
        return context;
    }
    SSL_CTX_free(context);
    return nullptr;
}

Io serveTls(int client, SSL_CTX* context, int stopFd, const std::function<Io(int plainFd)>& serve) {
    int pair[2];
    SSL* ssl = SSL_new(context);
    // SSL_free accepts a null pointer, so this one path covers both failures. The client is closed
    // here too, as on success.
    if (!ssl || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        SSL_free(ssl);
        close(client);
        return Io::Closed;
    }
    // The client socket is already non-blocking (main sets it), which the WANT_* loops in relay
    // depend on.
    SSL_set_fd(ssl, client);
    setNonBlocking(pair[0]);
    setNonBlocking(pair[1]);
    // pair[0] belongs to the relay and pair[1] to the game. The relay is the only user of ssl
    // until the join.
    std::thread relayThread([=] {
        relay(ssl, client, pair[0], stopFd);
        shutdown(pair[0], SHUT_RDWR);  // the game reads the end, whatever ended the relay
    });
    // The game closes its end when it is done; the relay then ends the client's session.
    const Io io = serve(pair[1]);
    // The join comes before SSL_free and the closes, so the relay never uses a freed object or a
    // closed descriptor.
    relayThread.join();
    SSL_free(ssl);
    close(pair[0]);
    close(client);
    return io;
}

}  // namespace quenlith::demo
