/*
 * Strips ECMA-48 escape sequences from text that arrives in pieces, and keeps only SGR's colour
 * and bold changes. Feed looks for ESC and hands each byte after it to Sequence, a state machine
 * whose state carries over between calls. In a CSI, digits build up in m_value, EndValue stores
 * each value with its colon flag, and a final 'm' runs ApplySgr over them to update m_fg, m_bg and
 * m_bold. Style turns that state into the TextStyle stamped on each Run, with XtermColour mapping
 * colour indices to RGB.
 */
#include "ui/AnsiText.h"

namespace ansi {
namespace {
constexpr unsigned char kEsc = 0x1B;
// A value this large means nothing to SGR; bigger numbers stay at it rather than overflow.
constexpr std::uint32_t kHuge = 1'000'000;

// The byte range that ends a CSI, '@' through '~'.
bool IsFinal(unsigned char b) {
    return b >= 0x40 && b <= 0x7E;
}
bool IsIntermediate(unsigned char b) {
    return b >= 0x20 && b <= 0x2F;
}
}  // namespace

// The index is masked to 0..255, so any larger value wraps instead of reading past the table. For
// example, index 196 is cube entry 180: 180/36 = 5 gives red 255, 180/6%6 = 0 and 180%6 = 0 give
// green and blue 0, so the result is pure red.
std::uint32_t XtermColour(unsigned index) {
    static constexpr std::uint32_t kSystem[16] = {
        0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
        0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    index &= 0xFFu;
    if (index < 16)
        return kSystem[index];
    if (index < 232) {
        const unsigned i = index - 16;
        // Cube levels are 0 for step 0, then 95, 135, 175, 215 and 255 for steps 1 to 5.
        const auto level = [](unsigned n) { return n ? 55 + 40 * n : 0u; };
        return TextStyle::Rgb(level(i / 36), level(i / 6 % 6), level(i % 6));
    }
    // The grey ramp runs from 8 at index 232 to 238 at index 255, in steps of 10.
    const unsigned grey = 8 + 10 * (index - 232);
    return TextStyle::Rgb(grey, grey, grey);
}

TextStyle Parser::Style() const {
    const auto resolve = [](const Colour& c, bool bright) {
        switch (c.kind) {
            case Colour::Kind::kBasic:
                // A basic colour under bold moves to its bright twin eight places on. For example,
                // 31 with bold gives value 1 + 8, index 9.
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

// The runs hold views into `text`, so the caller must keep `text` alive for as long as it uses
// them.
void Parser::Feed(std::string_view text, std::vector<Run>& runs) {
    size_t runStart = 0;
    const auto flush = [&](size_t end) {
        if (end > runStart)
            runs.push_back(Run{text.substr(runStart, end - runStart), Style()});
    };
    for (size_t i = 0; i < text.size();) {
        if (m_state == State::kText) {
            // In text state, everything up to the next ESC is plain text with the current style.
            // Flushing before the state changes lets a colour change split the text into separate
            // runs.
            const size_t esc = text.find(static_cast<char>(kEsc), i);
            if (esc == std::string_view::npos)
                break;
            flush(esc);
            i = esc + 1;
            m_state = State::kEscape;
        } else if (Sequence(static_cast<unsigned char>(text[i]))) {
            runStart = ++i;
        } else {
            // Sequence has set the state back to text, so the next pass searches for ESC starting
            // from this byte.
            runStart = i;  // the sequence ended before this byte, which is text
        }
    }
    // If the text ends inside an open sequence, no bytes after the last run start are emitted. The
    // sequence resumes on the next Feed.
    if (m_state == State::kText)
        flush(text.size());
}

bool Parser::Sequence(unsigned char b) {
    switch (m_state) {
        case State::kText:
            return false;
        case State::kEscape:
            if (b == '[') {
                StartCsi();
                return true;
            }
            // These are the string introducers OSC, DCS, SOS, PM and APC. Their contents are
            // skipped up to a terminator.
            if (b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_') {
                m_state = State::kString;
                m_stringLength = 0;
                return true;
            }
            // The second ESC starts a new escape, so the state stays in escape.
            if (b == kEsc)
                return true;  // the first one stood alone
            if (IsIntermediate(b)) {
                m_state = State::kEscapeIntermediate;
                return true;
            }
            m_state = State::kText;
            // A two-byte escape; after a lone ESC a control or an 8-bit byte is text.
            return b >= 0x30 && b <= 0x7E;
        case State::kEscapeIntermediate:
            if (IsIntermediate(b))
                return true;
            if (b == kEsc) {
                m_state = State::kEscape;
                return true;
            }
            m_state = State::kText;
            return b >= 0x30 && b <= 0x7E;
        case State::kCsi:
            if (b >= '0' && b <= '9') {
                // The value saturates instead of overflowing. For example, 99999 followed by '9'
                // becomes 999999; one more digit finds 999999 >= 100000 and holds at kHuge.
                m_value = m_value >= kHuge / 10 ? kHuge : m_value * 10 + (b - '0');
                return true;
            }
            // A colon marks the next value as a sub-parameter of the one before, which ApplySgr
            // and ExtendedColour rely on.
            if (b == ';' || b == ':') {
                EndValue();
                m_nextSub = b == ':';
                return true;
            }
            // The bytes '<' to '?' are private markers. With one of these or an intermediate byte,
            // the final 'm' is not SGR.
            if ((b >= 0x3C && b <= 0x3F) || IsIntermediate(b)) {
                m_sgr = false;  // a private or intermediate form: not a colour
                return true;
            }
            // EndValue stores the last value even when no digit came. For example, ESC[m yields
            // one value 0, and ApplySgr reads that as a reset.
            if (IsFinal(b)) {
                EndValue();
                if (b == 'm' && m_sgr)
                    ApplySgr();
                m_state = State::kText;
                return true;
            }
            // An ESC inside a CSI drops it unapplied and starts a new escape.
            if (b == kEsc) {
                m_state = State::kEscape;
                return true;
            }
            // A control or an 8-bit byte ends it unfinished; the byte is text (a line end stays one).
            m_state = State::kText;
            return false;
        case State::kString:
            if (b == '\r' || b == '\n') {
                // No title spans lines: one whose end was lost takes no more than its line.
                m_state = State::kText;
                return false;
            }
            // The length check is a pre-increment, so the 513th content byte ends the string, and
            // that byte is consumed.
            if (b == 0x07 || b == 0x18 || b == 0x1A || ++m_stringLength > kMaxString)
                m_state = State::kText;  // BEL ends it, CAN and SUB cancel it
            else if (b == kEsc)
                m_state = State::kStringEscape;
            return true;
        case State::kStringEscape:
            // ESC backslash is the string terminator, ST.
            if (b == '\\') {
                m_state = State::kText;
                return true;
            }
            // The ESC ended the string and begins an escape of its own.
            m_state = State::kEscape;
            // The state is now escape, so this recursion goes only one level deep.
            return Sequence(b);
    }
    return false;
}

// The CSI's values are reset here, so a CSI cut short never leaves stale values for the next one.
void Parser::StartCsi() {
    m_state = State::kCsi;
    m_count = 0;
    m_value = 0;
    m_nextSub = false;
    m_sgr = true;
}

void Parser::EndValue() {
    // Values past kMaxValues are dropped, but m_value is still reset so later digits do not run on
    // from it.
    if (m_count < kMaxValues) {
        m_values[m_count] = m_value;
        m_sub[m_count] = m_nextSub;
        ++m_count;
    }
    m_value = 0;
    m_nextSub = false;
}

// `at` points at the 38 or 48. For example, the values 38;5;208 give i = 1, mode 5 takes one more
// value, i ends at 3, `at` becomes 2 and the colour is index 208.
bool Parser::ExtendedColour(size_t& at, Colour& colour) const {
    size_t i = at + 1;
    std::uint32_t args[5] = {};
    size_t n = 0;
    if (i < m_count && m_sub[i]) {
        // 38:5:n, 38:2:r:g:b or 38:2:space:r:g:b
        while (i < m_count && m_sub[i]) {
            if (n < 5)
                args[n++] = m_values[i];
            ++i;
        }
        // With the colour-space form, 38:2:cs:r:g:b, n is 5. Taking the last three values gives r,
        // g and b whether the colour space is there or not.
        if (n >= 4 && args[0] == 2) {
            args[1] = args[n - 3];
            args[2] = args[n - 2];
            args[3] = args[n - 1];
            n = 4;
        }
    } else if (i < m_count) {
        // 38;5;n or 38;2;r;g;b
        args[n++] = m_values[i++];
        // Mode 5 takes one value and mode 2 takes three. Any other mode takes none, so only the
        // mode itself is consumed.
        const size_t more = args[0] == 5 ? 1 : args[0] == 2 ? 3 : 0;
        for (size_t k = 0; k < more && i < m_count; ++k)
            args[n++] = m_values[i++];
    }
    // `at` ends on the last value read, so the loop's ++i lands on the first value not yet read. A
    // rejected colour still uses up its values, so they are not read as SGR codes of their own.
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
    for (size_t i = 0; i < m_count; ++i) {
        const std::uint32_t v = m_values[i];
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
            // ExtendedColour has already moved i past its values, so the colon-skipping step below
            // must not run.
            ExtendedColour(i, m_fg);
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
        while (i + 1 < m_count && m_sub[i + 1])
            ++i;
    }
}

}  // namespace ansi
