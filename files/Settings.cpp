/*
 * Reads and rewrites the settings file: a server line, a port line, then entry lines. ReadSettings
 * loads all three parts through TextLines. AppendParseString adds a line at the end, or writes a
 * fresh three-line file when there is none. KeepEntry rewrites one matching entry line in place
 * and otherwise appends.
 */
#include "files/Settings.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "files/TextLines.h"
#include "text/Decimal.h"

namespace files {

bool ReadSettings(const std::string& path, Settings& settings) {
    TextLines file(path);
    if (!file.IsOpen())
        return false;
    std::string line;
    file.Next(settings.server);
    file.Next(line);
    settings.port = static_cast<unsigned>(text::ReadDecimalInt(line.c_str()));
    // Every remaining line becomes a parse string, blank ones included.
    while (file.Next(line))
        settings.parseStrings.push_back(line);
    return true;
}

namespace {

// A box's text as the file keeps it: up to its first zero byte.
std::string_view UpToZero(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

}  // namespace

bool AppendParseString(const std::string& path, std::string_view server, std::string_view port,
                       std::string_view parse) {
    std::string old;
    bool exists = false;
    if (std::ifstream in(path, std::ios::binary); in) {
        exists = true;
        // The old text is read only to learn whether the file exists, what line end it uses and
        // how it ends.
        old.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out)
        return false;
    if (!exists) {
        out << UpToZero(server) << "\n" << UpToZero(port) << "\n" << UpToZero(parse) << "\n";
    } else {
        // Any CR LF in the file picks CR LF; for "a\r\nb" a "\r\n" goes before the new line, since
        // 'b' is unended.
        const char* end = old.find("\r\n") != std::string::npos ? "\r\n" : "\n";
        if (!old.empty() && old.back() != '\n' && old.back() != '\r')
            out << end;
        out << UpToZero(parse) << end;
    }
    out.flush();
    return static_cast<bool>(out);
}

bool KeepEntry(const std::string& path, std::string_view server, std::string_view port,
               std::string_view replaces, std::string_view entry) {
    std::string old;
    if (std::ifstream in(path, std::ios::binary); in)
        old.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    else
        return AppendParseString(path, server, port, entry);
    // Entry lines begin after the second line end; a line's text leaves out its CR before the LF.
    size_t start = 0;
    // Lines count from 0, so line >= 2 skips the server and the port; an empty `replaces` skips
    // the search and appends.
    for (int line = 0; !replaces.empty() && start < old.size(); ++line) {
        const size_t lf = old.find('\n', start);
        const size_t end = lf == std::string::npos ? old.size() : lf;
        // For "x\r\n", textEnd stops before the CR, so the line compares as "x".
        const size_t textEnd = end > start && old[end - 1] == '\r' ? end - 1 : end;
        if (line >= 2 && old.compare(start, textEnd - start, replaces) == 0) {
            // Only the line's text is swapped, so its own line end stays.
            old.replace(start, textEnd - start, entry);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << old;
            out.flush();
            return static_cast<bool>(out);
        }
        // When the last line has no LF, start becomes size + 1 and the loop ends.
        start = end + 1;
    }
    return AppendParseString(path, server, port, entry);
}

}  // namespace files
