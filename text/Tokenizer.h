// Escape sequences (ECMA-48) in the server's text, read as a terminal reads them: CSI (ESC [, its
// parameters, one final byte), the string sequences (ESC ] P X ^ _ up to BEL or ESC \), and the two- and
// three-byte escapes. A byte of 0x80 to 0x9F that is no part of a UTF-8 character (so shown as Latin-1) is
// a control of the 8-bit range: CSI, OSC, DCS, SOS, PM and APC begin their sequences as their ESC forms do,
// ST ends a string, and any other such control is dropped. Every other byte is text. What the log shows
// and what the matcher sees both come from here, so the two always agree on where a sequence ends.
//
// The state carries from one text to the next, as a terminal's does: a sequence cut off at the end of
// one text goes on in the next.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/Chars.h"

namespace text {

class Tokenizer {
public:
    // Values of a sequence kept for SGR (a terminal keeps about as many); later ones are ignored.
    static constexpr size_t kMaxValues = 32;
    // A title or other string sequence whose end has not come ends at the end of its line, or after
    // this many bytes: a lost terminator takes no more of the text than that. A line end is never
    // taken into a sequence.
    static constexpr size_t kMaxString = 512;

    // Hands each stretch of `text` between escape sequences to `take(std::string_view)`, in order, while
    // it returns true; calls `sgr()` as each SGR sequence ends, with its values in Value().
    template <class Take, class Sgr>
    void Feed(std::string_view text, Take&& take, Sgr&& sgr) {
        Read<true>(text, take, sgr);
    }
    // The same, for a reader that wants the text alone: the values of sequences are not kept.
    template <class Take>
    void Feed(std::string_view text, Take&& take) {
        Read<false>(text, take, [] {});
    }

    // Whether a sequence begun in the text fed so far is still open.
    bool InSequence() const { return m_state != State::kText; }

    // The values of the SGR sequence just ended, and whether a colon joined each to the one before.
    size_t ValueCount() const { return m_count; }
    std::uint32_t Value(size_t i) const { return m_values[i]; }
    bool Joined(size_t i) const { return m_joined[i]; }

private:
    enum class State : std::uint8_t { kText, kEscape, kEscapeIntermediate, kCsi, kString, kStringEscape };
    // What a byte read inside a sequence was.
    enum class Step : std::uint8_t {
        kText,   // the sequence ended before it, and it is text
        kTaken,  // part of the sequence
        kSgr,    // the final byte of an SGR sequence
    };

    template <bool kValues, class Take, class Sgr>
    void Read(std::string_view text, Take& take, Sgr&& sgr);
    template <bool kValues>
    Step Sequence(unsigned char byte);
    void StartCsi();
    void EndValue();

    State m_state = State::kText;
    // The open CSI: its values, and whether it can be SGR at all (no private marker or intermediate).
    std::array<std::uint32_t, kMaxValues> m_values{};
    std::array<bool, kMaxValues> m_joined{};
    size_t m_count = 0;
    std::uint32_t m_value = 0;
    bool m_nextJoined = false;
    bool m_sgr = true;
    size_t m_stringLength = 0;
};

namespace tokenizer {
constexpr unsigned char kEsc = 0x1B;
// A value this large means nothing to SGR; bigger numbers stay at it rather than overflow.
constexpr std::uint32_t kHuge = 1'000'000;

inline bool IsFinal(unsigned char b) {
    return b >= 0x40 && b <= 0x7E;
}
inline bool IsIntermediate(unsigned char b) {
    return b >= 0x20 && b <= 0x2F;
}
// The last byte of a two- or three-byte escape.
inline bool IsEscapeFinal(unsigned char b) {
    return b >= 0x30 && b <= 0x7E;
}
constexpr unsigned char kCsi8 = 0x9B;
constexpr unsigned char kSt8 = 0x9C;
// DCS, SOS, OSC, PM and APC: each begins a string.
inline bool IsStringStart8(unsigned char b) {
    return b == 0x90 || b == 0x98 || b == 0x9D || b == 0x9E || b == 0x9F;
}
// Whether the byte at `i` of `text`, one of 0x80 to 0x9F, stands alone as a control rather than inside a
// UTF-8 character that begins up to three bytes before it.
inline bool IsC1At(std::string_view text, size_t i) {
    for (size_t back = 1; back <= 3 && back <= i; ++back) {
        const auto b = static_cast<unsigned char>(text[i - back]);
        if (b >= 0xC0)
            return CharAt(text, i - back).length <= back;
        if (b < 0x80)
            return true;
    }
    return true;
}
// Where the next ESC or control of the 8-bit range stands from `from`, or npos. Runs of plain ASCII, nearly
// all of a game's text, are stepped over eight bytes at a time.
inline size_t FindControl(std::string_view text, size_t from) {
    const size_t esc = text.find('\x1b', from);
    const size_t end = esc == std::string_view::npos ? text.size() : esc;
    for (size_t i = from; i < end;) {
        if (i + 8 <= end) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, sizeof word);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        if ((static_cast<unsigned char>(text[i]) & 0xE0) == 0x80 && IsC1At(text, i))
            return i;
        ++i;
    }
    return esc;
}
}  // namespace tokenizer

