/*
 * Strips escape sequences from one line by running a fresh Tokenizer over it, so each call starts
 * in text state, and keeps only the stretches it hands back.
 */
#include "text/PlainText.h"

#include <algorithm>

#include "text/Tokenizer.h"

namespace text {

bool HasEscape(std::string_view line) {
    return tokenizer::FindControl(line, 0) != std::string_view::npos;
}

std::string PlainText(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    Tokenizer().Feed(line, [&](std::string_view piece) {
        out.append(piece);
        return true;
    });
    return out;
}

size_t PlainTextInto(std::string_view line, char* out, size_t capacity) {
    size_t length = 0;
    Tokenizer().Feed(line, [&](std::string_view piece) {
        const size_t n = std::min(piece.size(), capacity - length);
        piece.copy(out + length, n);
        length += n;
        // Returning false once the buffer is full stops the walk.
        return length < capacity;
    });
    return length;
}

}  // namespace text
