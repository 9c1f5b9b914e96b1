/*
 * Turns SGR values into a running style and splits fed text into spans of one style. Feed hands on
 * each stretch with Style() as it then stands, while ApplySgr, run as each SGR sequence ends,
 * updates the colours and bold kept between calls, with ExtendedColour consuming what follows 38
 * or 48. Style() resolves them to RGB through XtermColour.
 */
#include "text/Sgr.h"

namespace text {

std::uint32_t XtermColour(unsigned index) {
    static constexpr std::uint32_t kSystem[16] = {
        0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
        0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    // Only the low byte counts, so any index lands in the 256-colour table.
    index &= 0xFFu;
    if (index < 16)
        return kSystem[index];
    if (index < 232) {
        const unsigned i = index - 16;
        // Each cube axis steps 0, 95, 135, 175, 215, 255; index 196 gives i = 180, axes 5, 0, 0,
        // so red 255, green and blue 0.
        const auto level = [](unsigned n) { return n ? 55 + 40 * n : 0u; };
        return TextStyle::Rgb(level(i / 36), level(i / 6 % 6), level(i % 6));
    }
    const unsigned grey = 8 + 10 * (index - 232);
    return TextStyle::Rgb(grey, grey, grey);
}

TextStyle Parser::Style() const {
    const auto resolve = [](const Colour& c, bool bright) {
        switch (c.kind) {
            case Colour::Kind::kBasic:
                return XtermColour(bright ? c.value + 8 : c.value);
            case Colour::Kind::kIndex:
                return XtermColour(c.value);
            case Colour::Kind::kRgb:
                return c.value;
            case Colour::Kind::kDefault:
                break;
        }
        return TextStyle::kDefaultColour;
    };
    TextStyle style;
    // Bold shows a basic colour in its bright form as well, as terminals do.
    style.foreground = resolve(m_fg, m_bold);
    style.background = resolve(m_bg, false);
    style.bold = m_bold;
    return style;
}

void Parser::Feed(std::string_view text, std::vector<Span>& spans) {
    m_tokens.Feed(
        text,
        [&](std::string_view piece) {
            // Style() is read as each piece arrives, so text after an SGR gets the style ApplySgr
            // has just set.
            spans.push_back(Span{piece, Style()});
            return true;
        },
        [&] { ApplySgr(); });
}

bool Parser::ExtendedColour(size_t& at, Colour& colour) const {
    size_t i = at + 1;
    std::uint32_t args[5] = {};
    size_t n = 0;
    if (i < m_tokens.ValueCount() && m_tokens.Joined(i)) {
        // 38:5:n, 38:2:r:g:b or 38:2:space:r:g:b
        while (i < m_tokens.ValueCount() && m_tokens.Joined(i)) {
            if (n < 5)
                args[n++] = m_tokens.Value(i);
            ++i;
        }
        // A direct colour with a colour-space field, as 38:2::10:20:30, keeps its last three
        // values as RGB; with exactly four values this moves nothing.
        if (n >= 4 && args[0] == 2) {
            args[1] = args[n - 3];
            args[2] = args[n - 2];
            args[3] = args[n - 1];
            n = 4;
        }
    } else if (i < m_tokens.ValueCount()) {
        // 38;5;n or 38;2;r;g;b
        args[n++] = m_tokens.Value(i++);
        const size_t more = args[0] == 5 ? 1 : args[0] == 2 ? 3 : 0;
        for (size_t k = 0; k < more && i < m_tokens.ValueCount(); ++k)
            args[n++] = m_tokens.Value(i++);
    }
    // Leaving `at` on the last value used lets the caller's ++i step past it; a malformed colour
    // is consumed too and leaves `colour` as it was.
    at = i - 1;
    if (n == 2 && args[0] == 5 && args[1] <= 255) {
        colour = Colour{Colour::Kind::kIndex, args[1]};
        return true;
    }
    if (n == 4 && args[0] == 2 && args[1] <= 255 && args[2] <= 255 && args[3] <= 255) {
        colour = Colour{Colour::Kind::kRgb, TextStyle::Rgb(args[1], args[2], args[3])};
        return true;
    }
    return false;
}

void Parser::ApplySgr() {
    for (size_t i = 0; i < m_tokens.ValueCount(); ++i) {
        const std::uint32_t v = m_tokens.Value(i);
        // A bare ESC [ m still ends one value, 0, so it resets as ESC [ 0 m does.
        if (v == 0) {
            m_fg = m_bg = Colour{};
            m_bold = false;
        } else if (v == 1) {
            m_bold = true;
        } else if (v == 22) {
            m_bold = false;
        } else if (v >= 30 && v <= 37) {
            m_fg = Colour{Colour::Kind::kBasic, v - 30};
        } else if (v == 38) {
            ExtendedColour(i, m_fg);
            // ExtendedColour has already moved `i` past its joined values, so this skips the loop
            // below.
            continue;
        } else if (v == 39) {
            m_fg = Colour{};
        } else if (v >= 40 && v <= 47) {
            m_bg = Colour{Colour::Kind::kIndex, v - 40};
        } else if (v == 48) {
            ExtendedColour(i, m_bg);
            continue;
        } else if (v == 49) {
            m_bg = Colour{};
        } else if (v >= 90 && v <= 97) {
            m_fg = Colour{Colour::Kind::kIndex, v - 90 + 8};
        } else if (v >= 100 && v <= 107) {
            m_bg = Colour{Colour::Kind::kIndex, v - 100 + 8};
        }
        // Values joined to this one by colons belong to it (4:3 is an underline style, not italics).
        while (i + 1 < m_tokens.ValueCount() && m_tokens.Joined(i + 1))
            ++i;
    }
}

}  // namespace text
