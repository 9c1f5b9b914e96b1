// A long game of the real window against the demo server, every answer judged from the server's side:
// its transcript and roll log are held against what the window did. The benchmark's roll check and the
// end-to-end tests of the server's shapes play it.
#pragma once

#include <string>
#include <vector>

#include "tests/support/Window.h"

namespace testsupport {

// The server's shape and the window's set-up for it.
struct GameShape {
    std::vector<std::string> serverOptions;  // beside --once, --rolls, --seed and --roll-log
    // The parse-string entry the window rolls with, answers and all.
    std::string entry = "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth";
    // How many of the six stats a roll shows (Str onwards): the ones checked, and a roll log line's values.
    int stats = 6;
    // What the window must answer to each roll it does not stop on.
    std::string reroll = "n";
};

struct GameOutcome {
    size_t rolls = 0;     // stat lines the server sent
    size_t answers = 0;   // rerolls it received
    size_t expected = 0;  // rolls that qualify
    size_t stopped = 0;   // rolls the window stopped on
    double rate = 0;      // rolls a second, as the server counted them
    std::vector<std::string> faults;
};

// Every stat wanted at this or more: about one roll in 360 of 3d6 qualifies with six stats.
inline constexpr unsigned kCheckedMinimum = 12;

// Plays `rolls` rolls with the server seeded `seed`, its files in `folder` (named after `name`): each
// roll the window stops on at "Keep roll?" is discarded. The outcome's faults say what went wrong.
GameOutcome PlayCheckedGame(const GameShape& shape, const std::string& name, const TempFolder& folder,
                            long long rolls, unsigned seed);

}  // namespace testsupport