// Inlined into the reading loop, so that the state stays in registers: a call per byte of a sequence
// costs the matcher more than the rest of its reading.
template <bool kValues>
[[gnu::always_inline]] inline Tokenizer::Step Tokenizer::Sequence(unsigned char b) {
    using namespace tokenizer;
    if (m_state == State::kStringEscape) {
        if (b == '\\') {
            m_state = State::kText;
            return Step::kTaken;
        }
        // The ESC ended the string and begins an escape of its own.
        m_state = State::kEscape;
    }
    switch (m_state) {
        case State::kText:
            return Step::kText;
        case State::kEscape:
            if (b == '[') {
                StartCsi();
                return Step::kTaken;
            }
            if (b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_') {
                m_state = State::kString;
                m_stringLength = 0;
                return Step::kTaken;
            }
            if (b == kEsc)
                return Step::kTaken;  // the first one stood alone
            if (IsIntermediate(b)) {
                m_state = State::kEscapeIntermediate;
                return Step::kTaken;
            }
            m_state = State::kText;
            // After a lone ESC a control or an 8-bit byte is text.
            return IsEscapeFinal(b) ? Step::kTaken : Step::kText;
        case State::kEscapeIntermediate:
            if (IsIntermediate(b))
                return Step::kTaken;
            if (b == kEsc) {
                m_state = State::kEscape;
                return Step::kTaken;
            }
            m_state = State::kText;
            return IsEscapeFinal(b) ? Step::kTaken : Step::kText;
        case State::kCsi:
            if (b >= '0' && b <= '9') {
                if constexpr (kValues)
                    m_value = m_value >= kHuge / 10 ? kHuge : m_value * 10 + (b - '0');
                return Step::kTaken;
            }
            if (b == ';' || b == ':') {
                if constexpr (kValues) {
                    EndValue();
                    m_nextJoined = b == ':';
                }
                return Step::kTaken;
            }
            if ((b >= 0x3C && b <= 0x3F) || IsIntermediate(b)) {
                m_sgr = false;  // a private or intermediate form: not a colour
                return Step::kTaken;
            }
            if (IsFinal(b)) {
                if constexpr (kValues)
                    EndValue();
                m_state = State::kText;
                return b == 'm' && m_sgr ? Step::kSgr : Step::kTaken;
            }
            if (b == kEsc) {
                m_state = State::kEscape;
                return Step::kTaken;
            }
            // A control or an 8-bit byte ends it unfinished; the byte is text (a line end stays one).
            m_state = State::kText;
            return Step::kText;
        case State::kString:
            if (b == '\r' || b == '\n') {
                // No title spans lines: one whose end was lost takes no more than its line.
                m_state = State::kText;
                return Step::kText;
            }
            if (b == 0x07 || b == 0x18 || b == 0x1A || ++m_stringLength > kMaxString)
                m_state = State::kText;  // BEL ends it, CAN and SUB cancel it
            else if (b == kEsc)
                m_state = State::kStringEscape;
            return Step::kTaken;
        case State::kStringEscape:
            break;  // read as an escape above
    }
    return Step::kText;
}

inline void Tokenizer::StartCsi() {
    m_state = State::kCsi;
    m_count = 0;
    m_value = 0;
    m_nextJoined = false;
    m_sgr = true;
}

inline void Tokenizer::EndValue() {
    if (m_count < kMaxValues) {
        m_values[m_count] = m_value;
        m_joined[m_count] = m_nextJoined;
        ++m_count;
    }
    m_value = 0;
    m_nextJoined = false;
}

template <bool kValues, class Take, class Sgr>
void Tokenizer::Read(std::string_view text, Take& take, Sgr&& sgr) {
    using namespace tokenizer;
    size_t start = 0;  // of the text not yet handed on
    for (size_t i = 0; i < text.size();) {
        if (m_state == State::kText) {
            // Between sequences the text goes in one piece, up to the next control.
            const size_t at = FindControl(text, i);
            if (at == std::string_view::npos)
                break;
            if (at > start && !take(text.substr(start, at - start)))
                return;
            const auto b = static_cast<unsigned char>(text[at]);
            if (b == kEsc) {
                m_state = State::kEscape;
            } else if (b == kCsi8) {
                StartCsi();
            } else if (IsStringStart8(b)) {
                m_state = State::kString;
                m_stringLength = 0;
            }
            start = i = at + 1;
            continue;
        }
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == kSt8 && (m_state == State::kString || m_state == State::kStringEscape) && IsC1At(text, i)) {
            m_state = State::kText;
            start = ++i;
            continue;
        }
        const Step step = Sequence<kValues>(b);
        if (step == Step::kText) {
            start = i;
            continue;
        }
        if (step == Step::kSgr)
            sgr();
        start = ++i;
    }
    if (m_state == State::kText && start < text.size())
        take(text.substr(start));
}

}  // namespace text
