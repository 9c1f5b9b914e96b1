// The characters of the log's 8-bit text as it shows them. A valid UTF-8 sequence
// is one character; any other byte is one character of its own, taken as Latin-1. The log is laid out in
// the cells of a fixed-pitch face: a character takes one cell, an East Asian wide one two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace text {

struct Char {
    char32_t code;
    std::uint8_t length;  // bytes
    std::uint8_t cells;
};

// Two cells for the wide characters of East Asian scripts and the emoji blocks.
constexpr bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// The character that starts at `i` (< text.size()); it never reaches past the end of `text`.
inline Char CharAt(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    const Char single{b, 1, 1};
    if (b < 0x80)
        return single;
    size_t need = 0;
    char32_t code = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
        code = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        code = b & 0x0Fu;
        lo = b == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        hi = b == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        code = b & 0x07u;
        lo = b == 0xF0 ? 0x90 : 0x80;
        hi = b == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
    } else {
        return single;
    }
    if (text.size() - i <= need)
        return single;
    for (size_t k = 1; k <= need; ++k) {
        const unsigned char c = byte(i + k);
        if (c < lo || c > hi)
            return single;
        lo = 0x80;
        hi = 0xBF;
        code = code << 6 | (c & 0x3Fu);
    }
    return Char{code, static_cast<std::uint8_t>(need + 1), static_cast<std::uint8_t>(IsWide(code) ? 2 : 1)};
}

inline long long CellsOf(std::string_view text) {
    long long cells = 0;
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++cells;
            ++i;
            continue;
        }
        const Char c = CharAt(text, i);
        cells += c.cells;
        i += c.length;
    }
    return cells;
}

// Where the part of `text` that bytes appended to it may show differently begins: a lead byte among the
// last three, followed only by continuation bytes, whose character the new bytes may complete;
// text.size() when there is none. The characters before it stay as they are.
inline size_t OpenTail(std::string_view text) {
    const size_t n = text.size();
    for (size_t back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char b = static_cast<unsigned char>(text[n - back]);
        if (b >= 0xC0)
            return n - back;
        if (b < 0x80)
            break;
    }
    return n;
}

}  // namespace text
