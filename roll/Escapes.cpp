#include "roll/Escapes.h"

#include <algorithm>

namespace roll {
namespace {
constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';
}  // namespace

bool HasEscape(std::string_view text) {
    return text.find(kEsc) != std::string_view::npos;
}

namespace {

// Hands each run of the text outside escape sequences to `take`, in order, while it returns true.
template <class Take>
void ForEachPlainRun(std::string_view text, Take take) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        if (text[i] != kEsc) {
            // The text up to the next escape, in one piece.
            const size_t esc = std::min(text.find(kEsc, i), n);
            if (!take(text.substr(i, esc - i)))
                return;
            i = esc;
            continue;
        }
        ++i;
        if (i >= n)
            break;
        const char kind = text[i++];
        if (kind == '[') {
            // Parameters and intermediates, then one final byte.
            while (i < n && static_cast<unsigned char>(text[i]) >= 0x20 &&
                   static_cast<unsigned char>(text[i]) <= 0x3F)
                ++i;
            if (i < n && static_cast<unsigned char>(text[i]) >= 0x40 &&
                static_cast<unsigned char>(text[i]) <= 0x7E)
                ++i;
        } else if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
            // A string up to BEL or ST (ESC \).
            while (i < n && text[i] != kBel && !(text[i] == kEsc && i + 1 < n && text[i + 1] == '\\'))
                ++i;
            if (i < n)
                i += text[i] == kBel ? 1 : 2;
        } else if (static_cast<unsigned char>(kind) >= 0x20 && static_cast<unsigned char>(kind) <= 0x2F) {
            // Intermediates, then one final byte.
            while (i < n && static_cast<unsigned char>(text[i]) >= 0x20 &&
                   static_cast<unsigned char>(text[i]) <= 0x2F)
                ++i;
            if (i < n)
                ++i;
        }
        // Any other byte after ESC makes a two-byte escape, already passed.
    }
}

}  // namespace

std::string StripEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachPlainRun(text, [&](std::string_view run) {
        out.append(run);
        return true;
    });
    return out;
}

size_t StripEscapesInto(std::string_view text, char* out, size_t capacity) {
    size_t length = 0;
    ForEachPlainRun(text, [&](std::string_view run) {
        const size_t n = std::min(run.size(), capacity - length);
        run.copy(out + length, n);
        length += n;
        return length < capacity;
    });
    return length;
}

}  // namespace roll
