/*
 * Finds the line of /proc/self/status that starts with the field and reads the number after it;
 * atol skips the spaces and stops at " kB".
 */
#include "tests/support/Memory.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace testsupport {

long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

}  // namespace testsupport
