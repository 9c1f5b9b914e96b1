/*
 * Judges one roll against the form: JudgeRoll counts it, raises each stat's best value and the
 * best total, and reports whether every stat the form uses reaches its wanted value and, when the
 * total is used, the total reaches the wanted total.
 */
#include "roll/RollForm.h"

namespace roll {

// Any index outside kStatStr to kStatOther counts as unused.
int RollForm::UseOf(int statIndex) const {
    switch (statIndex) {
        case kStatStr:
            return m_bUseStr;
        case kStatInt:
            return m_bUseInt;
        case kStatWis:
            return m_bUseWis;
        case kStatDex:
            return m_bUseDex;
        case kStatCon:
            return m_bUseCon;
        case kStatOther:
            return m_bUseOther;
        default:
            return 0;
    }
}

unsigned RollForm::CheckedStats() const {
    unsigned stats = 0;
    for (int i = kStatStr; i <= kStatOther; ++i)
        if (UseOf(i))
            stats |= StatBit(i);
    return stats;
}

// Array slot i holds the stat with index i + 1, as UseOf(i + 1) shows. Best values are raised for
// every stat, used or not.
bool JudgeRoll(RollForm& form) {
    ++form.m_nTotalRolls;
    for (int i = 0; i < kStatCount; ++i)
        if (form.m_nCurrent[i] > form.m_nMax[i])
            form.m_nMax[i] = form.m_nCurrent[i];

    unsigned total = 0;  // wraps, as unsigned arithmetic does
    bool qualifies = true;
    for (int i = 0; i < kStatCount; ++i) {
        if (!form.UseOf(i + 1))
            continue;
        // Only used stats enter the total and the best total.
        total += form.m_nCurrent[i];
        if (form.m_nCurrent[i] < form.m_nWanted[i])
            qualifies = false;
    }
    form.m_nCurrentTotal = total;
    if (total > form.m_nMaxTotal)
        form.m_nMaxTotal = total;
    if (form.m_bUseTotal && total < form.m_nWantedTotal)
        qualifies = false;
    return qualifies;
}

}  // namespace roll
