#include "link/LineReader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace serverlink {
namespace {
bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Where the first CR or LF of p[0, n) stands, or n.
size_t FirstLineEnd(const char* p, size_t n) {
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', n));
    const size_t beforeLf = lf ? static_cast<size_t>(lf - p) : n;
    const auto* cr = static_cast<const char*>(std::memchr(p, '\r', beforeLf));
    return cr ? static_cast<size_t>(cr - p) : beforeLf;
}
}  // namespace

ReadEnd ReadLine(CByteSource& source, std::string& line) {
    line.clear();
    long budget = -1;
    for (;;) {
        if (source.TakeLineMark())
            return ReadEnd::kMarked;
        if (!source.Readable())
            break;
        const unsigned long waiting = source.Waiting();
        if (waiting == 0) {
            if (source.Ended())
                return ReadEnd::kEnded;
            break;
        }
        if (budget < 0)
            budget = static_cast<long>(waiting);
        if (budget == 0)
            break;
        // What the source holds in one piece is taken at once, up to and with the first line end.
        const std::string_view run = source.Run();
        if (!run.empty()) {
            size_t n = std::min(run.size(), static_cast<size_t>(budget));
            const size_t end = FirstLineEnd(run.data(), n);
            if (end < n)
                n = end + 1;
            const bool ended = IsLineEnd(run[n - 1]);
            line.append(run.data(), n);
            source.Skip(n);  // the run is not to be read after this
            budget -= static_cast<long>(n);
            if (ended)
                break;
            continue;
        }
        --budget;
        // A byte that cannot be taken after a positive count adds nothing to the line.
        char c = 0;
        if (!source.Next(c))
            break;
        line += c;
        if (IsLineEnd(c))
            break;
    }
    // CR LF, LF CR, CR CR and LF LF each end one line, when the second is already here.
    char c = 0;
    if (source.TakeLineMark())
        return ReadEnd::kMarked;
    if (source.Readable() && source.Next(c, true) && IsLineEnd(c) && source.Next(c))
        line += c;
    return ReadEnd::kLine;
}

}  // namespace serverlink
