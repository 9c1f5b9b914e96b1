// The roll in view: while rolling, the log holds the latest roll and what the server asked after it in
// one block that each new roll takes the place of, so that it shows one roll and one prompt however many
// rolls went by. What the server sends after every roll alike (the prompt, a count of the rolls left) is
// replaced with the block; any other text (chatter, a roll the server kept by itself) keeps its block in
// the log. And the status when the server stops offering rolls.
#include <algorithm>
#include <iterator>
#include <string>

#include "roll/RollSession.h"

namespace roll {

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

void RollSession::ShowRoll() {
    if (m_blockOpen && m_blockRolls > 0) {
        // The text after the block's first roll is not known yet to come after every roll: the block
        // keeps that roll and takes this one too. Once known, text alike is replaced, and other text
        // keeps its block.
        if (!m_afterEveryRoll) {
            m_afterEveryRoll = m_afterRoll;
        } else if (*m_afterEveryRoll == m_afterRoll) {
            m_owner.ReplaceRollBlock();
            m_blockRolls = 0;
        } else {
            EndRollBlock();
        }
    }
    if (!m_blockOpen) {
        m_owner.ReplaceRollBlock();
        m_blockOpen = true;
        m_blockRolls = 0;
    }
    for (const std::string& line : m_judgedLines)
        m_owner.ShowInLog(line, LogOrigin::kServer);
    ++m_blockRolls;
    m_afterRoll.clear();
    m_afterLines = 0;
}

void RollSession::EndRollBlock() {
    if (m_blockOpen)
        m_owner.FreezeRollBlock();
    m_blockOpen = false;
    m_blockRolls = 0;
    m_afterEveryRoll.reset();
}

void RollSession::NoteLineAfterRoll(const std::string& line) {
    const bool ends = RecentLines::Ends(line);
    if (m_blockOpen) {
        // Numbers aside: a count of the rolls left changes with every roll.
        std::remove_copy_if(line.begin(), line.end(), std::back_inserter(m_afterRoll), IsDigit);
        if ((ends && ++m_afterLines > kLinesAfterRoll) || m_afterRoll.size() > kMaxMatchedLine)
            EndRollBlock();
    }
    if (m_awaitingRoll && ends && ++m_linesSinceAnswer > kLinesWithoutRoll)
        TellNoRoll();
}

void RollSession::AwaitRoll(bool awaiting) {
    m_awaitingRoll = awaiting;
    m_linesSinceAnswer = 0;
    if (awaiting)
        m_owner.StartTimer(SessionTimer::kSilence, kSilenceMs);
    else
        m_owner.StopTimer(SessionTimer::kSilence);
}

void RollSession::TellNoRoll() {
    if (!m_awaitingRoll)
        return;
    AwaitRoll(false);
    if (!m_owner.Connected() || m_rollHeld)
        return;
    // Pulled first: the push shows every box, and the player may be typing in one.
    m_owner.PullForm();
    m_form.m_strStatus = kNoRollStatus;
    m_owner.PushForm();
    m_owner.NoteStatus(kNoRollStatus);
    m_owner.Announce(kNoRollStatus);
}

}  // namespace roll
