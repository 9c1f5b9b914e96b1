#include "link/Address.h"

#include <cctype>

namespace serverlink {
namespace {
constexpr std::string_view kPrefix = "tls://";
}  // namespace

Address ParseServer(std::string_view server) {
    bool secure = server.size() >= kPrefix.size();
    for (std::size_t i = 0; secure && i < kPrefix.size(); ++i)
        secure = std::tolower(static_cast<unsigned char>(server[i])) == kPrefix[i];
    if (secure)
        server.remove_prefix(kPrefix.size());
    return {std::string(server), secure};
}

std::string NameServer(std::string_view host, bool secure) {
    return (secure ? std::string(kPrefix) : std::string()) + std::string(host);
}

}  // namespace serverlink
