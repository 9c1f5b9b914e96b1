// Making a parse string from a stat line as the server shows it.
#pragma once

#include <string>
#include <string_view>

namespace roll {

// Each number that follows a stat's name becomes that stat's placeholder: Str or Strength gives %str,
// Int or Intelligence %int, Wis or Wisdom %wis, Dex or Dexterity %dex, Con or Constitution %con, and
// one more name (Cha, Charisma, Lck, Luck or whatever name is left) %oth. Names are found in any case,
// with or without a colon, in the same word as the number or in the word before it. Every other word is
// kept as it stands; escape sequences are dropped; words are joined by one space. Empty when the line
// has no stat numbers.
std::string BuildParseString(std::string_view line);

// How many stat names followed by a number the line holds (with escape sequences taken out).
int CountStatNumbers(std::string_view line);

}  // namespace roll
