// The server's text as the log shows it: SGR sets the colour and the intensity of the text after it;
// every other escape sequence (cursor moves, erases, titles) is dropped. The style carries from one
// text to the next, as a terminal's does: a colour set on one line holds on the next until reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/TextStyle.h"
#include "text/Tokenizer.h"

namespace text {

// The 256 colours of xterm as 0xRRGGBB: 16 system colours, the 6x6x6 cube and the grey ramp.
std::uint32_t XtermColour(unsigned index);

// Text between escape sequences and the style it is shown in; `text` points into the text fed.
struct Span {
    std::string_view text;
    TextStyle style;
};

class Parser {
public:
    // Appends the text of `text` without its escape sequences to `spans`, in spans of one style.
    void Feed(std::string_view text, std::vector<Span>& spans);
    // The style of the text that comes next.
    TextStyle Style() const;
    // Whether a sequence begun in the text fed so far is still open.
    bool InSequence() const { return m_tokens.InSequence(); }

private:
    // A colour as set: the box's own, one of the eight basic ones (30-37, which bold brightens), an
    // index into the 256 colours, or RGB.
    struct Colour {
        enum class Kind : std::uint8_t { kDefault, kBasic, kIndex, kRgb } kind = Kind::kDefault;
        std::uint32_t value = 0;
    };

    void ApplySgr();
    // The colour that values from `at` (38 or 48's own, then its mode) select; `at` moves past them.
    bool ExtendedColour(size_t& at, Colour& colour) const;

    Tokenizer m_tokens;
    Colour m_fg, m_bg;
    bool m_bold = false;
};

}  // namespace text
