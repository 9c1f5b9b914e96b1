// Escape sequences (ECMA-48) in the server's text, read as a terminal reads them: CSI (ESC [, its
// parameters, one final byte), the string sequences (ESC ] P X ^ _ up to BEL or ESC \), and the two- and
// three-byte escapes. Every other byte is text. What the log shows and what the matcher sees both come
// from here, so the two always agree on where a sequence ends.
//
// The state carries from one text to the next, as a terminal's does: a sequence cut off at the end of
// one text goes on in the next.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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
    void Feed(std::string_view text, Take&& take, Sgr&& sgr);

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

template <class Take, class Sgr>
void Tokenizer::Feed(std::string_view text, Take&& take, Sgr&& sgr) {
    size_t start = 0;  // of the text not yet handed on
    for (size_t i = 0; i < text.size();) {
        if (m_state == State::kText) {
            // Between sequences the text goes in one piece, up to the next ESC.
            const size_t esc = text.find('\x1b', i);
            if (esc == std::string_view::npos)
                break;
            if (esc > start && !take(text.substr(start, esc - start)))
                return;
            i = esc + 1;
            m_state = State::kEscape;
            continue;
        }
        const Step step = Sequence(static_cast<unsigned char>(text[i]));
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
