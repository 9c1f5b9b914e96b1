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

void CQuenlithDlg::HoldForQuestion(const CString& line, const CString& parseTemplate, unsigned captured) {
    // Every stat is here, but not the question the parse string ends with. A server that keeps a roll by
    // itself prints it without its question and asks another one, which the reroll answer would answer.
    // So the roll waits for its question on the lines that follow.
    m_heldRollLines.push_back(line);
    m_strHeldRollParse = parseTemplate.str();
    std::copy(m_nCurrent, m_nCurrent + kStatCount, m_nQuestionValues);
    m_nQuestionCaptured = captured;
    m_nQuestionBlanks = 0;
    m_bLineHeld = true;
    SetTimer(kHeldLineTimer, kHeldLineMs, nullptr);
}

bool CQuenlithDlg::ParseQuestionLine(const CString& line, const CString& parseTemplate) {
    if (parseTemplate.str() == m_strHeldRollParse) {
        if (roll::IsBlankLine(line.str()) && ++m_nQuestionBlanks <= roll::RollLines::kBlankLinesHeld) {
            m_heldRollLines.push_back(line);
            m_bLineHeld = true;
            return true;
        }
        unsigned none[kStatCount] = {};
        if (roll::MatchLine(line.str(), m_strQuestionLeft, none)) {
            // The roll is judged; the lines after its stats are shown as they would be after a roll
            // whose question came on its line.
            for (int i = 0; i < kStatCount; ++i)
                if (m_nQuestionCaptured & roll::StatBit(i + 1))
                    m_nCurrent[i] = m_nQuestionValues[i];
            std::vector<CString> after = std::exchange(m_heldRollLines, {});
            after.erase(after.begin());
            after.push_back(line);
            m_strQuestionLeft.clear();
            if (m_strHeldLine.IsEmpty())
                KillTimer(kHeldLineTimer);
            for (const CString& shown : after)
                ShowServerLine(shown);
            UpdateData(FALSE);
            return true;
        }
    }
    // Something else came: the stat line is shown, unjudged, and the line is taken as any other.
    ReleaseHeldRoll();
    return false;
}

void CQuenlithDlg::ReleaseHeldRoll() {
    m_rollLines.Reset();
    m_strQuestionLeft.clear();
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
    if (!m_strQuestionLeft.empty() && roll::MayBecomeStatLine(part.str(), m_strQuestionLeft))
        return true;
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
