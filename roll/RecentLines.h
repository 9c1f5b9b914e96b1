// The lines the server sent since the program last sent anything, as the log shows them: the roll the
// server may be waiting on. The latest kCapacity lines are kept, in slots that keep their memory, so that
// keeping a line costs no allocation once the slots have grown.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace roll {

class RecentLines {
public:
    static constexpr std::size_t kCapacity = 32;
    // A line that never ends (a server that sends no line ends) is kept in pieces of about this size.
    static constexpr std::size_t kLineLength = 4096;

    // Keeps a line; a line shown in pieces is kept whole.
    void Add(const std::string& line) {
        if (m_count > 0 && !Ends(At(m_count - 1)) && At(m_count - 1).size() < kLineLength) {
            At(m_count - 1) += line;
            return;
        }
        if (m_count == kCapacity)
            m_first = (m_first + 1) % kCapacity;
        else
            ++m_count;
        At(m_count - 1) = line;
    }
    void Clear() { m_count = 0; }
    std::size_t Size() const { return m_count; }
    // The line `i`, the oldest first.
    const std::string& operator[](std::size_t i) const { return m_lines[(m_first + i) % kCapacity]; }
    static bool Ends(const std::string& line) {
        return !line.empty() && (line.back() == '\r' || line.back() == '\n');
    }

private:
    std::string& At(std::size_t i) { return m_lines[(m_first + i) % kCapacity]; }

    std::array<std::string, kCapacity> m_lines;
    std::size_t m_first = 0;
    std::size_t m_count = 0;
};

}  // namespace roll
