// Recognising stat lines: the word walk, and the second walk with the blanks that pad a number left out.
#include "roll/Matcher.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "roll/Decimal.h"
#include "text/PlainText.h"

namespace roll {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A line or a parse string as matching reads it: its escape sequences and zero bytes taken out (a text
// without them, as nearly every one is, is read in place, byte for byte as it came), and no further than
// kMatchBufferSize - 1 characters.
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
            m_length = text::PlainTextInto(whole, m_plain, kMatchBufferSize - 1);
            m_text = m_plain;
        } else {
            m_length = std::min(whole.size(), static_cast<size_t>(kMatchBufferSize - 1));
            m_text = whole.data();
            if (zeros) {
                std::memcpy(m_plain, whole.data(), m_length);
                m_text = m_plain;
            }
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

bool MatchText::EndsInWord() const {
    return m_length > 0 && !IsSpace(m_text[m_length - 1]);
}

// Walks the words of a text: maximal runs of non-whitespace.
class WordReader {
public:
    WordReader(const char* begin, const char* end) : m_p(begin), m_end(end) {}
    explicit WordReader(const MatchText& text) : WordReader(text.Begin(), text.End()) {}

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
    // The text after the last word read.
    std::string_view Rest() const { return {m_p, static_cast<size_t>(m_end - m_p)}; }

private:
    const char* m_p;
    const char* m_end;
};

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

// A placeholder is the '%' and up to three characters after it, fewer only at the end of the word.
constexpr size_t kPlaceholderLength = 4;

// The number that starts at the front of `text`: every digit there, leading zeros too, and how many
// characters it takes. 0 when there is no digit, and past nine digits (no stat is printed so wide).
int ReadNumber(std::string_view text, size_t& width) {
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
bool MatchWords(std::string_view templateWord, std::string_view lineWord, int& value, int& stat) {
    value = 0;
    stat = kStatNone;
    if (EqualNoCase(templateWord, lineWord))
        return true;

    const size_t d = templateWord.find('%');
    if (d == std::string_view::npos || lineWord.size() < d)
        return false;

    value = ReadDecimalInt(lineWord.data() + d);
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
size_t Unpad(const char* p, const char* end, char* out, bool isTemplate) {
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

// One unpadded template word against one unpadded line word: characters compared without regard to
// case, and each '%' that meets a number there is a placeholder, wherever it stands in the word.
bool MatchGlued(std::string_view templateWord, std::string_view lineWord, unsigned (&values)[kStatCount],
                unsigned& captured) {
    size_t i = 0, j = 0;
    while (i < templateWord.size()) {
        const bool numberHere =
            j < lineWord.size() && IsDigit(lineWord[j]) && (j == 0 || !IsDigit(lineWord[j - 1]));
        if (templateWord[i] == '%' && numberHere) {
            size_t width = 0;
            const int value = ReadNumber(lineWord.substr(j), width);
            if (value == 0)
                return false;
            const size_t length = std::min(kPlaceholderLength, templateWord.size() - i);
            const int stat = StatOf(templateWord.substr(i, length));
            if (stat != kStatNone) {
                values[stat - 1] = static_cast<unsigned>(value);
                captured |= StatBit(stat);
            }
            i += length;
            j += width;
            continue;
        }
        if (j >= lineWord.size() || Fold(templateWord[i]) != Fold(lineWord[j]))
            return false;
        ++i;
        ++j;
    }
    return j == lineWord.size();
}

// The lock-step walk: `matchPair(templateWord, lineWord)` judges each pair and keeps what it captures.
// `templateWords` is left after the last template word the walk read.
template <class MatchPair>
bool Walk(WordReader lineWords, WordReader& templateWords, MatchPair matchPair) {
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
        if (!matchPair(templateWord, lineWord))
            return false;
        matched = true;
        lineWord = lineWords.Next(lineBuffer);
        if (lineWord.empty())
            return true;
    }
}

// The template words a walk that succeeded did not reach, when there are some and none of them is a
// placeholder; else empty.
std::string WordsLeft(const WordReader& templateWords) {
    std::string_view rest = templateWords.Rest();
    while (!rest.empty() && IsSpace(rest.front()))
        rest.remove_prefix(1);
    while (!rest.empty() && IsSpace(rest.back()))
        rest.remove_suffix(1);
    if (rest.find('%') != std::string_view::npos)
        return {};
    return std::string(rest);
}

}  // namespace

bool MatchToken(const char* templateWord, const char* lineWord, int& value, int& stat) {
    return MatchWords(templateWord, lineWord, value, stat);
}

bool MatchLine(std::string_view line, std::string_view parse, unsigned (&current)[kStatCount],
               unsigned* captured, std::string* wordsLeft) {
    if (wordsLeft)
        wordsLeft->clear();
    // Colour codes and other escape sequences are no part of the words.
    const MatchText lineText(line), parseText(parse);
    unsigned got = 0;
    WordReader parseWords(parseText);
    const bool matched =
        Walk(WordReader(lineText), parseWords, [&](std::string_view templateWord, std::string_view lineWord) {
            int value = 0;
            int stat = kStatNone;
            if (!MatchWords(templateWord, lineWord, value, stat))
                return false;
            if (stat >= kStatStr && stat <= kStatOther) {
                current[stat - 1] = static_cast<unsigned>(value);
                got |= StatBit(stat);
            }
            return true;
        });
    // Leaving out blanks matters only before a number: a line without a digit, such as the prompt
    // after each roll, fails the second walk as it failed the first.
    if (!matched &&
        std::none_of(lineText.Begin(), lineText.End(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    if (!matched) {
        char lineUnpadded[kMatchBufferSize];
        char parseUnpadded[kMatchBufferSize];
        const size_t lineLength = Unpad(lineText.Begin(), lineText.End(), lineUnpadded, false);
        const size_t parseLength = Unpad(parseText.Begin(), parseText.End(), parseUnpadded, true);
        unsigned values[kStatCount];
        std::copy(current, current + kStatCount, values);
        got = 0;
        WordReader unpaddedWords(parseUnpadded, parseUnpadded + parseLength);
        if (!Walk(WordReader(lineUnpadded, lineUnpadded + lineLength), unpaddedWords,
                  [&](std::string_view templateWord, std::string_view lineWord) {
                      return MatchGlued(templateWord, lineWord, values, got);
                  }))
            return false;
        std::copy(values, values + kStatCount, current);
        if (wordsLeft)
            *wordsLeft = WordsLeft(unpaddedWords);
    } else if (wordsLeft) {
        *wordsLeft = WordsLeft(parseWords);
    }
    if (captured)
        *captured = got;
    return true;
}

namespace {

unsigned StatsInLine(std::string_view parse) {
    const MatchText parseText(parse);
    const std::string_view text(parseText.Begin(), static_cast<size_t>(parseText.End() - parseText.Begin()));
    unsigned stats = 0;
    for (size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
        const int stat = StatOf(text.substr(at, kPlaceholderLength));
        if (stat != kStatNone)
            stats |= StatBit(stat);
    }
    return stats;
}

constexpr std::string_view kLineBreak = "\\n";

}  // namespace

bool IsBlankLine(std::string_view line) {
    const MatchText text(line);
    return std::all_of(text.Begin(), text.End(), IsSpace);
}

unsigned StatsInParse(std::string_view parse) {
    if (!SpansLines(parse))
        return StatsInLine(parse);
    // Each line on its own: the whole may be longer than one line's buffer.
    unsigned stats = 0;
    for (std::string_view line : TemplateLines(parse))
        stats |= StatsInLine(line);
    return stats;
}

bool SpansLines(std::string_view parse) {
    return parse.find(kLineBreak) != std::string_view::npos;
}

std::vector<std::string_view> TemplateLines(std::string_view parse) {
    std::vector<std::string_view> lines;
    for (;;) {
        const size_t end = parse.find(kLineBreak);
        const std::string_view line = parse.substr(0, end);
        if (!IsBlankLine(line))
            lines.push_back(line);
        if (end == std::string_view::npos)
            return lines;
        parse.remove_prefix(end + kLineBreak.size());
    }
}

RollLines::Fit RollLines::Offer(std::string_view line, std::string_view parse) {
    const std::vector<std::string_view> lines = TemplateLines(parse);
    if (lines.empty())
        return Fit::kNone;
    if (m_matched >= lines.size())
        Reset();
    // A blank line amid a roll is held with it: servers and networks put empty lines in. A few: a stream
    // of them is no roll, and would hold the log back for ever.
    if (IsBlankLine(line))
        return m_matched > 0 && ++m_blankLines <= kBlankLinesHeld ? Fit::kPart : Fit::kNone;
    unsigned values[kStatCount];
    std::copy(m_values, m_values + kStatCount, values);
    unsigned got = 0;
    if (!MatchLine(line, lines[m_matched], values, &got))
        return Fit::kNone;
    std::copy(values, values + kStatCount, m_values);
    m_captured |= got;
    ++m_matched;
    return m_matched == lines.size() ? Fit::kWhole : Fit::kPart;
}

namespace {

// MayBecomeStatLine, and else the same with the blanks that pad a number left out, so that a part cut
// in "(ST):100(" may still become a line of "(ST): %str(".
bool MayBecomeLine(std::string_view part, std::string_view templateLine) {
    if (MayBecomeStatLine(part, templateLine))
        return true;
    const MatchText partText(part), templateText(templateLine);
    char partUnpadded[kMatchBufferSize];
    char templateUnpadded[kMatchBufferSize];
    const size_t partLength = Unpad(partText.Begin(), partText.End(), partUnpadded, false);
    const size_t templateLength = Unpad(templateText.Begin(), templateText.End(), templateUnpadded, true);
    return MayBecomeStatLine({partUnpadded, partLength}, {templateUnpadded, templateLength});
}

}  // namespace

bool RollLines::MayContinue(std::string_view part, std::string_view parse) const {
    const std::vector<std::string_view> lines = TemplateLines(parse);
    if (lines.empty())
        return false;
    if (m_matched > 0 && m_matched < lines.size() && MayBecomeLine(part, lines[m_matched]))
        return true;
    return MayBecomeLine(part, lines.front());
}

void RollLines::Reset() {
    m_matched = 0;
    m_blankLines = 0;
    m_captured = 0;
    std::fill(m_values, m_values + kStatCount, 0u);
}

bool MatchLines(std::string_view text, std::string_view parse, unsigned (&current)[kStatCount],
                unsigned* captured) {
    RollLines roll;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (roll.Matched() == 0 && IsBlankLine(line))
            continue;
        switch (roll.Offer(line, parse)) {
            case RollLines::Fit::kNone:
                return false;
            case RollLines::Fit::kPart:
                continue;
            case RollLines::Fit::kWhole:
                for (int i = 0; i < kStatCount; ++i)
                    if (roll.Captured() & StatBit(i + 1))
                        current[i] = roll.Values()[i];
                if (captured)
                    *captured = roll.Captured();
                return true;
        }
    }
    return false;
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

bool MayBecomeStatLine(std::string_view line, std::string_view parse) {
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
