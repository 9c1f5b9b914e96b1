/*
 * Searching, replacing and resource loading for the 8-bit string: Replace builds its result in a
 * second string and swaps it in, Find wraps std::string::find, and LoadString takes its text from
 * platform::FindString.
 */
#include "platform/CString.h"

#include "platform/impl/Layer.h"

int CString::Replace(const char* old, const char* replacement) {
    const std::string_view from(old ? old : "");
    // An empty pattern would match at every position, so nothing is replaced.
    if (from.empty())
        return 0;
    const std::string_view to(replacement ? replacement : "");
    size_t pos = m_s.find(from);
    if (pos == std::string::npos)
        return 0;
    std::string out;
    out.reserve(m_s.size());
    size_t start = 0;
    int count = 0;
    // Each search resumes after the previous match, so replacing "aa" in "aaa" makes one
    // replacement.
    for (; pos != std::string::npos; pos = m_s.find(from, start)) {
        out.append(m_s, start, pos - start);
        out.append(to);
        start = pos + from.size();
        ++count;
    }
    out.append(m_s, start, std::string::npos);
    m_s.swap(out);
    return count;
}

int CString::Find(const char* sub, int start) const {
    // A start equal to the length is accepted: an empty or null `sub` is then found at the end.
    if (start < 0 || start > GetLength())
        return -1;
    const size_t pos = m_s.find(sub ? sub : "", static_cast<size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

BOOL CString::LoadString(unsigned id) {
    m_s = platform::FindString(id);
    return !m_s.empty();
}
