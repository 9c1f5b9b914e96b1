// Matching one line: the word walk, and the second walk with the blanks that pad a number left out.
#include "roll/Matcher.h"

#include <algorithm>
#include <string>

#include "roll/impl/MatchText.h"

namespace roll {

using namespace impl;

namespace {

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
    Scratch lineBuffer;
    Scratch templateBuffer;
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
    if (lineText.TooLong() || parseText.TooLong())
        return false;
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
        Scratch lineRoom, parseRoom;
        char* lineUnpadded = lineRoom.Reserve(lineText.Length());
        char* parseUnpadded = parseRoom.Reserve(parseText.Length());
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

}  // namespace roll
