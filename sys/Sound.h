// Sound: the gong of a qualifying roll.
#pragma once

#include <string>

namespace sys {

// Starts playing the wave file at `path` (relative to the current directory) and returns at once. When
// the file cannot be played, the desktop's alert sound plays instead. False when neither can play.
bool PlaySound(const std::string& path);

}  // namespace sys
