// A roll over five lines, as one server prints it: ten stats, two to a line, each a value and a potential
// in parentheses, values printed three wide (a value of 100 glues its words), then the question.
#pragma once

#include <string>
#include <vector>

inline const std::vector<std::string> kFiveLineRoll = {
    "            Strength (ST): 32( 95)   Constitution   (CO): 22( 92)\r\n",
    "            Quickness(QU): 20( 30)   Agility        (AG): 21( 50)\r\n",
    "      Self Discipline(SD):100(100)   Empathy        (EM): 45( 67)\r\n",
    "           Reasoning (RE): 77( 88)   Memory         (ME): 61( 61)\r\n",
    "           Intuition (IN): 54( 90)   Presence       (PR): 33( 41)\r\n",
};
inline const std::string kFiveLineQuestion = "Are you happy with these attributes?\r\n";

// A parse string for it that reads Reasoning as Int, Intuition as Wis, Presence as Dex and Quickness
// as Other; the roll above reads 32, 77, 54, 33, 22, 20.
inline const char* const kFiveLineParse =
    "Strength (ST): %str( %num) Constitution (CO): %con( %num)\\n"
    "Quickness(QU): %oth( %num) Agility (AG): %num( %num)\\n"
    "Self Discipline(SD):%num(%num) Empathy (EM): %num( %num)\\n"
    "Reasoning (RE): %int( %num) Memory (ME): %num( %num)\\n"
    "Intuition (IN): %wis( %num) Presence (PR): %dex( %num)";

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line;
    return all;
}
