// Lines held before they are shown or judged: the first part of a line cut by the network, the lines
// of a roll over several lines until its last one comes, and a stat line waiting for its question.
// When the rest does not come or does not match, they are shown in their order. And the lines received
// since the program last sent anything, for a roll that a new parse string matches.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "roll/RollSession.h"

namespace roll {

bool RollSession::ParseRollLine(const std::string& line, const std::string& parse) {
    if (m_rollLines.Matched() > 0 && parse != m_heldRollParse)
        ReleaseHeldRoll();
    using Fit = RollLines::Fit;
    Fit fit = m_rollLines.Offer(line, parse);
    if (fit == Fit::kNone && m_rollLines.Matched() > 0) {
        // The line breaks the roll: what came before it is shown, and the line may begin a roll itself.
        ReleaseHeldRoll();
        fit = m_rollLines.Offer(line, parse);
    }
    if (fit == Fit::kNone)
        return false;
    if (fit == Fit::kPart) {
        m_heldRollLines.push_back(line);
        m_heldRollParse = parse;
        m_lineHeld = true;
        m_owner.StartTimer(SessionTimer::kHeldLine, kHeldLineMs);
        return false;
    }
    // As on one line: a roll that lacks the value of a checked stat is no roll.
    const unsigned captured = m_rollLines.Captured();
    if (m_form.CheckedStats() & StatsInParse(parse) & ~captured) {
        m_lineEndedShort = true;
        ReleaseHeldRoll();
        return false;
    }
    for (int i = 0; i < kStatCount; ++i)
        if (captured & StatBit(i + 1))
            m_form.m_nCurrent[i] = m_rollLines.Values()[i];
    m_judgedLines = std::exchange(m_heldRollLines, {});
    m_judgedLines.push_back(line);
    m_rollLines.Reset();
    m_owner.StopTimer(SessionTimer::kHeldLine);
    m_owner.PushForm();
    return true;
}

void RollSession::HoldForQuestion(const std::string& line, const std::string& parse, unsigned captured) {
    // Every stat is here, but not the question the parse string ends with. A server that keeps a roll by
    // itself prints it without its question and asks another one, which the reroll answer would answer.
    // So the roll waits for its question on the lines that follow.
    m_heldRollLines.push_back(line);
    m_heldRollParse = parse;
    std::copy(m_form.m_nCurrent, m_form.m_nCurrent + kStatCount, m_questionValues);
    m_questionCaptured = captured;
    m_questionBlanks = 0;
    m_lineHeld = true;
    m_owner.StartTimer(SessionTimer::kHeldLine, kHeldLineMs);
}

bool RollSession::ParseQuestionLine(const std::string& line, const std::string& parse) {
    if (parse == m_heldRollParse) {
        if (IsBlankLine(line) && ++m_questionBlanks <= RollLines::kBlankLinesHeld) {
            m_heldRollLines.push_back(line);
            m_lineHeld = true;
            return true;
        }
        unsigned none[kStatCount] = {};
        if (MatchLine(line, m_questionLeft, none)) {
            // The roll is judged, its lines shown with it; the lines after its stats count as they
            // would after a roll whose question came on its line.
            for (int i = 0; i < kStatCount; ++i)
                if (m_questionCaptured & StatBit(i + 1))
                    m_form.m_nCurrent[i] = m_questionValues[i];
            m_judgedLines = std::exchange(m_heldRollLines, {});
            m_judgedLines.push_back(line);
            m_questionLeft.clear();
            if (m_heldLine.empty())
                m_owner.StopTimer(SessionTimer::kHeldLine);
            for (size_t i = 1; i < m_judgedLines.size(); ++i)
                NoteLineBetweenRolls(m_judgedLines[i]);
            m_owner.PushForm();
            return true;
        }
    }
    // Something else came: the stat line is shown, unjudged, and the line is taken as any other.
    ReleaseHeldRoll();
    return false;
}

void RollSession::ReleaseHeldRoll() {
    m_rollLines.Reset();
    m_questionLeft.clear();
    if (m_heldRollLines.empty())
        return;
    if (m_heldLine.empty())
        m_owner.StopTimer(SessionTimer::kHeldLine);
    // Showing may run no handler that holds lines again, but the list is taken first all the same.
    const std::vector<std::string> lines = std::exchange(m_heldRollLines, {});
    for (const std::string& held : lines)
        ShowServerLine(held);
}

void RollSession::ReleaseHeldLine() {
    m_owner.StopTimer(SessionTimer::kHeldLine);
    if (!m_heldLine.empty()) {
        // It may be the last line of a held roll: a question with no line end after it.
        const std::string line = std::exchange(m_heldLine, {});
        RouteLine(line);
    }
    ReleaseHeldRoll();
}

void RollSession::ShowServerLine(const std::string& line) {
    m_owner.ShowInLog(line, LogOrigin::kServer);
    m_recentLines.Add(line);
    NoteLineBetweenRolls(line);
    NoteLineAfterRoll(line);
}

bool RollSession::MayBecomeRollLine(const std::string& part) {
    const std::string& parse = ParseTemplate();
    if (SpansLines(parse))
        return m_rollLines.MayContinue(part, parse);
    if (!m_questionLeft.empty() && MayBecomeStatLine(part, m_questionLeft))
        return true;
    return MayBecomeStatLine(part, parse);
}

void RollSession::JudgeRecentRoll() {
    // A roll that waits for the player's answer is answered first.
    if (!m_owner.Connected() || m_rollHeld || m_recentLines.Size() == 0)
        return;
    m_owner.PullForm();
    const std::string& parse = ParseTemplate();
    // The latest roll: the server waits on that one.
    for (size_t start = m_recentLines.Size(); start-- > 0;) {
        std::string text;
        for (size_t i = start; i < m_recentLines.Size(); ++i)
            text += m_recentLines[i] + (RecentLines::Ends(m_recentLines[i]) ? "" : "\r\n");
        unsigned values[kStatCount];
        std::copy(m_form.m_nCurrent, m_form.m_nCurrent + kStatCount, values);
        unsigned captured = 0;
        if (!MatchLines(text, parse, values, &captured))
            continue;
        if (m_form.CheckedStats() & StatsInParse(parse) & ~captured)
            return;
        std::copy(values, values + kStatCount, m_form.m_nCurrent);
        m_recentLines.Clear();
        EndRollBlock();  // the roll is in the log already, and stays
        m_owner.PushForm();
        ReadUnplacedStatsAsZero();
        EvaluateRoll();
        return;
    }
}

}  // namespace roll
