// What the program may know of the text of a multi-line edit box beyond its positions.
#pragma once

namespace logview {

// The box keeps at most this many characters. When an append passes the limit, whole lines are
// dropped from the top down to three quarters of it (the head of one line longer than that), so the
// box stays quick and its memory bounded however long the session runs.
constexpr long long kCapacity = 1'000'000;

}  // namespace logview
