/*
 * Gives the running program's path from the /proc/self/exe link, unless a test has set one through
 * the seam. A failed read yields the empty path.
 */
#include "sys/ProgramFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "sys/Seams.h"

namespace {
std::optional<std::string> g_programFile;
}  // namespace

void sys::seams::SetProgramFile(std::optional<std::string> path) {
    g_programFile = std::move(path);
}

std::string sys::ProgramFile() {
    if (g_programFile)
        return *g_programFile;
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
}
