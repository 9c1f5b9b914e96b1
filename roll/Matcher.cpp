#include "roll/Matcher.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "roll/Decimal.h"
#include "text/PlainText.h"

namespace roll {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A line or a parse string as matching reads it: its escape sequences taken out (a text without them,
// as nearly every one is, is read in place, byte for byte as it came), and no further than
// kMatchBufferSize - 1 characters or its first zero byte.
class MatchText {
public:
    explicit MatchText(const char* text) {
        const std::string_view whole(text);
        if (text::HasEscape(whole)) {
            m_length = text::PlainTextInto(whole, m_plain, kMatchBufferSize - 1);
            m_text = m_plain;
        } else {
            m_text = text;
            m_length = std::min(whole.size(), static_cast<size_t>(kMatchBufferSize - 1));
        }
    }
    MatchText(const MatchText&) = delete;
    MatchText& operator=(const MatchText&) = delete;

    const char* Begin() const { return m_text; }
    const char* End() const { return m_text + m_length; }
    // The text ends inside a word: the last word may have been cut.
    bool EndsInWord() const;

private:
    char m_plain[kMatchBufferSize];
    const char* m_text;
    size_t m_length;
};

// Walks the words of a text: maximal runs of non-whitespace.
class WordReader {
public:
    explicit WordReader(const MatchText& text) : m_p(text.Begin()), m_end(text.End()) {}

    // Copies the next word into `word`, with a zero byte after it, and returns it; an empty view when
    // there are no more.
    std::string_view Next(char (&word)[kMatchBufferSize]) {
        while (m_p < m_end && IsSpace(*m_p))
            ++m_p;
        size_t n = 0;
        while (m_p < m_end && !IsSpace(*m_p))
            word[n++] = *m_p++;  // a word is no longer than the text, which fits the buffer
        word[n] = '\0';
        return {word, n};
    }

private:
    const char* m_p;
    const char* m_end;
};

bool MatchText::EndsInWord() const {
    return m_length > 0 && !IsSpace(m_text[m_length - 1]);
}

char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool EqualNoCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && EqualNoCase(a.data(), b.data(), a.size());
}

// The placeholder's stat: up to four characters from the '%'.
int StatOf(std::string_view placeholder) {
    static const char* const kNames[kStatCount] = {"%str", "%int", "%wis", "%dex", "%con", "%oth"};
    if (placeholder.size() != 4)
        return kStatNone;
    for (int i = 0; i < kStatCount; ++i)
        if (EqualNoCase(placeholder.data(), kNames[i], 4))
            return i + 1;
    return kStatNone;
}

// MatchToken on words whose lengths are known; the line word is followed by a zero byte.
bool MatchWords(std::string_view templateWord, std::string_view lineWord, int& value, int& stat) {
    value = 0;
    stat = kStatNone;
    if (EqualNoCase(templateWord, lineWord))
        return true;

    const size_t d = templateWord.find('%');
    if (d == std::string_view::npos || lineWord.size() < d)
        return false;

    value = ReadDecimalInt(lineWord.data() + d);
    if (value == 0)
        return false;
    // The number is taken to fill two characters from 10 up, one below (every negative value too).
    const size_t width = value >= 10 ? 2 : 1;
    const std::string_view templateSuffix = d + 4 <= templateWord.size() ? templateWord.substr(d + 4) : "";
    const std::string_view lineSuffix = d + width <= lineWord.size() ? lineWord.substr(d + width) : "";

    if (!EqualNoCase(templateWord.data(), lineWord.data(), d) || !EqualNoCase(templateSuffix, lineSuffix))
        return false;
    stat = StatOf(templateWord.substr(d, 4));
    return true;
}

}  // namespace

bool MatchToken(const char* templateWord, const char* lineWord, int& value, int& stat) {
    return MatchWords(templateWord, lineWord, value, stat);
}

bool MatchLine(const char* line, const char* parse, unsigned (&current)[kStatCount]) {
    // Colour codes and other escape sequences are no part of the words.
    const MatchText lineText(line), parseText(parse);
    WordReader lineWords(lineText);
    WordReader templateWords(parseText);

    char lineBuffer[kMatchBufferSize];
    char templateBuffer[kMatchBufferSize];
    std::string_view lineWord = lineWords.Next(lineBuffer);
    if (lineWord.empty())
        return false;

    bool matched = false;
    for (;;) {
        const std::string_view templateWord = templateWords.Next(templateBuffer);
        if (templateWord.empty())
            return matched;
        int value = 0;
        int stat = kStatNone;
        if (!MatchWords(templateWord, lineWord, value, stat))
            return false;
        matched = true;
        if (stat >= kStatStr && stat <= kStatOther)
            current[stat - 1] = static_cast<unsigned>(value);
        lineWord = lineWords.Next(lineBuffer);
        if (lineWord.empty())
            return true;
    }
}

namespace {

// Whether `word`, perhaps cut short, could still grow into a word that matches `templateWord`.
bool MayGrowInto(const char* templateWord, const char* word) {
    int value = 0, stat = 0;
    if (MatchToken(templateWord, word, value, stat))
        return true;
    const size_t length = std::strlen(word);
    const char* percent = std::strchr(templateWord, '%');
    const size_t d = percent ? static_cast<size_t>(percent - templateWord) : std::strlen(templateWord);
    if (!EqualNoCase(templateWord, word, std::min(length, d)))
        return false;
    if (length <= d)
        return true;
    if (!percent)
        return false;
    // A number on its way, then perhaps the start of the text after the placeholder.
    const char* p = word + d;
    if (*p == '-')
        ++p;
    while (*p >= '0' && *p <= '9')
        ++p;
    const char* suffix = std::strlen(percent) >= 4 ? percent + 4 : "";
    const size_t rest = std::strlen(p);
    return rest <= std::strlen(suffix) && EqualNoCase(suffix, p, rest);
}

}  // namespace

bool MayBecomeStatLine(const char* line, const char* parse) {
    const MatchText lineText(line), parseText(parse);
    const bool lastCut = lineText.EndsInWord();
    WordReader lineWords(lineText);
    WordReader templateWords(parseText);
    char lineWord[kMatchBufferSize];
    char templateWord[kMatchBufferSize];
    bool haveLineWord = !lineWords.Next(lineWord).empty();
    if (templateWords.Next(templateWord).empty())
        return false;
    while (haveLineWord) {
        char nextWord[kMatchBufferSize];
        const bool more = !lineWords.Next(nextWord).empty();
        if (!more && lastCut)
            return MayGrowInto(templateWord, lineWord);
        int value = 0, stat = 0;
        if (!MatchToken(templateWord, lineWord, value, stat))
            return false;
        // Every word the parse string needs is here: the line is as whole as it needs to be.
        if (templateWords.Next(templateWord).empty())
            return false;
        if (!more)
            break;
        std::memcpy(lineWord, nextWord, sizeof lineWord);
        haveLineWord = true;
    }
    return true;
}

}  // namespace roll
