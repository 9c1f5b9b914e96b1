// The first part of a line whose rest has not come yet: whether it may still become a stat line.
#include "roll/Matcher.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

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
    Scratch partRoom, templateRoom;
    char* partUnpadded = partRoom.Reserve(partText.Length());
    char* templateUnpadded = templateRoom.Reserve(templateText.Length());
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
    if (lineText.TooLong() || parseText.TooLong())
        return false;
    const bool lastCut = lineText.EndsInWord();
    WordReader lineWords(lineText);
    WordReader templateWords(parseText);
    Scratch rooms[2], templateRoom;
    Scratch* lineRoom = &rooms[0];
    Scratch* nextRoom = &rooms[1];
    std::string_view lineWord = lineWords.Next(*lineRoom);
    std::string_view templateWord = templateWords.Next(templateRoom);
    if (templateWord.empty())
        return false;
    while (!lineWord.empty()) {
        const std::string_view nextWord = lineWords.Next(*nextRoom);
        const bool more = !nextWord.empty();
        if (!more && lastCut)
            return MayGrowInto(templateWord.data(), lineWord.data());
        int value = 0, stat = 0;
        if (!MatchWords(templateWord, lineWord, value, stat))
            return false;
        // Every word the parse string needs is here: the line is as whole as it needs to be.
        templateWord = templateWords.Next(templateRoom);
        if (templateWord.empty())
            return false;
        lineWord = nextWord;
        std::swap(lineRoom, nextRoom);
    }
    return true;
}

}  // namespace roll
