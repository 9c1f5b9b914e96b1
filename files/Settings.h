// settings.txt: the server on line 1, the port on line 2, and one entry on each line after that: a parse
// string, and after it, each behind a TAB, the answer that rerolls and the one that accepts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/CString.h"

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

// One entry of the parse-string list split into its parts. An entry without a TAB is a bare parse
// string with the default answers.
struct ParseEntry {
    static constexpr const char* kDefaultReroll = "n";
    static constexpr const char* kDefaultAccept = "y";

    CString parse;
    CString reroll = kDefaultReroll;
    CString accept = kDefaultAccept;
};

// "parse<TAB>reroll<TAB>accept". Each answer is made one line (OneLineAnswer); one that is empty then
// is the default one. Text after a third TAB is not read.
ParseEntry SplitEntry(const CString& entry);
// The entry written back: the bare parse string when both answers are the defaults, else with the
// answers after it (the accept left out when it is the default).
CString JoinEntry(const ParseEntry& entry);
// `answer` as one line to send: cut at its first CR, LF or NUL and with no TAB, so that what the player
// or a file gives never becomes a second command.
CString OneLineAnswer(const CString& answer);

}  // namespace files
