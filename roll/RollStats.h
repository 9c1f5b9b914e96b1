// What the rolls seen so far brought: how often each value came up, and from that how likely a roll is
// to qualify under the wanted values and how long that takes at the pace of the last minute of rolling.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "roll/RollForm.h"

namespace roll {

using Histogram = std::map<unsigned, std::uint64_t>;  // value -> how often it came up

class RollStats {
public:
    // The last this many rolls are kept whole, for the share that would qualify.
    static constexpr std::size_t kKeptRolls = 100'000;
    // Of those, the last this many are saved with the counts.
    static constexpr std::size_t kSavedRolls = 5'000;

    // Counts one roll, seen at `seconds` (any steady clock).
    void Add(const unsigned (&current)[kStatCount], double seconds);
    void Clear();
    // The counts and the last kSavedRolls rolls as text, and read back from it (the pace starts anew).
    // A text that does not read whole leaves the statistics empty, and false.
    std::string Save() const;
    bool Load(std::string_view text);

    std::uint64_t Rolls() const { return m_rolls; }
    const Histogram& Counts(int statIndex) const { return m_counts[static_cast<size_t>(statIndex - 1)]; }

    // The totals of the stats `form` checks, over the kept rolls.
    Histogram Totals(const RollForm& form) const;
    // The share of the kept rolls that would qualify under `form`; `basedOn` is how many that is.
    double ObservedShare(const RollForm& form, std::uint64_t& basedOn) const;
    // The chance that a roll qualifies under `form`, taking the stats as independent with the
    // distributions seen: each checked stat at least its wanted value, and with Total checked the
    // total of the checked stats (the convolution of their distributions) at least the wanted total.
    double EstimatedChance(const RollForm& form) const;
    // Rolls per second over the minute up to the last roll, so that it stays the rolling rate while
    // no rolls come (a held roll, after the accept).
    double Pace() const;

private:
    std::uint64_t m_rolls = 0;
    std::array<Histogram, kStatCount> m_counts;
    std::vector<std::array<unsigned, kStatCount>> m_kept;  // a ring of the last kKeptRolls
    std::size_t m_nextKept = 0;
    // Rolls per whole second, for the last minute.
    std::array<std::uint64_t, 61> m_perSecond{};
    long long m_lastSecond = -1;
    double m_firstSeconds = -1;
    double m_lastSeconds = -1;
};

// Rolls needed for a chance `share` (0 to 1) of at least one qualifying roll, when each roll qualifies
// with chance `p`; 0 when p is 0.
double RollsForChance(double p, double share);
// The chance of at least one qualifying roll within `rolls` rolls, when each qualifies with chance `p`.
double ChanceWithin(double p, unsigned rolls);

}  // namespace roll
