// What the program may know of the text of a multi-line edit box beyond its positions: the style it
// inserts text in, and how much text the box keeps.
#pragma once

#include <cstdint>

// The look of inserted text. A colour is 0xRRGGBB, or kDefaultColour for the box's own text or
// background colour; whoever reads colour numbers from the server's text turns them into RGB.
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

namespace logview {

// The box keeps at most this many characters. When an append passes the limit, whole lines are
// dropped from the top down to three quarters of it (the head of one line longer than that), so the
// box stays quick and its memory bounded however long the session runs.
constexpr long long kCapacity = 1'000'000;

}  // namespace logview
