#include "roll/ParseBuilder.h"

#include <algorithm>
#include <vector>

#include "roll/RollForm.h"
#include "text/PlainText.h"

namespace roll {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !IsSpace(text[i]))
            ++i;
        if (i > start)
            words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

constexpr int kUnknownName = -1;

// The stat a name stands for, or kUnknownName.
int StatOfName(const std::string& name) {
    static const struct {
        const char* name;
        int stat;
    } kNames[] = {{"str", kStatStr},          {"strength", kStatStr},  {"int", kStatInt},
                  {"intelligence", kStatInt}, {"wis", kStatWis},       {"wisdom", kStatWis},
                  {"dex", kStatDex},          {"dexterity", kStatDex}, {"con", kStatCon},
                  {"constitution", kStatCon}, {"cha", kStatOther},     {"charisma", kStatOther},
                  {"lck", kStatOther},        {"luck", kStatOther}};
    std::string lower;
    for (char c : name)
        lower += Lower(c);
    for (const auto& n : kNames)
        if (lower == n.name)
            return n.stat;
    return kUnknownName;
}

// A word read as [letters][punctuation][digits][rest]: where the name and the number stand.
struct Shape {
    std::string name;   // the leading letters, maybe empty
    size_t digits = 0;  // where the number starts, or npos
    size_t digitsEnd = 0;
};

Shape ShapeOf(const std::string& word) {
    Shape s;
    size_t i = 0;
    while (i < word.size() && IsLetter(word[i]))
        ++i;
    s.name = word.substr(0, i);
    while (i < word.size() && !IsLetter(word[i]) && !IsDigit(word[i]))
        ++i;
    s.digits = i < word.size() && IsDigit(word[i]) ? i : std::string::npos;
    if (s.digits != std::string::npos) {
        s.digitsEnd = s.digits;
        while (s.digitsEnd < word.size() && IsDigit(word[s.digitsEnd]))
            ++s.digitsEnd;
    }
    return s;
}

// A word that is only a name, with punctuation after it ("Str:", "Charisma").
bool IsNameWord(const std::string& word) {
    const Shape s = ShapeOf(word);
    return s.name.size() >= 2 && s.digits == std::string::npos &&
           word.find_first_of("0123456789") == std::string::npos &&
           word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ:=.") ==
               std::string::npos;
}

const char* const kPlaceholders[kStatCount] = {"%str", "%int", "%wis", "%dex", "%con", "%oth"};

// Finds the stat numbers of a line: for each word, the stat whose placeholder takes its number, or 0.
// The known names go first; a name the program does not know becomes Other only when no known name
// takes it and three of the five named stats are there.
std::vector<int> StatsOf(const std::vector<std::string>& words) {
    std::vector<int> named(words.size(), kStatNone);  // the stat of each number's name, or kUnknownName
    for (size_t i = 0; i < words.size(); ++i) {
        const Shape s = ShapeOf(words[i]);
        if (s.digits == std::string::npos)
            continue;
        if (s.name.size() >= 2)
            named[i] = StatOfName(s.name);  // "Str:13", "STR13", "Str(13)"
        else if (s.name.empty() && i > 0 && IsNameWord(words[i - 1]))
            named[i] = StatOfName(ShapeOf(words[i - 1]).name);  // "Str: 13"
    }
    std::vector<int> stats(words.size(), kStatNone);
    bool used[kStatCount + 1] = {};
    for (size_t i = 0; i < words.size(); ++i)
        if (named[i] > kStatNone && !used[named[i]]) {
            used[named[i]] = true;  // a second Str is kept as it stands
            stats[i] = named[i];
        }
    // Only in a line that is plainly a stat line: elsewhere "It is 12 o'clock" would count.
    const int known = static_cast<int>(std::count(used + 1, used + kStatOther, true));
    for (size_t i = 0; i < words.size() && !used[kStatOther] && known >= 3; ++i)
        if (named[i] == kUnknownName) {
            used[kStatOther] = true;
            stats[i] = kStatOther;
        }
    return stats;
}

}  // namespace

int CountStatNumbers(std::string_view line) {
    const std::vector<std::string> words =
        Words(text::HasEscape(line) ? text::PlainText(line) : std::string(line));
    int count = 0;
    for (int stat : StatsOf(words))
        count += stat != kStatNone;
    return count;
}

std::string BuildParseString(std::string_view line) {
    const std::vector<std::string> words = Words(text::PlainText(line));
    const std::vector<int> stats = StatsOf(words);
    std::string parse;
    bool any = false;
    for (size_t i = 0; i < words.size(); ++i) {
        std::string word = words[i];
        if (stats[i] != kStatNone) {
            const Shape s = ShapeOf(word);
            word = word.substr(0, s.digits) + kPlaceholders[stats[i] - 1] + word.substr(s.digitsEnd);
            any = true;
        }
        if (!parse.empty())
            parse += ' ';
        parse += word;
    }
    return any ? parse : std::string();
}

}  // namespace roll
