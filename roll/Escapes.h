// Escape sequences (ECMA-48) in server text: colour codes, cursor moves, titles. The matcher and the
// parse-string builder work on the text with them taken out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace roll {

// The text without its escape sequences: CSI (ESC [ ... final byte), OSC and the other string
// sequences (ESC ] P X ^ _ ... up to BEL or ESC \), and two- or three-byte escapes. A sequence cut off
// by the end of the text is dropped as far as it goes. Every other byte stays.
std::string StripEscapes(std::string_view text);
// The same text, as far as `capacity` characters of it, written to `out`; how many were written.
size_t StripEscapesInto(std::string_view text, char* out, size_t capacity);

// Whether the text holds an escape character at all (the common case, plain text, costs one scan).
bool HasEscape(std::string_view text);

}  // namespace roll
