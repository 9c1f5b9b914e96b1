// Text in one style, as the log shows it: what the escape-sequence and log tests compare.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "text/TextStyle.h"

struct StyledText {
    std::string text;
    ::text::TextStyle style;
    bool operator==(const StyledText&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const StyledText& s) {
    os << '"' << s.text << "\" fg=" << std::hex << s.style.foreground << " bg=" << s.style.background
       << std::dec << (s.style.bold ? " bold" : "");
    return os;
}

// The style of text in colour `rgb` on the log's own background.
inline ::text::TextStyle Fg(std::uint32_t rgb, bool bold = false) {
    ::text::TextStyle s;
    s.foreground = rgb;
    s.bold = bold;
    return s;
}
