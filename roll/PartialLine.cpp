// The first part of a line whose rest has not come yet: whether it may still become a stat line.
#include "roll/Matcher.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "roll/impl/MatchText.h"

namespace roll {

using namespace impl;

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

// Whether `word`, perhaps cut short, could still grow into a word that matches `templateWord`.
bool MayGrowInto(const char* templateWord, const char* word) {
    int value = 0, stat = 0;
    if (MatchWords(templateWord, word, value, stat))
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

bool RollLines::MayContinue(std::string_view part, std::string_view parse) const {
    const std::vector<std::string_view> lines = TemplateLines(parse);
    if (lines.empty())
        return false;
    if (m_matched > 0 && m_matched < lines.size() && MayBecomeLine(part, lines[m_matched]))
        return true;
    return MayBecomeLine(part, lines.front());
}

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
        if (!MatchWords(templateWord, lineWord, value, stat))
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
