/*
 * Tries the candidate paths in turn and puts the desktop opener before the first that exists; a
 * guide's path is quoted so blanks in it stay one argument.
 */
#include "ui/Help.h"

#include <filesystem>
#include <system_error>

#include "sys/ProgramFile.h"

namespace help {
namespace {

// With the error_code form, a path that cannot be checked counts as no file instead of throwing.
bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string HelpCommandLine(const std::string& startFolder, const std::string& programFolder,
                            const std::string& installedGuide) {
    const std::string opener = "xdg-open ";
    if (IsFile(std::filesystem::path(startFolder) / kHelpFile))
        return opener + kHelpFile;
    // An unknown folder gives an empty path, which IsFile rejects, rather than a name relative to
    // the working folder.
    const std::filesystem::path candidates[] = {
        programFolder.empty() ? std::filesystem::path() : std::filesystem::path(programFolder) / kGuideFile,
        startFolder.empty() ? std::filesystem::path() : std::filesystem::path(startFolder) / kGuideFile,
        installedGuide,
    };
    for (const auto& path : candidates) {
        const std::string text = path.string();
        // The command line is split at blanks outside double quotes, and a quote cannot be escaped.
        if (IsFile(path) && text.find('"') == std::string::npos)
            return opener + '"' + text + '"';
    }
    return opener + kHelpFile;
}

std::string ProgramFolder() {
    const std::string path = sys::ProgramFile();
    if (path.empty())
        return "";  // unknown
    return std::filesystem::path(path).parent_path().string();
}

}  // namespace help
