// The texts and output helpers the session's dialogue and its rolls share.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Session.h"

namespace quenlith::demo::detail {

inline constexpr std::string_view kCustomizePrompt = "Customize (Y/N)? ";

// Telnet GA, after a prompt.
inline constexpr std::string_view kGoAhead = "\xff\xf9";

inline constexpr std::string_view kReset = "\x1b[0m";

inline std::string_view promptColour(Colour colour) {
    return colour == Colour::Basic16 ? "\x1b[1;33m" : colour == Colour::Xterm256 ? "\x1b[1;38;5;214m" : "";
}

inline void emit(std::vector<Output>& out, Output::Kind kind, std::string bytes, std::size_t splitAt = 0,
                 const Stats& stats = {}) {
    out.push_back(Output{kind, std::move(bytes), splitAt, stats, {}});
}

}  // namespace quenlith::demo::detail
