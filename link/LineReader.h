// Turns received bytes into lines.
#pragma once

#include <string>

#include "link/ByteSource.h"

namespace serverlink {

enum class ReadEnd {
    kLine,    // `line` holds a line, or the part of one that has arrived
    kEnded,   // the peer has closed; `line` holds what was read before that
    kMarked,  // the server marked the line's end without a line end (a prompt); `line` is whole, and
              // empty when the mark came after text returned before
};

// Reads the next line from `source` into `line`. A line ends at the first CR or LF; when the byte right
// after it is already waiting and is itself CR or LF, it belongs to the same line end. A line that has
// not fully arrived ends where the bytes waiting when this read began run out: bytes that come in
// meanwhile start the next line, so a fast server's next stat line is never glued to the keep-prompt
// before it. A line also ends where the source reports a line mark.
ReadEnd ReadLine(CByteSource& source, std::string& line);

}  // namespace serverlink
