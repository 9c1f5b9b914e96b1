// A file read line by line in text mode: CR LF ends a line as LF does; a CR on its own is text.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace files {

class TextLines {
public:
    // Opens the file at `path` for reading. IsOpen() is false when it cannot be opened, and for a folder.
    explicit TextLines(const std::string& path);
    ~TextLines();
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    bool IsOpen() const { return m_file != nullptr; }

    // Reads the next line into `line`, line end not included, however long it is. False at the end of
    // the file with nothing read (`line` is then empty).
    bool Next(std::string& line);
    // As Next, for a line of fewer than `max` characters, zero bytes counted. False, with `line` empty,
    // at the end of the file and for a longer line, which is not read to its end: a reader stops there.
    bool NextShorterThan(std::size_t max, std::string& line);

private:
    // One character, CR LF read as LF; EOF at the end.
    int Get();
    std::FILE* m_file = nullptr;
};

}  // namespace files
