/*
 * Hands a file's lines to a callback, each cut at a zero byte and ended with CR LF.
 */
#include "files/TextFile.h"

#include <algorithm>

#include "files/TextLines.h"

namespace files {

void SendFileLines(const std::string& path, const std::function<bool(const std::string&)>& send) {
    TextLines file(path);
    std::string line;
    // A max of 128 lets 127-character lines through.
    while (file.NextShorterThan(kMaxCommandLength + 1, line)) {
        line.resize(std::min(line.find('\0'), line.size()));
        line += "\r\n";
        if (!send(line))
            return;
    }
}

}  // namespace files
