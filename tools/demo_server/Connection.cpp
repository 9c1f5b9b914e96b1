#include "Connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Session.h"

namespace quenlith::demo {

namespace {

// How long a hang-up waits for the client to close its side, so that its unread input does
// not turn our close into a reset that could destroy output the client has not read yet.
constexpr int kLingerMs = 2000;
// How long a flood waits at its end for the answers to the stat lines it sent.
constexpr int kFloodAnswerWaitMs = 60000;

class Connection {
public:
    Connection(int fd, const ServerOptions& options, std::uint32_t seed, int stopFd, int transcriptFd,
               int rollLogFd)
        : fd_(fd),
          options_(options),
          stopFd_(stopFd),
          transcriptFd_(transcriptFd),
          rollLogFd_(rollLogFd),
          seed_(seed),
          session_(options.session, Roller(seed, options.dice, options.sequence)) {}

    Io run() {
        if (options_.floodEvery > 0) {
            return flood();
        }
        std::vector<Output> out;
        session_.start(out);
        if (const Io io = deliver(out); io != Io::Ok || session_.closed()) {
            return io;
        }
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            ssize_t n = 0;
            if (const Io io = receive(buffer, n); io != Io::Ok) {
                return io;
            }
            out.clear();
            session_.feed({buffer.data(), static_cast<std::size_t>(n)}, out);
            if (const Io io = deliver(out); io != Io::Ok || session_.closed()) {
                return io;
            }
        }
    }

private:
    // Ordinary lines as fast as the client takes them, a stat line after every floodEvery of them,
    // and the answers counted as they come, never waited for until the end.
    Io flood() {
        static constexpr std::string_view kFloodLine =
            "The orc hits you. The orc misses you. You hit the orc.\r\n";
        Roller roller(seed_, options_.dice, options_.sequence);
        std::string chunk = "Welcome to the arena. Brace yourself.\r\n";
        const long long limit = options_.session.rollLimit.value_or(0);
        long long statLines = 0;
        for (; limit == 0 || statLines < limit; ++statLines) {
            for (long long i = 0; i < options_.floodEvery; ++i) {
                chunk += kFloodLine;
            }
            const Stats stats = roller.next();
            // A flood's stat lines are one-line ones; the ten-stat format floods plain lines.
            logRoll(stats, options_.session.format == StatFormat::Padded ? kStatCount - 1 : kStatCount);
            chunk += formatStats(stats, options_.session.format);
            chunk += "\r\n";
            if (const Io io = sendAll(fd_, chunk, stopFd_); io != Io::Ok) {
                return io;
            }
            chunk.clear();
            if (const Io io = countAnswers(0); io != Io::Ok) {
                return io;
            }
        }
        // The last answers are still on their way: a client that is behind is still reading the flood.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kFloodAnswerWaitMs);
        while (answers_ < statLines && std::chrono::steady_clock::now() < deadline) {
            if (const Io io = countAnswers(20); io != Io::Ok) {
                break;
            }
        }
        std::printf("flood: %lld stat lines, %lld answers\n", statLines, answers_);
        std::fflush(stdout);
        return hangUp();
    }

    // Reads what the client has sent, waiting at most waitMs for the first bytes, and counts its lines.
    Io countAnswers(int waitMs) {
        if (waitMs > 0) {
            if (const Io io = waitFor(fd_, POLLIN, stopFd_, waitMs); io == Io::Stopped) {
                return io;
            }
        }
        char buffer[4096];
        for (;;) {
            const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                record(buffer, static_cast<std::size_t>(n));
                for (ssize_t i = 0; i < n; ++i) {
                    answers_ += buffer[i] == '\n';
                }
                continue;
            }
            if (n == 0) {
                return Io::Closed;
            }
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Io::Ok : Io::Closed;
        }
    }

    // Blocks until bytes arrive; Closed at end of stream or on an error.
    Io receive(std::vector<char>& buffer, ssize_t& n) {
        for (;;) {
            n = recv(fd_, buffer.data(), buffer.size(), 0);
            if (n > 0) {
                record(buffer.data(), static_cast<std::size_t>(n));
                return Io::Ok;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                return Io::Closed;
            }
            if (const Io io = waitFor(fd_, POLLIN, stopFd_, -1); io != Io::Ok) {
                return io;
            }
        }
    }

