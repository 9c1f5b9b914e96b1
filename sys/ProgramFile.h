// Where the running program is, for the files installed beside it.
#pragma once

#include <string>

namespace sys {

// The full path of the running program's file, or "" when it is unknown.
std::string ProgramFile();

}  // namespace sys
