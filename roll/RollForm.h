// The roll engine's data: the values of the roll form that the engine reads and writes, with their
// defaults. The window shows them; the engine knows no window.
#pragma once

#include <string>

namespace roll {

// Stats in their fixed order; arrays of six are indexed by StatIndex minus 1.
enum StatIndex { kStatNone = 0, kStatStr = 1, kStatInt, kStatWis, kStatDex, kStatCon, kStatOther };
constexpr int kStatCount = 6;

// A set of stats, one bit each: bit (StatIndex - 1).
constexpr unsigned StatBit(int statIndex) {
    return 1u << (statIndex - 1);
}

// The numbers, flags and texts of the form. Numbers are unsigned 32-bit; flags hold 0 or 1.
struct RollForm {
    // The host, the line the player is typing, the parse-string entry and the status line.
    std::string m_strServer;
    std::string m_strSendText;
    std::string m_strParse;
    std::string m_strStatus = "Ready";

    unsigned m_nMax[kStatCount] = {};
    unsigned m_nWanted[kStatCount] = {8, 8, 8, 8, 8, 8};
    unsigned m_nWantedTotal = 80;
    unsigned m_nMaxTotal = 0;
    unsigned m_nCurrent[kStatCount] = {};
    unsigned m_nCurrentTotal = 0;
    unsigned m_nPort = 4449;
    int m_bUseInt = 1;
    int m_bUseWis = 1;
    int m_bUseDex = 1;
    int m_bUseCon = 1;
    int m_bUseOther = 0;
    int m_bUseTotal = 1;
    int m_bUseStr = 1;
    unsigned m_nTotalRolls = 0;
    // The rolls the server still allows after the one shown, in decimal; empty when it sets no limit.
    std::string m_strRollsLeft;
    int m_bAutoAccept = 0;
    int m_bSendFileOnAccept = 0;
    // With a limit on the rolls, a roll that does not qualify is kept all the same when its total of
    // the checked stats reaches the best plan's threshold for the rolls left (BestPlan).
    int m_bBestWithin = 0;

    // The check box of each stat, in stat order.
    int UseOf(int statIndex) const;
    // The checked stats, as a set of StatBit.
    unsigned CheckedStats() const;
};

// Counts the roll held in m_nCurrent, raises the maxima (every stat, checked or not), stores the total
// of the checked stats (unsigned, wrapping) and raises its maximum. True when the roll qualifies: every
// checked stat reaches its wanted value and, with Total checked, the total reaches the wanted total.
bool JudgeRoll(RollForm& form);

}  // namespace roll
