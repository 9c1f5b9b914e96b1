#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Dice.h"
#include "Session.h"

namespace quenlith::demo {

struct ServerOptions {
    std::uint16_t port = 4449;
    std::string bind = "127.0.0.1";
    long long maxConnections = 0;  // 0: keep serving until signalled
    std::optional<std::uint32_t> seed;
    DiceKind dice = DiceKind::ThreeD6;
    std::vector<Stats> sequence;
    SessionConfig session;
    int pauseMs = 0;
    bool split = false;
    int splitDelayMs = 20;
    // Flood mode: after the greeting, ordinary lines at full speed with a stat line after every
    // floodEvery of them; answers are recorded but not waited for. 0: the normal dialogue.
    long long floodEvery = 0;
    std::string transcript;
    std::string rollLog;  // where the values of every stat line sent are written, one line per roll
    // With both set, each connection is TLS with this certificate and key (PEM files).
    std::string tlsCertificate;
    std::string tlsKey;
};

struct ParsedOptions {
    ServerOptions options;
    bool help = false;
    std::string error;  // empty when the arguments were fine
};

// args excludes the program name.
ParsedOptions parseOptions(const std::vector<std::string_view>& args);

std::string usage(std::string_view program);

}  // namespace quenlith::demo
