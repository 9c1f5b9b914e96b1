// The best a player can do within a limit on the rolls, without seeing the future: with k rolls left
// after the one shown, keep it when its total reaches what going on would be expected to bring. Worked
// out backwards from the last roll, which is kept whatever it is, over a distribution of totals.
#pragma once

#include <vector>

#include "roll/RollStats.h"

namespace roll {

struct BestPlan {
    // expected[k]: the total expected to be kept from a roll with k rolls left after it, playing best.
    std::vector<double> expected;
    // threshold[k]: the least total to keep with k rolls left after the roll (threshold[0] is 0).
    std::vector<unsigned> threshold;
};

// The plan for up to `maxLeft` rolls left, over `totals`; empty when `totals` is.
BestPlan PlanBest(const Histogram& totals, unsigned maxLeft);

}  // namespace roll
