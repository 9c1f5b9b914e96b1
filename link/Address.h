// A server as the player names it in the Server box: "tls://host" asks for a secure connection.
#pragma once

#include <string>
#include <string_view>

namespace serverlink {

struct Address {
    std::string host;
    bool secure = false;
};

// The host and whether the connection is to be secure: "tls://" before the host (in any case) asks
// for TLS; any other text is a host for a plain connection, as it always was.
Address ParseServer(std::string_view server);
// The Server box's text for `host`, with or without the prefix.
std::string NameServer(std::string_view host, bool secure);

}  // namespace serverlink
