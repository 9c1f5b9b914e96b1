// An 8-bit text string. Every byte is a character (0x00 and 0xFF included); conversion to a C string
// ends at the first zero byte, as every consumer of the text expects.
#pragma once

#include <string>
#include <string_view>

#include "platform/Afx.h"

class CString {
public:
    CString() = default;
    CString(const char* text) : m_s(text ? text : "") {}  // implicit, as text literals are
    CString(const char* text, int length) : m_s(text, static_cast<size_t>(length)) {}
    explicit CString(std::string text) : m_s(std::move(text)) {}

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }

    operator const char*() const { return m_s.c_str(); }  // the framework's implicit conversion
    const std::string& str() const { return m_s; }

    CString& operator=(const char* text) {
        m_s = text ? text : "";
        return *this;
    }
    CString& operator+=(const CString& other) {
        m_s += other.m_s;
        return *this;
    }
    CString& operator+=(const char* text) {
        if (text)
            m_s += text;
        return *this;
    }
    CString& operator+=(char ch) {
        m_s += ch;
        return *this;
    }
    // Appends `length` bytes, zero bytes too.
    CString& Append(const char* text, int length) {
        m_s.append(text, static_cast<size_t>(length));
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }

    // Replaces every non-overlapping occurrence of `old`, scanning left to right, respecting case.
    // Returns the number of replacements.
    int Replace(const char* old, const char* replacement);

    // Loads string resource `id`; FALSE (and empty) when there is none.
    BOOL LoadString(unsigned id);

    // Position of the first occurrence of `sub` at or after `start`, or -1.
    int Find(const char* sub, int start = 0) const;

private:
    std::string m_s;
};
