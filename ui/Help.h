// What Help opens: the help file when the start folder has one, else the user guide.
#pragma once

#include <string>

namespace help {

// The help file the program has always opened from its start folder, and the guide's file name.
inline constexpr const char* kHelpFile = "quenlith.hlp";
inline constexpr const char* kGuideFile = "quenlith-guide.html";

// The command line that opens the help with the desktop's opener: quenlith.hlp in the start folder;
// else the guide beside the program (`programFolder`), in the start folder, or `installedGuide`, the
// first of them that exists; else quenlith.hlp, which the opener then fails to find.
std::string HelpCommandLine(const std::string& startFolder, const std::string& programFolder,
                            const std::string& installedGuide);

// The folder of the running program's file, or "" when it is unknown.
std::string ProgramFolder();

}  // namespace help
