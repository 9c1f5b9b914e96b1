/*
 * Counts rolls as Add receives them, in three forms: for each stat, how often each value came; the
 * last kKeptRolls rolls whole, in a ring; and rolls per whole second over the last 61 seconds.
 * Totals and ObservedShare read the ring, EstimatedChance reads the per-value counts, and Pace
 * reads the per-second ring. The two free functions turn a per-roll chance into the rolls needed,
 * or into a chance over many rolls.
 */
#include "roll/RollStats.h"

#include <algorithm>
#include <cmath>

namespace roll {
namespace {

// Unchecked stats are skipped for both the minimum and the total, and the total test applies only
// when m_bUseTotal is set.
bool Qualifies(const std::array<unsigned, kStatCount>& roll, const RollForm& form) {
    unsigned total = 0;
    for (int i = 0; i < kStatCount; ++i) {
        if (!form.UseOf(i + 1))
            continue;
        total += roll[static_cast<size_t>(i)];
        if (roll[static_cast<size_t>(i)] < form.m_nWanted[i])
            return false;
    }
    return !form.m_bUseTotal || total >= form.m_nWantedTotal;
}

// The slot of a whole second in the ring of the last 61.
size_t SecondSlot(long long second) {
    // Adding 61 before the second modulo keeps a negative second in range: -1 gives 60.
    return static_cast<size_t>((second % 61 + 61) % 61);
}

}  // namespace

void RollStats::Add(const unsigned (&current)[kStatCount], double seconds) {
    ++m_rolls;
    std::array<unsigned, kStatCount> roll{};
    for (int i = 0; i < kStatCount; ++i) {
        roll[static_cast<size_t>(i)] = current[i];
        ++m_counts[static_cast<size_t>(i)][current[i]];
    }
    // Until the ring is full, rolls are appended; after that m_nextKept marks the oldest, which is
    // overwritten before the index moves on.
    if (m_kept.size() < kKeptRolls) {
        m_kept.push_back(roll);
    } else {
        m_kept[m_nextKept] = roll;
        m_nextKept = (m_nextKept + 1) % kKeptRolls;
    }

    if (m_firstSeconds < 0)
        m_firstSeconds = seconds;
    m_lastSeconds = seconds;
    const long long second = static_cast<long long>(std::floor(seconds));
    if (second != m_lastSecond) {
        // Seconds skipped since the last roll had none.
        const long long gap = m_lastSecond < 0 ? 61 : std::min<long long>(second - m_lastSecond, 61);
        // From second 100 to 103, slots 101 to 103 are zeroed and 103 is then counted; the gap is
        // capped at 61, and the first roll, with m_lastSecond at -1, clears every slot.
        for (long long s = 1; s <= gap; ++s)
            m_perSecond[SecondSlot(m_lastSecond + s)] = 0;
        m_lastSecond = second;
    }
    ++m_perSecond[SecondSlot(second)];
}

void RollStats::Clear() {
    *this = RollStats();
}

Histogram RollStats::Totals(const RollForm& form) const {
    Histogram totals;
    for (const auto& roll : m_kept) {
        unsigned total = 0;
        for (int i = 0; i < kStatCount; ++i)
            if (form.UseOf(i + 1))
                total += roll[static_cast<size_t>(i)];
        ++totals[total];
    }
    return totals;
}

double RollStats::ObservedShare(const RollForm& form, std::uint64_t& basedOn) const {
    basedOn = m_kept.size();
    if (m_kept.empty())
        return 0;
    const auto qualifying =
        std::count_if(m_kept.begin(), m_kept.end(), [&](const auto& r) { return Qualifies(r, form); });
    return static_cast<double>(qualifying) / static_cast<double>(m_kept.size());
}

double RollStats::EstimatedChance(const RollForm& form) const {
    if (m_rolls == 0)
        return 0;
    const double rolls = static_cast<double>(m_rolls);
    // The distribution of the total so far, with every checked stat held to its minimum.
    std::map<unsigned long long, double> total{{0, 1.0}};
    double chance = 1.0;
    for (int i = 0; i < kStatCount; ++i) {
        if (!form.UseOf(i + 1))
            continue;
        std::map<unsigned long long, double> next;
        double reach = 0;
        // Only values at or above the minimum carry weight: values 10 and 12, each seen in half
        // the rolls, with 11 wanted, give reach 0.5 and move each total s to s + 12 with half its
        // weight.
        for (const auto& [value, count] : m_counts[static_cast<size_t>(i)]) {
            if (value < form.m_nWanted[i])
                continue;
            const double p = static_cast<double>(count) / rolls;
            reach += p;
            if (form.m_bUseTotal)
                for (const auto& [sum, q] : total)
                    next[sum + value] += p * q;
        }
        chance *= reach;
        if (form.m_bUseTotal)
            total = std::move(next);
    }
    if (!form.m_bUseTotal)
        return chance;
    // The convolved weight already leaves out values under each minimum, so summing it from the
    // wanted total up gives the joint chance without multiplying by chance.
    double atLeast = 0;
    for (auto it = total.lower_bound(form.m_nWantedTotal); it != total.end(); ++it)
        atLeast += it->second;
    return atLeast;
}

double RollStats::Pace() const {
    if (m_lastSecond < 0)
        return 0;
    // The whole seconds counted run from the start of second m_lastSecond - 59 to the last roll.
    std::uint64_t rolls = 0;
    for (long long s = m_lastSecond - 59; s <= m_lastSecond; ++s)
        rolls += m_perSecond[SecondSlot(s)];
    // The span runs from the later of the first roll and the window's start, clamped to 1..60
    // seconds: 30 rolls between 10.2 and 15.7 seconds give 30 / 5.5, about 5.5 per second.
    const double from = std::max(m_firstSeconds, static_cast<double>(m_lastSecond - 59));
    return static_cast<double>(rolls) / std::clamp(m_lastSeconds - from, 1.0, 60.0);
}

double RollsForChance(double p, double share) {
    if (p <= 0)
        return 0;
    if (p >= 1)
        return 1;
    // Solves 1 - (1 - p)^n = share for n: p 0.01 and share 0.5 give about 69 rolls.
    return std::log(1 - share) / std::log(1 - p);
}

double ChanceWithin(double p, unsigned rolls) {
    if (p <= 0 || rolls == 0)
        return 0;
    if (p >= 1)
        return 1;
    // 1 - (1 - p)^rolls, without losing a small p to rounding.
    return -std::expm1(static_cast<double>(rolls) * std::log1p(-p));
}

}  // namespace roll
