// A long game of the real window against the demo server, every answer judged from the server's side:
// its transcript and roll log are held against what the window did. The benchmark's roll check and the
// end-to-end tests of the server's shapes play it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/Window.h"

namespace testsupport {

// The server's shape and the window's set-up for it.
struct GameShape {
    std::vector<std::string> serverOptions;  // beside --once, --rolls, --seed and --roll-log
    // The parse-string entry the window rolls with, answers and all.
    std::string entry = "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth";
    // For Str, Int, Wis, Dex, Con and Other, which of a roll log line's values (counted from 0, before
    // any ';') the entry reads into it, or -1 where it reads none: the stats read are the ones checked.
    std::array<int, 6> valueIndex = {0, 1, 2, 3, 4, 5};
    // What the window must answer to each roll it does not stop on.
    std::string reroll = "n";
    // Every checked stat wanted at this or more: with 3d6, about one roll in 360 qualifies on six stats.
    unsigned minimum = 12;
    // What the Server box says, and the port the window connects to when not the demo server's own (a
    // proxy in front of it).
    std::string serverBox = "127.0.0.1";
    int port = 0;
};

struct GameOutcome {
    size_t rolls = 0;     // stat lines the server sent
    size_t answers = 0;   // rerolls it received
    size_t expected = 0;  // rolls that qualify
    size_t stopped = 0;   // rolls the window stopped on
    double rate = 0;      // rolls a second, as the server counted them
    std::vector<std::string> faults;
};

// What the player does in the connected window before it rolls by itself, the window starting from the
// shape's entry: called as the game goes until it returns true.
using Player = std::function<bool(CQuenlithDlg&)>;

// Plays `rolls` rolls with the server seeded `seed`, its files in `folder` (named after `name`): each
// roll the window stops on at "Keep roll?" is discarded. The outcome's faults say what went wrong.
GameOutcome PlayCheckedGame(const GameShape& shape, const std::string& name, const TempFolder& folder,
                            long long rolls, unsigned seed, const Player& player = {});

// The parse string Use as parse string makes from the five stat lines of a roll the demo server shows in
// its ten-stat format (with 256 colours when `colour`), drawn with `seed`.
std::string TenStatTemplate(bool colour, unsigned seed);

}  // namespace testsupport
