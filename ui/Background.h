// Marks the pulls of a handler the program runs by itself (a server line, a timer) rather than on the
// player's word.
#pragma once

class Background {
public:
    explicit Background(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Background() { m_flag = m_was; }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

private:
    bool& m_flag;
    bool m_was;
};
