// quenlith-demo-server: a small text game that only does character creation, so Quenlith
// has a peer to talk to in tests, benchmarks and demos.

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <openssl/ssl.h>

#include "Connection.h"
#include "Net.h"
#include "Options.h"
#include "Tls.h"

using namespace quenlith::demo;

namespace {

// A self-pipe: the signal handler writes to one end, and the read end is passed as stopFd to every
// wait, so a signal wakes any poll.
int stopPipe[2] = {-1, -1};

// Only write, which is async-signal-safe, is called here. errno is restored so the code that was
// interrupted sees its own value.
void onStopSignal(int) {
    const int saved = errno;
    const char byte = 's';
    // The pipe is non-blocking, so repeated signals can never block inside the handler; once one
    // byte is queued, further bytes add nothing.
    [[maybe_unused]] const ssize_t n = write(stopPipe[1], &byte, 1);
    errno = saved;
}

// Ignoring SIGPIPE makes writes to a closed client fail with EPIPE instead of killing the server.
// No SA_RESTART is set, so blocked calls return EINTR, and the loops here handle that.
bool installSignalHandlers() {
    if (pipe(stopPipe) != 0) {
        return false;
    }
    for (int fd : stopPipe) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

// Without a fixed seed, the clock's ticks are folded from 64 bits to 32 and XORed with the
// connection number. Two connections in the same tick therefore still get different seeds.
std::uint32_t connectionSeed(const ServerOptions& options, long long connection) {
    // A given seed replays the same game on every connection; otherwise each one differs.
    if (options.seed) {
        return *options.seed;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(now ^ (now >> 32) ^ connection);
}

// Returns the accepted socket, or -1 once a stop was requested.
int acceptClient(int listener) {
    for (;;) {
        // No client address is asked for; only the descriptor is used.
        const int fd = accept(listener, nullptr, nullptr);
        if (fd >= 0) {
            fcntl(fd, F_SETFD, FD_CLOEXEC);
            return fd;
        }
        // EAGAIN means no client is waiting yet. ECONNABORTED means a client left before it was
        // accepted. Both wait for the listener or a stop.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) {
            if (waitFor(listener, POLLIN, stopPipe[0], -1) == Io::Stopped) {
                return -1;
            }
            continue;
        }
        // Out of descriptors or similar: wait a little instead of spinning.
        std::fprintf(stderr, "accept: %s\n", std::strerror(errno));
        // A persistent error such as running out of descriptors would otherwise loop at full
        // speed. The pause still ends early on a stop.
        if (sleepUnlessStopped(100, stopPipe[0]) == Io::Stopped) {
            return -1;
        }
    }
}

}  // namespace

// Returns 2 for bad arguments, 1 when setup fails, and 0 after a normal stop or once the
// connection limit is reached.
int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "quenlith-demo-server";
    // argv[0] is skipped only when it exists, so argc == 0 yields an empty argument list.
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ParsedOptions parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(), usage(program).c_str());
        return 2;
    }
    if (parsed.help) {
        std::fputs(usage(program).c_str(), stdout);
        return 0;
    }
    const ServerOptions& options = parsed.options;

    if (!installSignalHandlers()) {
        std::fprintf(stderr, "%s: cannot set up signal handling: %s\n", program.c_str(),
                     std::strerror(errno));
        return 1;
    }

    int transcript = -1;
    if (!options.transcript.empty()) {
        // O_APPEND adds to the file, so several runs can share one transcript without overwriting
        // each other.
        transcript = open(options.transcript.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (transcript < 0) {
            std::fprintf(stderr, "%s: cannot open %s: %s\n", program.c_str(), options.transcript.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }

    int rollLog = -1;
    if (!options.rollLog.empty()) {
        rollLog = open(options.rollLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (rollLog < 0) {
            std::fprintf(stderr, "%s: cannot open %s: %s\n", program.c_str(), options.rollLog.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }

    std::string error;
    // Freed at every return, so that a leak checker finds the server clean.
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> tls(nullptr, SSL_CTX_free);
    if (!options.tlsCertificate.empty()) {
        tls.reset(makeTlsContext(options.tlsCertificate, options.tlsKey, error));
        if (!tls) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
            return 1;
        }
    }
    // The TLS context is made before the listener, so a bad certificate fails before any port is
    // taken.
    const int listener = openListener(options.bind, options.port, error);
    if (listener < 0) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return 1;
    }
    // The address comes from the socket itself, not from the options, so it shows the address
    // actually bound.
    std::printf("listening on %s\n", localAddress(listener).c_str());
    // stdout may be a pipe with full buffering. Flushing makes the line appear as soon as
    // listening starts.
    std::fflush(stdout);

    // A maxConnections of 0 means no limit. Clients are served one at a time, each fully before
    // the next accept.
    for (long long served = 0; options.maxConnections == 0 || served < options.maxConnections; ++served) {
        const int client = acceptClient(listener);
        if (client < 0) {
            break;
        }
        setNonBlocking(client);
        setNoDelay(client);
        // served is captured by reference, but the lambda runs within this iteration, so the seed
        // uses this connection's number.
        const auto serve = [&](int fd) {
            return serveConnection(fd, options, connectionSeed(options, served), stopPipe[0], transcript,
                                   rollLog);
        };
        // Only Io::Stopped ends the server; any other result from either path moves on to the next
        // client.
        if ((tls ? serveTls(client, tls.get(), stopPipe[0], serve) : serve(client)) == Io::Stopped) {
            break;
        }
    }

    close(listener);
    if (transcript >= 0) {
        close(transcript);
    }
    if (rollLog >= 0) {
        close(rollLog);
    }
    return 0;
}