    void record(const char* data, std::size_t size) const { writeAll(transcriptFd_, data, size); }

    // The roll's values, before its stat line goes out, so that the log has them by the time the
    // client answers.
    void logRoll(const Stats& stats, int count) const {
        std::string line;
        for (int i = 0; i < count; ++i) {
            line += (i > 0 ? "," : "") + std::to_string(stats[i]);
        }
        logRoll(line);
    }

    void logRoll(std::string line) const {
        line += '\n';
        writeAll(rollLogFd_, line.data(), line.size());
    }

    static void writeAll(int fd, const char* data, std::size_t size) {
        while (fd >= 0 && size > 0) {
            const ssize_t written = write(fd, data, size);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return;  // a full disk must not take the game down
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }

    Io deliver(const std::vector<Output>& out) {
        // Without pauses or splits everything for one input chunk goes out in one write.
        const bool plainStats = options_.pauseMs == 0 && !options_.split;
        for (const Output& item : out) {
            Io io = Io::Ok;
            switch (item.kind) {
                case Output::Kind::Text:
                    pending_ += item.bytes;
                    break;
                case Output::Kind::Stats:
                    logRoll(item.logLine);
                    if (plainStats) {
                        pending_ += item.bytes;
                    } else {
                        io = sendStats(item);
                    }
                    break;
                case Output::Kind::PartialStats:
                    io = flushThen(options_.pauseMs, item.bytes);
                    break;
                case Output::Kind::Report:
                    io = flush();
                    std::printf("%s\n", item.bytes.c_str());
                    std::fflush(stdout);
                    break;
                case Output::Kind::Close:
                    io = flush();
                    if (io == Io::Ok) {
                        io = hangUp();
                    }
                    break;
            }
            if (io != Io::Ok) {
                return io;
            }
        }
        return flush();
    }

    Io sendStats(const Output& item) {
        if (!options_.split) {
            return flushThen(options_.pauseMs, item.bytes);
        }
        const std::string_view bytes = item.bytes;
        if (const Io io = flushThen(options_.pauseMs, bytes.substr(0, item.splitAt)); io != Io::Ok) {
            return io;
        }
        return flushThen(options_.splitDelayMs, bytes.substr(item.splitAt));
    }

    Io flushThen(int pauseMs, std::string_view bytes) {
        if (const Io io = flush(); io != Io::Ok) {
            return io;
        }
        if (const Io io = sleepUnlessStopped(pauseMs, stopFd_); io != Io::Ok) {
            return io;
        }
        return sendAll(fd_, bytes, stopFd_);
    }

    Io flush() {
        if (pending_.empty()) {
            return Io::Ok;
        }
        const Io io = sendAll(fd_, pending_, stopFd_);
        pending_.clear();
        return io;
    }

    Io hangUp() {
        shutdown(fd_, SHUT_WR);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLingerMs);
        char scrap[4096];
        for (;;) {
            const ssize_t n = recv(fd_, scrap, sizeof scrap, 0);
            if (n > 0) {
                record(scrap, static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                return Io::Ok;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return Io::Ok;
            }
            const Io io = waitFor(fd_, POLLIN, stopFd_, static_cast<int>(left.count()));
            if (io == Io::Stopped) {
                return io;
            }
            if (io != Io::Ok) {
                return Io::Ok;
            }
        }
    }

    int fd_;
    const ServerOptions& options_;
    int stopFd_;
    int transcriptFd_;
    int rollLogFd_;
    std::uint32_t seed_;
    Session session_;
    std::string pending_;
    long long answers_ = 0;
};

}  // namespace

Io serveConnection(int fd, const ServerOptions& options, std::uint32_t seed, int stopFd, int transcriptFd,
                   int rollLogFd) {
    const Io io = Connection(fd, options, seed, stopFd, transcriptFd, rollLogFd).run();
    close(fd);
    return io;
}

}  // namespace quenlith::demo
