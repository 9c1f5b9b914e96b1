// The text file sent after an accept: one command per line.
#pragma once

#include <functional>
#include <string>

namespace files {

// A line of the file holds at most this many characters; a longer one ends the sending unsent.
constexpr int kMaxCommandLength = 127;

// Reads the file at `path` in text mode and hands each line, without its own line end, cut at its first
// zero byte and followed by "\r\n", to `send`, in order. Stops at the end of the file, at the first line
// that is too long, or when `send` returns false; a file that cannot be opened sends nothing.
void SendFileLines(const std::string& path, const std::function<bool(const std::string&)>& send);

}  // namespace files
