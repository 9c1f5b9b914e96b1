#include "link/LineReader.h"

namespace serverlink {
namespace {
bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}
}  // namespace

ReadEnd ReadLine(CByteSource& source, CString& line) {
    line.Empty();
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
        if (budget-- == 0)
            break;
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
