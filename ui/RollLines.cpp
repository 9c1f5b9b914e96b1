// Rolls over several lines: their lines are held out of the log until the last one comes and the roll
// is judged once; when the rest does not come or does not match, they are shown in their order. And the
// lines received since the program last sent anything, for a roll that a new parse string matches.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "roll/Matcher.h"
#include "ui/QuenlithDlg.h"

bool CQuenlithDlg::ParseRollLine(const CString& line, const CString& parseTemplate) {
    const std::string& parse = parseTemplate.str();
    if (m_rollLines.Matched() > 0 && parse != m_strHeldRollParse)
        ReleaseHeldRoll();
    using Fit = roll::RollLines::Fit;
    Fit fit = m_rollLines.Offer(line.str(), parse);
    if (fit == Fit::kNone && m_rollLines.Matched() > 0) {
        // The line breaks the roll: what came before it is shown, and the line may begin a roll itself.
        ReleaseHeldRoll();
        fit = m_rollLines.Offer(line.str(), parse);
    }
    if (fit == Fit::kNone)
        return false;
    if (fit == Fit::kPart) {
        m_heldRollLines.push_back(line);
        m_strHeldRollParse = parse;
        m_bLineHeld = true;
        SetTimer(kHeldLineTimer, kHeldLineMs, nullptr);
        return false;
    }
    // As on one line: a roll that lacks the value of a checked stat is no roll.
    const unsigned captured = m_rollLines.Captured();
    if (CheckedStats() & roll::StatsInParse(parse) & ~captured) {
        m_bLineEndedShort = true;
        ReleaseHeldRoll();
        return false;
    }
    for (int i = 0; i < kStatCount; ++i)
        if (captured & roll::StatBit(i + 1))
            m_nCurrent[i] = m_rollLines.Values()[i];
    m_heldRollLines.clear();
    m_rollLines.Reset();
    KillTimer(kHeldLineTimer);
    UpdateData(FALSE);
    return true;
}

void CQuenlithDlg::ReleaseHeldRoll() {
    m_rollLines.Reset();
    if (m_heldRollLines.empty())
        return;
    if (m_strHeldLine.IsEmpty())
        KillTimer(kHeldLineTimer);
    // Showing may run no handler that holds lines again, but the list is taken first all the same.
    const std::vector<CString> lines = std::exchange(m_heldRollLines, {});
    for (const CString& held : lines)
        ShowServerLine(held);
}

void CQuenlithDlg::ShowServerLine(const CString& line) {
    // The server's text is spoken wherever the focus is.
    m_editOutput.SetAnnounceInserts(TRUE);
    AppendOutput(line, OutputFrom::kServer);
    m_editOutput.SetAnnounceInserts(FALSE);
    RememberLine(line);
}

bool CQuenlithDlg::MayBecomeRollLine(const CString& part) {
    const CString parse = ParseTemplate();
    if (roll::SpansLines(parse.str()))
        return m_rollLines.MayContinue(part.str(), parse.str());
    return roll::MayBecomeStatLine(part.str(), parse.str());
}

void CQuenlithDlg::RememberLine(const CString& line) {
    m_recentLines.Add(line);
}

void CQuenlithDlg::JudgeRecentRoll() {
    // A roll that waits for the player's answer is answered first.
    if (!m_bConnected || m_bRollHeld || m_recentLines.Size() == 0)
        return;
    UpdateData(TRUE);
    const CString parseTemplate = ParseTemplate();
    const std::string& parse = parseTemplate.str();
    // The latest roll: the server waits on that one.
    for (size_t start = m_recentLines.Size(); start-- > 0;) {
        std::string text;
        for (size_t i = start; i < m_recentLines.Size(); ++i)
            text += m_recentLines[i].str() + (CRecentLines::Ends(m_recentLines[i]) ? "" : "\r\n");
        unsigned values[kStatCount];
        std::copy(m_nCurrent, m_nCurrent + kStatCount, values);
        unsigned captured = 0;
        if (!roll::MatchLines(text, parse, values, &captured))
            continue;
        if (CheckedStats() & roll::StatsInParse(parse) & ~captured)
            return;
        std::copy(values, values + kStatCount, m_nCurrent);
        m_recentLines.Clear();
        UpdateData(FALSE);
        ReadUnplacedStatsAsZero();
        EvaluateRoll();
        return;
    }
}
