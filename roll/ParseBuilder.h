// Making a parse string from a stat line as the server shows it.
#pragma once

#include <string>
#include <string_view>

namespace roll {

// Makes a parse string from the text of one line or of several (ended by CR or LF). Each number that
// follows a stat's name becomes that stat's placeholder: Str or Strength gives %str, Int or Intelligence
// %int, Wis or Wisdom %wis, Dex or Dexterity %dex, Con or Constitution %con, and one more name (Cha,
// Charisma, Lck, Luck or whatever name is left) %oth; each stat is placed once. Names are found in any
// case, with or without a colon, in the same word as the number or in the word before it; a short form
// in parentheses after a name ("Strength (ST):") goes with that name, and stands for a stat itself only
// when it is one of the names ("Might (STR):"). Every other number becomes %num, which steps over it.
// Every other word is kept as it stands; escape sequences are dropped; words are joined by one space,
// and lines, blank ones left out, by the two characters "\n". Empty when the text has no stat numbers.
std::string BuildParseString(std::string_view line);

// How many stat names followed by a number the line holds (with escape sequences taken out).
int CountStatNumbers(std::string_view line);

}  // namespace roll
