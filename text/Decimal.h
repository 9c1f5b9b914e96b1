// Numbers read in the manner of the C library's atoi, without its undefined cases.
#pragma once

namespace text {

// Reads what atoi reads (blanks, optional sign, decimal digits up to the first non-digit; 0 when there
// are none) and gives the same result for every value that fits an int; beyond that range the result
// is INT_MAX or INT_MIN rather than undefined.
int ReadDecimalInt(const char* text);

}  // namespace text
