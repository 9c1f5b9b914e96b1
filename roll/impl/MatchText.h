// Private to the matcher's sources: the texts and words they read, and the comparisons they share.
// Inline, so that the per-line walk keeps them in its own code.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "roll/Matcher.h"
#include "text/Decimal.h"
#include "text/PlainText.h"

namespace roll::impl {

inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Room for a copy of some text: on the stack for the short texts of nearly every line, else taken from
// the heap.
class Scratch {
public:
    Scratch() = default;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    // Room for `n` bytes, valid until the next call.
    char* Reserve(size_t n) {
        if (n <= sizeof m_small)
            return m_small;
        if (n > m_largeSize) {
            m_large = std::make_unique<char[]>(n);
            m_largeSize = n;
        }
        return m_large.get();
    }

private:
    char m_small[512];
    std::unique_ptr<char[]> m_large;
    size_t m_largeSize = 0;
};

// A line or a parse string as matching reads it: its escape sequences and zero bytes taken out (a text
// without them, as nearly every one is, is read in place, byte for byte as it came).
class MatchText {
public:
    explicit MatchText(std::string_view whole) {
        // A zero byte is no character of the line: servers pad with them, and the rest still counts.
        std::string withoutZeros;
        const bool zeros = whole.find('\0') != std::string_view::npos;
        if (zeros) {
            withoutZeros.reserve(whole.size());
            for (char c : whole)
                if (c != '\0')
                    withoutZeros += c;
            whole = withoutZeros;
        }
        if (text::HasEscape(whole)) {
            char* plain = m_copy.Reserve(whole.size());
            m_length = text::PlainTextInto(whole, plain, whole.size());
            m_text = plain;
        } else {
            m_length = whole.size();
            m_text = whole.data();
            if (zeros) {
                char* copy = m_copy.Reserve(m_length);
                std::memcpy(copy, whole.data(), m_length);
                m_text = copy;
            }
        }
    }
    MatchText(const MatchText&) = delete;
    MatchText& operator=(const MatchText&) = delete;

    const char* Begin() const { return m_text; }
    const char* End() const { return m_text + m_length; }
    size_t Length() const { return m_length; }
    // Past the length a line is judged at: it matches nothing.
    bool TooLong() const { return m_length > kMaxMatchedLine; }
    // The text ends inside a word: the last word may have been cut.
    bool EndsInWord() const { return m_length > 0 && !IsSpace(m_text[m_length - 1]); }

private:
    Scratch m_copy;
    const char* m_text;
    size_t m_length;
};

// Walks the words of a text: maximal runs of non-whitespace.
class WordReader {
public:
    WordReader(const char* begin, const char* end) : m_p(begin), m_end(end) {}
    explicit WordReader(const MatchText& text) : WordReader(text.Begin(), text.End()) {}

    // Copies the next word into `room`, with a zero byte after it, and returns it; an empty view when
    // there are no more.
    std::string_view Next(Scratch& room) {
        while (m_p < m_end && IsSpace(*m_p))
            ++m_p;
        const char* start = m_p;
        while (m_p < m_end && !IsSpace(*m_p))
            ++m_p;
        const auto n = static_cast<size_t>(m_p - start);
        char* word = room.Reserve(n + 1);
        std::memcpy(word, start, n);
        word[n] = '\0';
        return {word, n};
    }
    // The text after the last word read.
    std::string_view Rest() const { return {m_p, static_cast<size_t>(m_end - m_p)}; }

private:
    const char* m_p;
    const char* m_end;
};

inline char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

inline bool EqualNoCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

inline bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && EqualNoCase(a.data(), b.data(), a.size());
}

// The placeholder's stat: up to four characters from the '%'.
inline int StatOf(std::string_view placeholder) {
    static const char* const kNames[kStatCount] = {"%str", "%int", "%wis", "%dex", "%con", "%oth"};
    if (placeholder.size() != 4)
        return kStatNone;
    for (int i = 0; i < kStatCount; ++i)
        if (EqualNoCase(placeholder.data(), kNames[i], 4))
            return i + 1;
    return kStatNone;
}

// A placeholder is the '%' and up to three characters after it, fewer only at the end of the word.
constexpr size_t kPlaceholderLength = 4;

// The number that starts at the front of `text`: every digit there, leading zeros too, and how many
// characters it takes. 0 when there is no digit, and past nine digits (no stat is printed so wide).
inline int ReadNumber(std::string_view text, size_t& width) {
    constexpr long long kWidest = 999999999;
    long long value = 0;
    width = 0;
    while (width < text.size() && IsDigit(text[width])) {
        if (value <= kWidest)
            value = value * 10 + (text[width] - '0');
        ++width;
    }
    return value > kWidest ? 0 : static_cast<int>(value);
}

// MatchToken on words whose lengths are known; the line word is followed by a zero byte.
inline bool MatchWords(std::string_view templateWord, std::string_view lineWord, int& value, int& stat) {
    value = 0;
    stat = kStatNone;
    if (EqualNoCase(templateWord, lineWord))
        return true;

    const size_t d = templateWord.find('%');
    if (d == std::string_view::npos || lineWord.size() < d)
        return false;

    value = text::ReadDecimalInt(lineWord.data() + d);
    // A stat is never 0, and a negative number is no stat.
    if (value <= 0)
        return false;
    if (!EqualNoCase(templateWord.data(), lineWord.data(), d))
        return false;
    const std::string_view templateSuffix =
        d + kPlaceholderLength <= templateWord.size() ? templateWord.substr(d + kPlaceholderLength) : "";
    const auto suffixFrom = [&](size_t width) {
        return d + width <= lineWord.size() ? lineWord.substr(d + width) : "";
    };
    // The whole number at the placeholder; then, so that a parse string keeps every match it had, the
    // number taken to fill two characters from 10 up and one below.
    size_t wholeWidth = 0;
    const bool whole = ReadNumber(lineWord.substr(d), wholeWidth) == value &&
                       EqualNoCase(templateSuffix, suffixFrom(wholeWidth));
    if (!whole && !EqualNoCase(templateSuffix, suffixFrom(value >= 10 ? 2 : 1)))
        return false;
    stat = StatOf(templateWord.substr(d, kPlaceholderLength));
    return true;
}

// Takes out the blanks that pad a number: a run of blanks between a character that is no digit and a
// number (in a line, a digit; in a parse string, a placeholder or a digit). A server that prints its
// values three wide writes "(ST): 32(" and "(ST):100("; both become "(ST):32(" and "(ST):100(". Blanks
// after a number or a placeholder stay, so that two numbers side by side stay two. Writes at most as
// many characters as it reads; returns how many.
inline size_t Unpad(const char* p, const char* end, char* out, bool isTemplate) {
    const auto endsInNumber = [&](size_t n) {
        if (IsDigit(out[n - 1]))
            return true;
        for (size_t k = 1; isTemplate && k <= kPlaceholderLength && k <= n && !IsSpace(out[n - k]); ++k)
            if (out[n - k] == '%')
                return true;
        return false;
    };
    size_t n = 0;
    while (p < end) {
        if (!IsSpace(*p)) {
            out[n++] = *p++;
            continue;
        }
        const char* q = p;
        while (q < end && IsSpace(*q))
            ++q;
        const bool numberNext = q < end && (IsDigit(*q) || (isTemplate && *q == '%'));
        if (numberNext && n > 0 && !endsInNumber(n)) {
            p = q;
            continue;
        }
        while (p < q)
            out[n++] = *p++;
    }
    return n;
}

}  // namespace roll::impl
