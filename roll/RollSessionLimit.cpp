// The rolls a server allows: the count left after each roll, from the entry's limit and from a line in
// which the server counts them down, and the hold of the last roll it allows. An answer that rerolls
// that roll would make the server keep a roll by itself or hang up, and the character is lost.
#include <algorithm>
#include <string>
#include <utility>

#include "roll/RollSession.h"
#include "text/PlainText.h"

namespace roll {

namespace {
// A line between rolls is one with a single number in it; the server's count is the line of the same
// words whose number falls by one from roll to roll. So few are kept: the count is a line, not a page.
constexpr size_t kLinesKept = 32;
}  // namespace

void RollSession::NoteLineBetweenRolls(const std::string& line) {
    if (m_betweenRolls.size() >= kLinesKept)
        return;
    const std::string plain = text::HasEscape(line) ? text::PlainText(line) : line;
    const size_t digit = plain.find_first_of("0123456789");
    if (digit == std::string::npos)
        return;
    const size_t end = std::min(plain.find_first_not_of("0123456789", digit), plain.size());
    if (plain.find_first_of("0123456789", end) != std::string::npos || end - digit > 6)
        return;  // more than one number, or not a count of rolls
    std::string shape = plain.substr(0, digit) + "#" + plain.substr(end);
    while (!shape.empty() && (shape.back() == '\r' || shape.back() == '\n'))
        shape.pop_back();
    m_betweenRolls.push_back({std::move(shape), unsigned(std::stoul(plain.substr(digit, end - digit)))});
}

void RollSession::CountRollsLeft() {
    ++m_rollsSeen;
    std::optional<unsigned> counted;
    for (const CountLine& seen : m_betweenRolls) {
        if (!m_countShape.empty()) {
            if (seen.shape == m_countShape)
                counted = seen.number;
            continue;
        }
        for (const CountLine& before : m_beforeRoll)
            if (before.shape == seen.shape && before.number == seen.number + 1) {
                m_countShape = seen.shape;
                counted = seen.number;
            }
    }
    m_beforeRoll = std::exchange(m_betweenRolls, {});

    const unsigned limit = Entry().limit;
    m_rollsLeft.reset();
    if (limit)
        m_rollsLeft = limit > m_rollsSeen ? limit - m_rollsSeen : 0;
    if (counted) {
        m_rollsLeft = std::min(*counted, m_rollsLeft.value_or(*counted));
        if (!m_countRemarked && limit != m_rollsSeen + *counted)
            RemarkServerCount(*counted);
    }
    m_form.m_strRollsLeft = m_rollsLeft ? std::to_string(*m_rollsLeft) : std::string();
}

void RollSession::RemarkServerCount(unsigned left) {
    m_countRemarked = true;
    EndRollBlock();  // the remark stays with the roll it is about
    m_owner.ShowInLog("[Quenlith] The server counts the rolls left: " + std::to_string(left) +
                          " after this one. Quenlith holds the last roll it allows.\r\n"
                          "To keep the limit with the parse string, set Rolls allowed to " +
                          std::to_string(m_rollsSeen + left) + " in Answers.\r\n",
                      LogOrigin::kRemark);
}

void RollSession::HoldLastRoll() {
    EndRollBlock();
    m_owner.SetQuietRepeats(false);
    m_owner.EnableAnswerButtons(true);
    m_form.m_strStatus = kLastRollStatus;
    m_rollHeld = true;
    m_owner.StartTimer(SessionTimer::kReminder, kReminderMs);
    m_owner.Gong();
    m_owner.PushForm();
    TellStatus("Last roll allowed: " + RollValues());
    if (m_owner.PlayerAway())
        m_owner.NotifyPlayer(kLastRollStatus, RollValues() +
                                                  ". No roll qualified, and the server allows no more: the "
                                                  "roll waits for Accept Roll or Discard Roll.");
}

bool RollSession::ReachesBest() {
    if (!m_form.m_bBestWithin || !m_rollsLeft || *m_rollsLeft == 0 || m_stats.Rolls() < kRollsForBest)
        return false;
    // Worked out again as the rolls grow by a tenth, or for other checked stats or more rolls left.
    const unsigned checked = m_form.CheckedStats() | (m_form.m_bUseTotal ? 1u << kStatCount : 0u);
    if (checked != m_planStats || m_plan.threshold.size() <= *m_rollsLeft ||
        m_stats.Rolls() >= m_planRolls + m_planRolls / 10) {
        m_plan = PlanBest(m_stats.Totals(m_form), std::max(*m_rollsLeft, Entry().limit));
        m_planStats = checked;
        m_planRolls = m_stats.Rolls();
    }
    return m_plan.threshold.size() > *m_rollsLeft && m_form.m_nCurrentTotal >= m_plan.threshold[*m_rollsLeft];
}

void RollSession::StartCharacter() {
    m_rollsSeen = 0;
    m_betweenRolls.clear();
    m_beforeRoll.clear();
    const unsigned limit = Entry().limit;
    m_rollsLeft.reset();
    if (limit)
        m_rollsLeft = limit;
    m_form.m_strRollsLeft = m_rollsLeft ? std::to_string(*m_rollsLeft) : std::string();
}

}  // namespace roll
