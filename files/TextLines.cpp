/*
 * Opens the file in binary mode and splits lines itself, so CR LF and LF both end a line. An empty
 * path or a folder leaves m_file null, and each read then reports the end.
 */
#include "files/TextLines.h"

#include <filesystem>
#include <system_error>

namespace files {

TextLines::TextLines(const std::string& path) {
    std::error_code error;
    if (path.empty() || std::filesystem::is_directory(path, error))
        return;
    m_file = std::fopen(path.c_str(), "rb");
}

TextLines::~TextLines() {
    if (m_file)
        std::fclose(m_file);
}

int TextLines::Get() {
    const int c = std::getc(m_file);
    if (c != '\r')
        return c;
    const int next = std::getc(m_file);
    if (next == '\n')
        return '\n';
    // A character other than LF after a CR is put back to be read next.
    if (next != EOF)
        std::ungetc(next, m_file);
    return '\r';
}

bool TextLines::Next(std::string& line) {
    return NextShorterThan(std::string::npos, line);
}

bool TextLines::NextShorterThan(std::size_t max, std::string& line) {
    line.clear();
    if (!m_file)
        return false;
    int c = Get();
    if (c == EOF)
        return false;
    for (; c != EOF && c != '\n'; c = Get()) {
        // With max 128, a line stops at 127 characters; Next's npos never trips this.
        if (line.size() + 1 >= max) {
            line.clear();
            return false;
        }
        line += static_cast<char>(c);
    }
    return true;
}

}  // namespace files
