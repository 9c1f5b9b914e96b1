// settings.txt: the server on line 1, the port on line 2, and one entry on each line after that: a parse
// string, and after it, each behind a TAB, the answer that rerolls and the one that accepts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace files {

struct Settings {
    std::string server;
    unsigned port = 0;
    std::vector<std::string> parseStrings;  // in file order
};

// Reads the settings file at `path`. A line that is missing reads as empty; the port line is read as
// atoi reads it, and a negative one wraps to a large unsigned number. False when the file cannot be
// opened.
bool ReadSettings(const std::string& path, Settings& settings);

// Adds `parse` as the new last line of the settings file at `path`, leaving the lines there as they
// are (a last line without a line end gets one first, in the file's own style). Where there is no such
// file, writes one with `server`, `port` and `parse`. Each text is written up to its first zero byte.
// False when the file cannot be written.
bool AppendParseString(const std::string& path, std::string_view server, std::string_view port,
                       std::string_view parse);

// Keeps `entry` in the settings file at `path`: in place of the first entry line (after the port)
// that reads `replaces`, with that line's own line end, or else as AppendParseString adds it.
bool KeepEntry(const std::string& path, std::string_view server, std::string_view port,
               std::string_view replaces, std::string_view entry);

}  // namespace files
