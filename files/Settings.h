// settings.txt: the server on line 1, the port on line 2, and one entry on each line after that: a parse
// string, and after it, each behind a TAB, the answer that rerolls and the one that accepts.
#pragma once

#include <vector>

#include "platform/CString.h"

namespace files {

struct Settings {
    CString server;
    unsigned port = 0;
    std::vector<CString> parseStrings;  // in file order
};

// Reads the settings file at `path`. A line that is missing reads as empty; the port line is read as
// atoi reads it, and a negative one wraps to a large unsigned number. False when the file cannot be
// opened.
bool ReadSettings(const char* path, Settings& settings);

// Adds `parse` as the new last line of the settings file at `path`, leaving the lines there as they
// are (a last line without a line end gets one first, in the file's own style). Where there is no such
// file, writes one with `server`, `port` and `parse`. False when the file cannot be written.
bool AppendParseString(const char* path, const CString& server, const CString& port, const CString& parse);

// Keeps `entry` in the settings file at `path`: in place of the first entry line (after the port)
// that reads `replaces`, with that line's own line end, or else as AppendParseString adds it.
bool KeepEntry(const char* path, const CString& server, const CString& port, const CString& replaces,
               const CString& entry);

}  // namespace files
