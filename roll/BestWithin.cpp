#include "roll/BestWithin.h"

#include <algorithm>
#include <cmath>

namespace roll {

BestPlan PlanBest(const Histogram& totals, unsigned maxLeft) {
    BestPlan plan;
    double rolls = 0;
    for (const auto& [total, count] : totals)
        rolls += static_cast<double>(count);
    if (rolls == 0)
        return plan;
    // E[max(X, floor)] over the distribution.
    const auto expectedKept = [&](double floor) {
        double sum = 0;
        for (const auto& [total, count] : totals)
            sum += std::max(static_cast<double>(total), floor) * static_cast<double>(count);
        return sum / rolls;
    };
    plan.expected.push_back(expectedKept(-1));
    plan.threshold.push_back(0);
    for (unsigned k = 1; k <= maxLeft; ++k) {
        const double goOn = plan.expected.back();
        // A total that equals what going on brings is kept: it is as good, and sure.
        plan.threshold.push_back(static_cast<unsigned>(std::ceil(goOn - 1e-9)));
        plan.expected.push_back(expectedKept(goOn));
    }
    return plan;
}

}  // namespace roll
