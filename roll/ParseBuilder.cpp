#include "roll/ParseBuilder.h"

#include <algorithm>
#include <string>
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

// The lines of a text that hold a word, each as its words.
std::vector<std::vector<std::string>> Lines(std::string_view text) {
    std::vector<std::vector<std::string>> lines;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        std::vector<std::string> words = Words(text.substr(0, end));
        if (!words.empty())
            lines.push_back(std::move(words));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

constexpr int kUnknownName = -1;

// The stat a name stands for, or kUnknownName.
int StatOfName(std::string_view name) {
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

// The stat of a name and, when the name is unknown, of the short form in parentheses after it
// ("Might (STR)"). kNone when there is no name at all.
int StatOfNames(std::string_view name, std::string_view shortForm) {
    if (name.empty() && shortForm.empty())
        return kStatNone;
    const int stat = StatOfName(name);
    if (stat != kUnknownName || shortForm.empty())
        return stat;
    return StatOfName(shortForm);
}

// A word that is only a name, perhaps with its short form in parentheses and punctuation ("Str:",
// "Charisma", "(ST):", "Quickness(QU):"): its first run of letters and the run inside parentheses.
bool ReadNameWord(const std::string& word, std::string& name, std::string& shortForm) {
    if (word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ:=.()") !=
        std::string::npos)
        return false;
    name.clear();
    shortForm.clear();
    bool inParentheses = false;
    for (size_t i = 0; i < word.size();) {
        if (!IsLetter(word[i])) {
            inParentheses = word[i] == '(' || (inParentheses && word[i] != ')');
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < word.size() && IsLetter(word[i]))
            ++i;
        std::string& run = inParentheses ? shortForm : name;
        if (run.empty())
            run = word.substr(start, i - start);
    }
    return name.size() >= 2 || shortForm.size() >= 2;
}

// A number in a word: where its digits stand, and the stat of the name that goes with it (kStatNone
// when none does, kUnknownName for a name the program does not know).
struct Number {
    size_t line = 0;
    size_t word = 0;
    size_t begin = 0;
    size_t end = 0;
    int named = kStatNone;
    int stat = kStatNone;  // the placeholder it gets; kStatNone steps over it
};

// The stat of the name before the number at `begin` in `words[w]`: the text before it in the same word
// when that is a name ("Str:13", "STR13", "Quickness(QU):20("), else the word before when it is a name
// only ("Str: 13", "Quickness(QU): 20("); a short form alone takes its name from the word before that
// ("Strength (ST): 32(", "Strength (ST):100("). A number after other digits in its word has no name.
int NameOf(const std::vector<std::string>& words, size_t w, size_t begin) {
    const std::string& word = words[w];
    std::string name, shortForm;
    const std::string before = word.substr(0, begin);
    size_t named = w + 1;  // the word the name was read from
    if (!before.empty() && ReadNameWord(before, name, shortForm)) {
        named = w;
    } else if (before.find_first_of("0123456789") != std::string::npos) {
        return kStatNone;
    } else if (std::any_of(before.begin(), before.end(), IsLetter)) {
        // Letters right before the number, after text that is no name ("Lvl-Str:13").
        size_t i = before.size();
        while (i > 0 && !IsLetter(before[i - 1]))
            --i;
        size_t start = i;
        while (start > 0 && IsLetter(before[start - 1]))
            --start;
        return i - start >= 2 ? StatOfNames(before.substr(start, i - start), "") : kStatNone;
    } else if (w > 0 && ReadNameWord(words[w - 1], name, shortForm)) {
        named = w - 1;
    } else {
        return kStatNone;
    }
    if (name.empty() && named > 0) {
        std::string previous, itsShortForm;
        if (ReadNameWord(words[named - 1], previous, itsShortForm) && itsShortForm.empty())
            name = previous;
    }
    return StatOfNames(name, shortForm);
}

const char* const kPlaceholders[kStatCount] = {"%str", "%int", "%wis", "%dex", "%con", "%oth"};
constexpr const char* kStepOver = "%num";

// Finds the numbers of a text and the placeholder each gets. The known names go first, each stat once;
// a name the program does not know becomes Other only when no known name takes it and the text is
// plainly a roll: three of the five named stats on one line, or two over several.
std::vector<Number> NumbersOf(const std::vector<std::vector<std::string>>& lines) {
    std::vector<Number> numbers;
    for (size_t l = 0; l < lines.size(); ++l)
        for (size_t w = 0; w < lines[l].size(); ++w) {
            const std::string& word = lines[l][w];
            for (size_t i = 0; i < word.size();) {
                if (!IsDigit(word[i])) {
                    ++i;
                    continue;
                }
                Number n;
                n.line = l;
                n.word = w;
                n.begin = i;
                while (i < word.size() && IsDigit(word[i]))
                    ++i;
                n.end = i;
                n.named = NameOf(lines[l], w, n.begin);
                numbers.push_back(n);
            }
        }
    bool used[kStatCount + 1] = {};
    for (Number& n : numbers)
        if (n.named > kStatNone && !used[n.named]) {
            used[n.named] = true;
            n.stat = n.named;
        }
    const int known = static_cast<int>(std::count(used + 1, used + kStatOther, true));
    if (!used[kStatOther] && known >= (lines.size() > 1 ? 2 : 3)) {
        for (Number& n : numbers)
            if (n.named == kUnknownName) {
                n.stat = kStatOther;
                break;
            }
    }
    return numbers;
}

}  // namespace

int CountStatNumbers(std::string_view line) {
    const std::vector<std::string> words =
        Words(text::HasEscape(line) ? text::PlainText(line) : std::string(line));
    int count = 0;
    for (const Number& n : NumbersOf({words}))
        count += n.stat != kStatNone;
    return count;
}

std::string BuildParseString(std::string_view text) {
    const std::vector<std::vector<std::string>> lines = Lines(text::PlainText(text));
    const std::vector<Number> numbers = NumbersOf(lines);
    if (std::none_of(numbers.begin(), numbers.end(), [](const Number& n) { return n.stat != kStatNone; }))
        return std::string();
    std::string parse;
    auto next = numbers.begin();
    for (size_t l = 0; l < lines.size(); ++l) {
        if (l > 0)
            parse += "\\n";
        for (size_t w = 0; w < lines[l].size(); ++w) {
            if (w > 0)
                parse += ' ';
            const std::string& word = lines[l][w];
            size_t at = 0;
            for (; next != numbers.end() && next->line == l && next->word == w; ++next) {
                parse.append(word, at, next->begin - at);
                parse += next->stat != kStatNone ? kPlaceholders[next->stat - 1] : kStepOver;
                at = next->end;
            }
            parse.append(word, at, std::string::npos);
        }
    }
    return parse;
}

}  // namespace roll
