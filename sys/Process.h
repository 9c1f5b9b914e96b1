// Starting another program, as the help opener.
#pragma once

#include <string>
#include <vector>

namespace sys {

// The words of a command line: split at blanks and tabs, double quotes grouping blanks into a word. A
// quote cannot be escaped; "" is an empty word.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// Runs the command line's first word as a program, found on the search path, with the words as its
// arguments; no shell sees the line. Returns without waiting for the program; false when it could not
// be started.
bool StartProgram(const std::string& commandLine);

}  // namespace sys
