// The pictures the windows show, built into the program.
#pragma once

namespace res {

// The program's icon at 16 and 32 pixels, and the logo the main window shows.
inline constexpr const char* kIcon16 = ":/quenlith/icon128_16.png";
inline constexpr const char* kIcon32 = ":/quenlith/icon128_32.png";
inline constexpr const char* kLogo = ":/quenlith/logo129.png";

}  // namespace res
