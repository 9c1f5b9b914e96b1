// Every roll answered once and as its whole line deserves, checked from the server's side: the real
// window plays a long game against the demo server in each of the server's ways of sending and shapes
// of roll, with minimums that let a roll in a few hundred qualify and Auto accept off, so each qualifier
// stops at "Keep roll?" and is discarded here. Afterwards the server's transcript and roll log are held
// against what the window did: one reroll answer for each stat line sent, nothing else; the rolls it
// stopped on exactly the rolls whose values meet the minimums; every roll it counted with the values the
// server sent. Prints one line per mode and exits non-zero when a mode fails.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/CheckedGame.h"
#include "tests/support/Window.h"

namespace {

struct Mode {
    const char* name;
    testsupport::GameShape shape;
};

// Ten stats over five lines, read with the parse string Use as parse string makes from such a roll:
// Strength, Constitution and Quickness as Str, Con and Other, values 20 to 100.
testsupport::GameShape TenStats(std::vector<std::string> serverOptions) {
    testsupport::GameShape shape;
    const bool colour =
        std::find(serverOptions.begin(), serverOptions.end(), "--colour") != serverOptions.end();
    shape.serverOptions = std::move(serverOptions);
    shape.entry = testsupport::TenStatTemplate(colour, 7);
    shape.valueIndex = {0, -1, -1, -1, 1, 2};
    shape.minimum = 87;
    return shape;
}

const Mode kModes[] = {
    {"plain", {}},
    {"telnet", {{"--telnet"}}},
    {"telnet-no-ga", {{"--telnet", "--no-ga"}}},
    {"lf-cr", {{"--lf-cr"}}},
    {"colour-16", {{"--colour", "16"}}},
    {"colour-256", {{"--colour", "256"}}},
    {"split-0", {{"--split", "--split-delay-ms", "0"}}},
    {"split-50", {{"--split", "--split-delay-ms", "50"}}},
    {"telnet-colour-split", {{"--telnet", "--colour", "256", "--split", "--split-delay-ms", "5"}}},
    // Five zero-padded stats with the question on their line, lines ending LF CR.
    {"padded", {{"--format", "padded"}, "Str %str Int %int Wis %wis Dex %dex Con %con", {0, 1, 2, 3, 4, -1}}},
    // Answers in words: y and n are refused.
    {"words",
     {{"--answers", "reroll,accept"},
      "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth\treroll\taccept",
      {0, 1, 2, 3, 4, 5},
      "reroll"}},
    {"padded-words-telnet-split",
     {{"--format", "padded", "--answers", "reroll,accept", "--telnet", "--split", "--split-delay-ms", "5"},
      "Str %str Int %int Wis %wis Dex %dex Con %con\treroll\taccept",
      {0, 1, 2, 3, 4, -1},
      "reroll"}},
    {"ten", TenStats({"--format", "ten"})},
    {"ten-colour-256", TenStats({"--format", "ten", "--colour", "256"})},
    {"ten-colour-telnet-split",
     TenStats({"--format", "ten", "--colour", "256", "--telnet", "--split", "--split-delay-ms", "5"})},
};

}  // namespace

int main(int argc, char** argv) {
    long long rolls = 10000;
    unsigned seed = 20261216;
    std::vector<std::string> only;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rolls")
            rolls = std::atoll(argv[++i]);
        else if (arg == "--seed")
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--mode")
            only.emplace_back(argv[++i]);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::AnswerEveryEffect();
    const testsupport::TempFolder folder("quenlith-roll-check-");
    if (!folder.Made()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const testsupport::InFolder in(folder);

    std::printf("%-26s %7s %8s %20s %10s  %s\n", "mode", "rolls", "answers", "qualifiers exp/stop", "rolls/s",
                "result");
    std::fflush(stdout);
    bool allPassed = true;
    unsigned modeSeed = seed;
    for (const Mode& mode : kModes) {
        ++modeSeed;  // each mode its own game
        if (!only.empty() && std::find(only.begin(), only.end(), mode.name) == only.end())
            continue;
        const testsupport::GameOutcome o =
            testsupport::PlayCheckedGame(mode.shape, mode.name, folder, rolls, modeSeed);
        const bool passed = o.faults.empty();
        allPassed = allPassed && passed;
        std::printf("%-26s %7zu %8zu %9zu/%-10zu %10.0f  %s\n", mode.name, o.rolls, o.answers, o.expected,
                    o.stopped, o.rate, passed ? "PASS" : "FAIL");
        for (size_t i = 0; i < o.faults.size() && i < 10; ++i)
            std::printf("    %s\n", o.faults[i].c_str());
        if (o.faults.size() > 10)
            std::printf("    ... and %zu more\n", o.faults.size() - 10);
        std::fflush(stdout);
    }
    return allPassed ? 0 : 1;
}
