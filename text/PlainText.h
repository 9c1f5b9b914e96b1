// A line of the server's text without its escape sequences, as the matcher and the parse-string
// builder read it: the same bytes the log shows, read by the same tokenizer. Each call reads one whole
// line on its own, from the text state; a sequence cut off by its end is dropped as far as it goes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Whether the text holds an escape character or a control of the 8-bit range at all (the common case,
// plain text, costs one scan).
bool HasEscape(std::string_view line);

std::string PlainText(std::string_view line);
// The same text, as far as `capacity` characters of it, written to `out`; how many were written.
size_t PlainTextInto(std::string_view line, char* out, size_t capacity);

}  // namespace text
