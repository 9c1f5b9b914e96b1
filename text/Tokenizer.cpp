#include "text/Tokenizer.h"

namespace text {
namespace {
constexpr unsigned char kEsc = 0x1B;
// A value this large means nothing to SGR; bigger numbers stay at it rather than overflow.
constexpr std::uint32_t kHuge = 1'000'000;

bool IsFinal(unsigned char b) {
    return b >= 0x40 && b <= 0x7E;
}
bool IsIntermediate(unsigned char b) {
    return b >= 0x20 && b <= 0x2F;
}
// The last byte of a two- or three-byte escape.
bool IsEscapeFinal(unsigned char b) {
    return b >= 0x30 && b <= 0x7E;
}
}  // namespace

Tokenizer::Step Tokenizer::Sequence(unsigned char b) {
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
                m_value = m_value >= kHuge / 10 ? kHuge : m_value * 10 + (b - '0');
                return Step::kTaken;
            }
            if (b == ';' || b == ':') {
                EndValue();
                m_nextJoined = b == ':';
                return Step::kTaken;
            }
            if ((b >= 0x3C && b <= 0x3F) || IsIntermediate(b)) {
                m_sgr = false;  // a private or intermediate form: not a colour
                return Step::kTaken;
            }
            if (IsFinal(b)) {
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
            if (b == '\\') {
                m_state = State::kText;
                return Step::kTaken;
            }
            // The ESC ended the string and begins an escape of its own.
            m_state = State::kEscape;
            return Sequence(b);
    }
    return Step::kText;
}

void Tokenizer::StartCsi() {
    m_state = State::kCsi;
    m_count = 0;
    m_value = 0;
    m_nextJoined = false;
    m_sgr = true;
}

void Tokenizer::EndValue() {
    if (m_count < kMaxValues) {
        m_values[m_count] = m_value;
        m_joined[m_count] = m_nextJoined;
        ++m_count;
    }
    m_value = 0;
    m_nextJoined = false;
}

}  // namespace text
