/*
 * Parses a decimal int like atoi, but clamps values outside the int range to INT_MAX or INT_MIN
 * instead of overflowing.
 */
#include "text/Decimal.h"

#include <climits>

namespace text {

int ReadDecimalInt(const char* p) {
    if (!p)
        return 0;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (magnitude <= kLimit)
            magnitude = magnitude * 10 + (*p - '0');
    if (negative)
        return magnitude >= kLimit ? INT_MIN : static_cast<int>(-magnitude);
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

}  // namespace text
