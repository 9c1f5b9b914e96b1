// What the session says of its own: the hint for a stat line the parse string does not match, the
// remark for checked stats it cannot read, and the notifications that reach a player who has looked
// away (rolling to a roll takes minutes to hours, and a held roll waits while the game's idle time-out
// runs).
#include <cstring>
#include <string>
#include <vector>

#include "roll/ParseBuilder.h"
#include "roll/RollSession.h"
#include "text/PlainText.h"

namespace roll {

namespace {
const char* const kStatLabels[kStatCount] = {"Str", "Int", "Wis", "Dex", "Con", "Other"};
}  // namespace

void RollSession::HintUnmatchedStatLine(const std::string& line) {
    if (m_hintShown)
        return;
    // Most lines carry no digit at all, but for those of their colour codes; they are passed over
    // without splitting them into words.
    const char* text = line.c_str();
    std::string plain;
    if (text::HasEscape(text)) {
        plain = text::PlainText(text);
        text = plain.c_str();
    }
    if (!std::strpbrk(text, "0123456789") || CountStatNumbers(text) < 3)
        return;
    m_hintShown = true;
    EndRollBlock();
    // What to do comes first, and each line fits the log's width: the log does not wrap.
    m_owner.ShowInLog(
        "[Quenlith] Right-click the stat line above: Use as parse string.\r\n"
        "The parse string does not match it.\r\n",
        LogOrigin::kRemark);
}

void RollSession::RemarkUnplacedStats(unsigned stats) {
    if (m_unplacedShown)
        return;
    m_unplacedShown = true;
    std::vector<const char*> names;
    for (int i = 0; i < kStatCount; ++i)
        if (stats & StatBit(i + 1))
            names.push_back(kStatLabels[i]);
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            list += i + 1 == names.size() ? " and " : ", ";
        list += names[i];
    }
    const bool one = names.size() == 1;
    EndRollBlock();
    const std::string remark = "[Quenlith] The parse string has no placeholder for " + list + ", which " +
                               (one ? "is" : "are") + " checked: it cannot read " + (one ? "it" : "them") +
                               ", so no roll can qualify. Add " +
                               (one ? "its placeholder" : "their placeholders") +
                               " to the parse string, or untick " + (one ? "it" : "them") + ".\r\n";
    m_owner.ShowInLog(remark, LogOrigin::kRemark);
}

std::string RollSession::RollValues() const {
    std::string text;
    for (int i = 0; i < kStatCount; ++i)
        text += std::string(kStatLabels[i]) + " " + std::to_string(m_form.m_nCurrent[i]) + ", ";
    return text + "total " + std::to_string(m_form.m_nCurrentTotal);
}

void RollSession::TellAbsentPlayer(bool accepted) {
    if (!m_owner.PlayerAway())
        return;
    if (accepted)
        m_owner.NotifyPlayer("Roll accepted", RollValues() + ". Quenlith kept it.");
    else
        m_owner.NotifyPlayer("Keep roll?",
                             RollValues() + ". The roll waits for Accept Roll or Discard Roll.");
}

void RollSession::RemindHeldRoll() {
    if (!m_rollHeld || !m_owner.Connected() || !m_owner.PlayerAway())
        return;
    m_owner.NotifyPlayer("Keep roll? It has waited a minute",
                         RollValues() +
                             ". The roll still waits for Accept Roll or Discard Roll; the game may drop an "
                             "idle connection.");
}

}  // namespace roll
