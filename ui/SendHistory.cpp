/*
 * Holds at most 500 sent lines, dropping the oldest first, with a cursor m_at that Older moves
 * back and Newer moves forward; stepping past the newest line restores the saved draft.
 */
#include "ui/SendHistory.h"

namespace {
// Enough for a session's typing; the oldest go first.
constexpr std::size_t kMaxLines = 500;
}  // namespace

void SendHistory::Keep(const std::string& line) {
    if (!line.empty() && (m_lines.empty() || m_lines.back() != line))
        m_lines.push_back(line);
    if (m_lines.size() > kMaxLines)
        m_lines.erase(m_lines.begin());
    m_at = m_lines.size();
    m_draft.clear();
}

bool SendHistory::Older(const std::string& typed, std::string& shown) {
    if (m_at == 0)
        return false;
    // The draft is saved only when browsing starts from past the newest line.
    if (m_at == m_lines.size())
        m_draft = typed;
    shown = m_lines[--m_at];
    return true;
}

bool SendHistory::Newer(std::string& shown) {
    if (m_at >= m_lines.size())
        return false;
    ++m_at;
    shown = m_at == m_lines.size() ? m_draft : m_lines[m_at];
    return true;
}
