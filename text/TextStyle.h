// The look of a stretch of text: what the server's colour codes select, and what a multi-line box
// inserts text in.
#pragma once

#include <cstdint>

namespace text {

// A colour is 0xRRGGBB, or kDefaultColour for the box's own text or background colour; whoever reads
// colour numbers from the server's text turns them into RGB.
struct TextStyle {
    static constexpr std::uint32_t kDefaultColour = 0xFFFFFFFFu;
    static constexpr std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) {
        return (r & 0xFFu) << 16 | (g & 0xFFu) << 8 | (b & 0xFFu);
    }

    std::uint32_t foreground = kDefaultColour;
    std::uint32_t background = kDefaultColour;
    bool bold = false;

    bool operator==(const TextStyle&) const = default;
};

}  // namespace text
