// Escape sequences (ECMA-48) in the server's text, as the log shows it: SGR sets the colour and the
// intensity of the text after it; every other sequence (cursor moves, erases, titles) is dropped. The
// state carries from one text to the next, as a terminal's does: a colour set on one line holds on the
// next until reset, and a sequence cut off at the end of one text goes on in the next.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/LogText.h"

namespace ansi {

// The 256 colours of xterm as 0xRRGGBB: 16 system colours, the 6x6x6 cube and the grey ramp.
std::uint32_t XtermColour(unsigned index);

// Text between escape sequences and the style it is shown in; `text` points into the text fed.
struct Run {
    std::string_view text;
    TextStyle style;
};

class Parser {
public:
    // Values of a sequence kept for SGR (a terminal keeps about as many); later ones are ignored.
    static constexpr size_t kMaxValues = 32;
    // A title or other string sequence whose end has not come ends at the end of its line, or after
    // this many bytes: a lost terminator takes no more of the text than that. A line end is never
    // taken into a sequence.
    static constexpr size_t kMaxString = 512;

    // Appends the text of `text` without its escape sequences to `runs`, in runs of one style.
    void Feed(std::string_view text, std::vector<Run>& runs);
    // The style of the text that comes next.
    TextStyle Style() const;
    // Whether a sequence begun in the text fed so far is still open.
    bool InSequence() const { return m_state != State::kText; }

private:
    enum class State : std::uint8_t { kText, kEscape, kEscapeIntermediate, kCsi, kString, kStringEscape };

    // A colour as set: the box's own, one of the eight basic ones (30-37, which bold brightens), an
    // index into the 256 colours, or RGB.
    struct Colour {
        enum class Kind : std::uint8_t { kDefault, kBasic, kIndex, kRgb } kind = Kind::kDefault;
        std::uint32_t value = 0;
    };

    // Takes `byte` as part of the open sequence; false when the sequence ended before it and the byte
    // is text.
    bool Sequence(unsigned char byte);
    void StartCsi();
    void EndValue();
    void ApplySgr();
    // The colour that values from `at` (38 or 48's own, then its mode) select; `at` moves past them.
    bool ExtendedColour(size_t& at, Colour& colour) const;

    State m_state = State::kText;
    Colour m_fg, m_bg;
    bool m_bold = false;

    // The open CSI: its values (each with whether a colon joined it to the one before) and whether it
    // can be SGR at all (no private marker or intermediate).
    std::array<std::uint32_t, kMaxValues> m_values{};
    std::array<bool, kMaxValues> m_sub{};
    size_t m_count = 0;
    std::uint32_t m_value = 0;
    bool m_nextSub = false;
    bool m_sgr = true;
    size_t m_stringLength = 0;
};

}  // namespace ansi
