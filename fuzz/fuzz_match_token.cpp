// The matcher on a template word and a line word taken from the input; no window.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/Split.h"
#include "roll/Matcher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [templateWord, lineWord] = fuzzwin::SplitInput(data, size);
    int value = -1;
    int stat = -1;
    const bool matched = roll::MatchToken(templateWord.c_str(), lineWord.c_str(), value, stat);
    // A stat is one of the six or none, and only a match names one.
    if (stat < roll::kStatNone || stat > roll::kStatOther || (!matched && stat != roll::kStatNone)) {
        std::fprintf(stderr, "==fuzz== MatchToken gave stat %d (matched %d)\n", stat, matched);
        std::abort();
    }
    return 0;
}
