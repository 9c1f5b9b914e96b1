// The roll engine's matcher on its own: one template word against one line word, whole lines, and rolls
// over several lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "roll/Matcher.h"

using namespace roll;

namespace {

// A template word, a line word and the expected outcome. The value and stat are compared only when
// matches is true, so the zeros on failing rows are never checked.
struct TokenCase {
    const char* name;
    const char* templ;
    const char* line;
    bool matches;
    int value;
    int stat;
};

// Lets gtest print a failing case by its name rather than by its raw bytes.
void PrintTo(const TokenCase& c, std::ostream* out) {
    *out << c.name;
}

// One to three digits match, leading zeros included ("Str:07" gives 7, "008" gives 8). "0", "00",
// ten or eleven digits and "-5" do not match. Words equal apart from case match as text and
// capture nothing, even when they hold a placeholder. After the placeholder's name, the rest of
// the template word must follow the number, with case folded ("%stry" against "12Y"), and a second
// '%' there is only text.
const TokenCase kTokens[] = {
    {"equal_words_other_case", "Str:", "sTR:", true, 0, kStatNone},
    {"equal_words_win_even_with_a_placeholder", "%str", "%STR", true, 0, kStatNone},
    {"prefix_and_suffix_folded_for_case", "Str(%str)", "str(17)", true, 17, kStatStr},
    {"one_digit_value", "Str(%str)", "Str(7)", true, 7, kStatStr},
    {"three_digit_value", "Str(%str)", "Str(100)", true, 100, kStatStr},
    {"three_digits_glued_to_a_parenthesis", "(ST):%str(", "(ST):100(", true, 100, kStatStr},
    {"zero_never_matches", "Str:%str", "Str:0", false, 0, 0},
    {"leading_zero", "Str:%str", "Str:07", true, 7, kStatStr},
    {"zero_padded_to_three", "%dex", "008", true, 8, kStatDex},
    {"zeros_alone_are_zero", "%dex", "00", false, 0, 0},
    {"the_two_character_reading_still_matches", "%str0", "100", true, 100, kStatStr},
    {"past_nine_digits", "%str", "1000000000", false, 0, 0},
    {"step_over_placeholder", "%num)", "95)", true, 95, kStatNone},
    {"no_placeholder_different_words", "Str:", "Str:13", false, 0, 0},
    {"line_shorter_than_the_prefix", "Strength:%str", "Str", false, 0, 0},
    {"unknown_placeholder_captures_nothing", "%XYZ", "55", true, 55, kStatNone},
    {"upper_case_placeholder", "%STR", "18", true, 18, kStatStr},
    {"int", "%int", "9", true, 9, kStatInt},
    {"wis", "%Wis", "10", true, 10, kStatWis},
    {"dex", "%dex", "11", true, 11, kStatDex},
    {"con", "%con", "12", true, 12, kStatCon},
    {"other", "%oth", "13", true, 13, kStatOther},
    {"short_placeholder_at_the_words_end", "%s", "12", true, 12, kStatNone},
    {"suffix_after_the_placeholder", "Str:%stry", "Str:12Y", true, 12, kStatStr},
    {"a_later_percent_is_plain_text", "%str%int", "1213", false, 0, 0},
    {"negative_counts_one_character", "%str", "-5", false, 0, 0},
    {"negative_is_no_stat_even_with_the_digit_as_suffix", "%str5", "-5", false, 0, 0},
    {"non_digit_after_the_number", "x%str", "x9a", false, 0, 0},
    {"beyond_int_range_reads_as_INT_MAX", "%str", "99999999999", false, 0, 0},
};

class MatchTokenTest : public ::testing::TestWithParam<TokenCase> {};

}  // namespace

TEST_P(MatchTokenTest, ComparesOneWordPair) {
    const TokenCase& c = GetParam();
    // Preset to -1, so a match that leaves either output unwritten fails the check.
    int value = -1, stat = -1;
    EXPECT_EQ(MatchToken(c.templ, c.line, value, stat), c.matches);
    if (c.matches) {
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(stat, c.stat);
    }
}

INSTANTIATE_TEST_SUITE_P(Words, MatchTokenTest, ::testing::ValuesIn(kTokens),
                         [](const auto& info) { return std::string(info.param.name); });

// The overlong number does not match, yet the value is still written, as INT_MAX, so the output
// holds a defined value after the failure.
TEST(MatchToken, OverlongNumberHasADefinedValue) {
    int value = 0, stat = 0;
    MatchToken("%str", "99999999999", value, stat);
    EXPECT_EQ(value, INT_MAX);
}

// Values are stored as each placeholder is reached. Str gets 17 before the line's "Wis:" fails
// against "Int:", so a false result can still change current.
TEST(MatchLine, CapturesAsItWalksEvenWhenALaterPairFails) {
    unsigned current[kStatCount] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(MatchLine("Str: 17 Wis: 9", "Str: %str Int: %int", current));
    EXPECT_EQ(current[0], 17u);
    EXPECT_EQ(current[1], 2u);
    // A trailing CR LF on the line does not stop the match.
    EXPECT_TRUE(MatchLine("Int: 9 Con: 4\r\n", "Int: %int Con: %con", current));
    EXPECT_EQ(current[1], 9u);
    EXPECT_EQ(current[4], 4u);
    EXPECT_FALSE(MatchLine("", "Str: %str", current)) << "an empty line is no stat line";
    EXPECT_FALSE(MatchLine("Str: 3", "", current)) << "an empty parse string never matches";
}

namespace {

// Whole lines, including the second walk in which the blanks that pad a number do not count.
struct LineCase {
    const char* name;
    const char* parse;
    std::string line;
    bool matches;
    unsigned values[kStatCount];  // afterwards; 99 stands for "untouched"
    // Bit set of the stats read, built with StatBit. It is compared, like wordsLeft, only when the
    // line matches.
    unsigned captured;
    const char* wordsLeft = "";  // the parse string's closing words the line did not reach
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

// Expected mask for lines that read only Strength and Constitution.
constexpr unsigned kStrCon = StatBit(kStatStr) | StatBit(kStatCon);
// Two stats with a potential each, values printed three wide, as one server shows them.
constexpr const char* kPaddedParse = "Strength (ST): %str( %num) Constitution (CO): %con( %num)";
// The same words as kPaddedParse without the blank after each colon and each opening parenthesis,
// as a template copied from a line with three-digit values would read.
constexpr const char* kGluedParse = "Strength (ST):%str(%num) Constitution (CO):%con(%num)";

// Both template shapes read both value widths: the padded "(ST): %str(" still reads "(ST):100(",
// and the glued one reads "(ST): 32( 95)". Runs of blanks in the line, as in "Constitution
// (CO)", match a single blank. In these cases wordsLeft is filled only when every unreached word
// lies past the last placeholder, %num included. So "Keep? (Y/N)" is reported, while an unreached
// "Int: %int" or "%num done" leaves it empty.
const LineCase kLines[] = {
    {"padded_template_narrow_values",
     kPaddedParse,
     "  Strength (ST): 32( 95)   Constitution   (CO): 22( 92)",
     true,
     {32, 99, 99, 99, 22, 99},
     kStrCon},
    {"padded_template_wide_values_glue_words",
     kPaddedParse,
     "  Strength (ST):100(100)   Constitution   (CO): 22(100)",
     true,
     {100, 99, 99, 99, 22, 99},
     kStrCon},
    {"glued_template_narrow_values",
     kGluedParse,
     "Strength (ST): 32( 95)   Constitution   (CO): 22( 92)",
     true,
     {32, 99, 99, 99, 22, 99},
     kStrCon},
    {"glued_template_wide_values",
     kGluedParse,
     "Strength (ST):100(100)   Constitution   (CO):100( 92)",
     true,
     {100, 99, 99, 99, 100, 99},
     kStrCon},
    {"glued_template_colour_between_number_and_parenthesis",
     kGluedParse,
     "\x1b[7zStrength (ST):\x1b[1m 32\x1b[0m( 95)   Constitution   (CO): 22( 92)",
     true,
     {32, 99, 99, 99, 22, 99},
     kStrCon},
    {"glued_template_other_words_differ",
     kGluedParse,
     "Strength (ST):100(100)   Agility (AG): 21( 50)",
     false,
     {99, 99, 99, 99, 99, 99},
     0},
    {"zero_padded_question_on_the_line",
     "Str %str Int %int Wis %wis Dex %dex Con %con Keep? (Y/N)",
     "Str 14 Int 15 Wis 11 Dex 08 Con 15   Keep? (Y/N) \n\r",
     true,
     {14, 15, 11, 8, 15, 99},
     0x1Fu},
    {"blank_before_a_number_in_the_line_only",
     "Str:%str Int:%int",
     "Str: 13 Int: 9",
     true,
     {13, 9, 99, 99, 99, 99},
     StatBit(kStatStr) | StatBit(kStatInt)},
    {"numbers_side_by_side_stay_two",
     "Stats: %str %int",
     "Stats:14 15",
     true,
     {14, 15, 99, 99, 99, 99},
     StatBit(kStatStr) | StatBit(kStatInt)},
    {"a_literal_number_before_a_placeholder",
     "Level 5 Str: %str",
     "Level 5 Str:13",
     true,
     {13, 99, 99, 99, 99, 99},
     StatBit(kStatStr)},
    {"a_zero_byte_does_not_end_the_line",
     "Str: %str Int: %int",
     std::string("Str: 13\0 Int: 9\r\n", 18),
     true,
     {13, 9, 99, 99, 99, 99},
     StatBit(kStatStr) | StatBit(kStatInt)},
    {"a_zero_byte_inside_a_number",
     "Str: %str",
     std::string("Str: 1\08", 9),
     true,
     {18, 99, 99, 99, 99, 99},
     StatBit(kStatStr)},
    {"line_ends_before_a_placeholder",
     "Str: %str Int: %int",
     "Str: 13 ",
     true,
     {13, 99, 99, 99, 99, 99},
     StatBit(kStatStr)},
    {"line_ends_before_the_question",
     "Str %str Int %int Wis %wis Dex %dex Con %con Keep? (Y/N)",
     "Str 14 Int 15 Wis 11 Dex 08 Con 15\n\r",
     true,
     {14, 15, 11, 8, 15, 99},
     0x1Fu,
     "Keep? (Y/N)"},
    {"line_ends_before_the_question_unpadded",
     "Strength (ST):%str(%num) Are you happy?",
     "Strength (ST):100(100)",
     true,
     {100, 99, 99, 99, 99, 99},
     StatBit(kStatStr),
     "Are you happy?"},
    {"words_left_before_a_step_over",
     "Str: %str Level %num done",
     "Str: 13 Level",
     true,
     {13, 99, 99, 99, 99, 99},
     StatBit(kStatStr)},
};

class MatchLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(MatchLineTest, ReadsTheValuesAtThePlaceholders) {
    const LineCase& c = GetParam();
    // 99 marks a stat as untouched. captured and wordsLeft start with values that the call must
    // overwrite on a match.
    unsigned current[kStatCount] = {99, 99, 99, 99, 99, 99};
    unsigned captured = 1234;
    std::string wordsLeft = "stale";
    // c.line is a std::string, so the zero bytes in the NUL cases reach MatchLine. "Str: 1\08" is
    // a zero byte followed by '8', because 8 is not an octal digit, and it reads as 18.
    ASSERT_EQ(MatchLine(c.line, c.parse, current, &captured, &wordsLeft), c.matches);
    for (int i = 0; i < kStatCount; ++i)
        EXPECT_EQ(current[i], c.values[i]) << "stat " << i + 1;
    if (c.matches) {
        EXPECT_EQ(captured, c.captured);
        EXPECT_EQ(wordsLeft, c.wordsLeft);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, MatchLineTest, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

// Placeholder names are read regardless of case ("%OTH"), and %num adds no bit.
TEST(StatsInParse, NamesTheStatsWithAPlaceholder) {
    EXPECT_EQ(StatsInParse(kGluedParse), kStrCon);
    EXPECT_EQ(StatsInParse("Str: %str Gold: %num Cha:%OTH"), StatBit(kStatStr) | StatBit(kStatOther));
    EXPECT_EQ(StatsInParse("Keep? (y/n)"), 0u);
}

// The first part of a line, whose rest has not come yet: could it still become a stat line?
struct PartCase {
    const char* name;
    const char* part;
    bool may;
};

void PrintTo(const PartCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr const char* kParse = "Str: %str Int: %int Cha(%oth)";

// A word cut anywhere, even inside a number or a placeholder word, may still continue. "Cha(12)"
// may yet grow, but "Cha(12) " with a blank after it is complete. An extra word or a different
// word rules the line out. Leading blanks and colour codes are passed over.
const PartCase kParts[] = {
    {"cut_in_the_first_word", "St", true},
    {"cut_after_a_word", "Str: ", true},
    {"cut_in_a_number", "Str: 1", true},
    {"cut_in_a_later_word", "Str: 18 In", true},
    {"cut_inside_a_placeholder_word", "Str: 18 Int: 9 Cha(1", true},
    {"cut_before_the_placeholder_suffix", "Str: 18 Int: 9 Cha(12", true},
    {"every_word_there_but_perhaps_cut", "Str: 18 Int: 9 Cha(12)", true},
    {"only_blanks_so_far", "  ", true},
    {"colour_code_before_the_words", "\x1b[1mStr: 1", true},
    {"every_word_there_and_ended", "Str: 18 Int: 9 Cha(12) ", false},
    {"past_the_last_word", "Str: 18 Int: 9 Cha(12) and", false},
    {"first_word_differs", "Welcome", false},
    {"prompt", "Keep these stats? (y/n) ", false},
    {"a_later_word_differs", "Str: 18 Wis", false},
    {"text_where_a_number_goes", "Str: x", false},
    {"wrong_text_after_a_number", "Str: 18 Int: 9 Cha(12]", false},
};

class MayBecomeStatLineTest : public ::testing::TestWithParam<PartCase> {};

TEST_P(MayBecomeStatLineTest, ToldFromTheWordsSoFar) {
    EXPECT_EQ(MayBecomeStatLine(GetParam().part, kParse), GetParam().may);
}

INSTANTIATE_TEST_SUITE_P(Parts, MayBecomeStatLineTest, ::testing::ValuesIn(kParts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MayBecomeStatLineTest, NoParseStringNoStatLine) {
    EXPECT_FALSE(MayBecomeStatLine("Str: 1", ""));
}

}  // namespace

namespace {

// A roll over five lines, ten stats with a potential each, values printed three wide, as one server
// shows them; then a legend and the question.
const std::vector<std::string> kRollLines = {
    "            Strength (ST): 32( 95)   Constitution   (CO): 22( 92)\r\n",
    "            Quickness(QU): 20( 30)   Agility        (AG): 21( 50)\r\n",
    "      Self Discipline(SD):100(100)   Empathy        (EM): 45( 67)\r\n",
    "           Reasoning (RE): 77( 88)   Memory         (ME): 61( 61)\r\n",
    "           Intuition (IN): 54( 90)   Presence       (PR): 33( 41)\r\n",
};
// The same roll in colour: a private mode code first, the value in a colour of its own.
const std::vector<std::string> kColourRollLines = {
    "\x1b[7z            Strength (ST):\x1b[1;32m 32\x1b[0m( 95)   Constitution   (CO):\x1b[1;32m 22\x1b[0m( "
    "92)\r\n",
    "\x1b[7z            Quickness(QU):\x1b[1;32m 20\x1b[0m( 30)   Agility        (AG):\x1b[1;32m 21\x1b[0m( "
    "50)\r\n",
    "\x1b[7z      Self Discipline(SD):\x1b[1;32m100\x1b[0m(100)   Empathy        (EM):\x1b[1;32m 45\x1b[0m( "
    "67)\r\n",
    "\x1b[7z           Reasoning (RE):\x1b[1;32m 77\x1b[0m( 88)   Memory         (ME):\x1b[1;32m 61\x1b[0m( "
    "61)\r\n",
    "\x1b[7z           Intuition (IN):\x1b[1;32m 54\x1b[0m( 90)   Presence       (PR):\x1b[1;32m 33\x1b[0m( "
    "41)\r\n",
};
// The legend and the question match no template line, so they are shown after the roll.
const std::string kLegend = "                       (Value(Potential))\r\n";
const std::string kQuestion = "Are you happy with these attributes?\r\n";

// A parse string for it, with Reasoning read as Int, Intuition as Wis and Presence as Dex.
constexpr const char* kFiveLineParse =
    "Strength (ST): %str( %num) Constitution (CO): %con( %num)\\n"
    "Quickness(QU): %oth( %num) Agility (AG): %num( %num)\\n"
    "Self Discipline(SD):%num(%num) Empathy (EM): %num( %num)\\n"
    "Reasoning (RE): %int( %num) Memory (ME): %num( %num)\\n"
    "Intuition (IN): %wis( %num) Presence (PR): %dex( %num)";
// Read through kFiveLineParse, the roll gives Str 32, Int 77 (Reasoning), Wis 54 (Intuition), Dex
// 33 (Presence), Con 22 and Other 20 (Quickness), in the order of current[]. Hence {32, 77, 54,
// 33, 22, 20} in the cases below.
constexpr unsigned kAllSix = 0x3Fu;

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines)
        all += line;
    return all;
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What the window does with the text as it arrives, played over RollLines: each whole line is offered;
// a line that breaks a roll shows the lines held before it and may then begin a roll; the first part of
// a line is kept while it may continue the roll. At the end the hold runs out.
struct Played {
    // Number of times Offer reported a complete roll.
    int rolls = 0;
    unsigned values[kStatCount] = {};
    // values and captured hold only the last complete roll.
    unsigned captured = 0;
    // Each line left outside a judged roll, in log order. Lines of a completed roll are cleared
    // from held and never land here.
    std::vector<std::string> shown;
};

Played Play(const std::vector<std::string>& arrivals, std::string_view parse) {
    Played played;
    RollLines roll;
    std::vector<std::string> held;
    // Shows the lines held for an unfinished roll and starts the roll over, keeping those lines
    // ahead of the line that broke the roll.
    const auto release = [&] {
        played.shown.insert(played.shown.end(), held.begin(), held.end());
        held.clear();
        roll.Reset();
    };
    const auto offer = [&](const std::string& line) {
        RollLines::Fit fit = roll.Offer(line, parse);
        // A line that does not fit a roll under way is offered again to a fresh roll once the held
        // lines are shown, so it may begin the next roll. In a_broken_roll_then_a_whole_one, the
        // second Strength line releases the first two lines and then starts the roll that
        // completes.
        if (fit == RollLines::Fit::kNone && roll.Matched() > 0) {
            release();
            fit = roll.Offer(line, parse);
        }
        if (fit == RollLines::Fit::kNone) {
            played.shown.push_back(line);
        } else if (fit == RollLines::Fit::kPart) {
            held.push_back(line);
        } else {
            // The values are copied before Reset clears them. The held lines belong to the roll
            // and are dropped, not shown.
            ++played.rolls;
            std::copy(roll.Values(), roll.Values() + kStatCount, played.values);
            played.captured = roll.Captured();
            held.clear();
            roll.Reset();
        }
    };
    std::string part;
    for (const std::string& arrival : arrivals) {
        // A part kept from the last arrival is joined to this one, which is how a line split
        // across packets, as in cut_mid_line, is read whole.
        std::string text = part + arrival;
        part.clear();
        while (!text.empty()) {
            size_t end = text.find_first_of("\r\n");
            if (end == std::string::npos) {
                // With no line end yet, the text is kept while it may still fit the roll;
                // otherwise it is offered as a line of its own.
                if (roll.MayContinue(text, parse))
                    part = text;
                else
                    offer(text);
                break;
            }
            // CR LF and LF CR are one line end.
            if (end + 1 < text.size() && (text[end + 1] == '\r' || text[end + 1] == '\n') &&
                text[end + 1] != text[end])
                ++end;
            // Each line is offered with its line end. "\r\r" stays two lines, because a joined
            // pair must be two different characters.
            offer(text.substr(0, end + 1));
            text.erase(0, end + 1);
        }
    }
    // The roll is not waited for at the end. Held lines are shown first, then any kept part goes
    // to the fresh roll, as in the_rest_never_comes.
    release();
    if (!part.empty())
        offer(part);
    return played;
}

struct RollCase {
    const char* name;
    // Packets as they arrive; one may hold several lines or end mid-line.
    std::vector<std::string> arrivals;
    int rolls;
    unsigned values[kStatCount];  // of the last roll judged
    unsigned captured;
    std::vector<std::string> shown;  // what goes to the log, in order
};

void PrintTo(const RollCase& c, std::ostream* out) {
    *out << c.name;
}

// Text after the roll that is no part of it, so it is expected among the shown lines.
const std::vector<std::string> kAfter = {kLegend, kQuestion};
const std::string kBell = "You hear a bell in the distance.\r\n";

std::vector<std::string> CutThirdLine() {
    std::vector<std::string> lines = kRollLines;
    const std::string third = lines[2];
    lines[2] = third.substr(0, 28);  // "...(SD):10"
    // The rest, starting "0(100)", arrives as the next packet, and Play joins it to the kept part.
    lines.insert(lines.begin() + 3, third.substr(28));
    return lines;
}

// Turns each CR LF ending into LF CR, taking the last two characters of every line as its line
// end.
std::vector<std::string> WithLfCr(std::vector<std::string> lines) {
    for (std::string& line : lines)
        line.replace(line.size() - 2, 2, "\n\r");
    return lines;
}

// A single blank line inside the roll is held with it, but twenty in a row end the roll and
// everything is shown. An unrelated line shows the lines before it, and the lines after it are
// shown too, since none of them is a first line. In the_last_line_ends_before_its_values the roll
// still completes, with Wis and Dex left out of the mask, so their zeros go unchecked.
const RollCase kRolls[] = {
    {"lines_one_by_one", Concat(kRollLines, kAfter), 1, {32, 77, 54, 33, 22, 20}, kAllSix, kAfter},
    {"in_one_packet",
     {Joined(kRollLines) + kLegend + kQuestion},
     1,
     {32, 77, 54, 33, 22, 20},
     kAllSix,
     kAfter},
    {"cut_mid_line", CutThirdLine(), 1, {32, 77, 54, 33, 22, 20}, kAllSix, {}},
    {"cut_in_the_first_line",
     {kRollLines[0].substr(0, 20),
      kRollLines[0].substr(20) + Joined({kRollLines.begin() + 1, kRollLines.end()})},
     1,
     {32, 77, 54, 33, 22, 20},
     kAllSix,
     {}},
    {"colour_codes_and_private_mode_codes", kColourRollLines, 1, {32, 77, 54, 33, 22, 20}, kAllSix, {}},
    {"lines_ending_lf_cr", WithLfCr(kRollLines), 1, {32, 77, 54, 33, 22, 20}, kAllSix, {}},
    {"a_blank_line_amid_the_roll_is_held_with_it",
     {kRollLines[0], kRollLines[1], "\r\n", kRollLines[2], kRollLines[3], kRollLines[4]},
     1,
     {32, 77, 54, 33, 22, 20},
     kAllSix,
     {}},
    {"a_stream_of_blank_lines_is_no_roll",
     Concat(Concat({kRollLines[0]}, std::vector<std::string>(20, "\r\n")),
            {kRollLines.begin() + 1, kRollLines.end()}),
     0,
     {},
     0,
     Concat(Concat({kRollLines[0]}, std::vector<std::string>(20, "\r\n")),
            {kRollLines.begin() + 1, kRollLines.end()})},
    {"an_unrelated_line_in_the_middle",
     {kRollLines[0], kRollLines[1], kBell, kRollLines[2], kRollLines[3], kRollLines[4]},
     0,
     {},
     0,
     {kRollLines[0], kRollLines[1], kBell, kRollLines[2], kRollLines[3], kRollLines[4]}},
    {"the_rest_never_comes",
     {kRollLines[0], kRollLines[1], kRollLines[2]},
     0,
     {},
     0,
     {kRollLines[0], kRollLines[1], kRollLines[2]}},
    {"a_broken_roll_then_a_whole_one",
     Concat({kRollLines[0], kRollLines[1]}, kRollLines),
     1,
     {32, 77, 54, 33, 22, 20},
     kAllSix,
     {kRollLines[0], kRollLines[1]}},
    {"the_last_line_ends_before_its_values",
     {kRollLines[0], kRollLines[1], kRollLines[2], kRollLines[3], "           Intuition (IN):\r\n"},
     1,
     {32, 77, 0, 0, 22, 20},
     StatBit(kStatStr) | StatBit(kStatInt) | StatBit(kStatCon) | StatBit(kStatOther),
     {}},
    {"a_one_line_parse_string_reads_the_first_line_alone", {kRollLines[1]}, 0, {}, 0, {kRollLines[1]}},
};

class RollLinesTest : public ::testing::TestWithParam<RollCase> {};

TEST_P(RollLinesTest, JudgesTheRollOnceWhenItsLastLineComes) {
    const RollCase& c = GetParam();
    const Played played = Play(c.arrivals, kFiveLineParse);
    EXPECT_EQ(played.rolls, c.rolls);
    EXPECT_EQ(played.shown, c.shown);
    if (c.rolls > 0) {
        for (int i = 0; i < kStatCount; ++i) {
            // StatBit takes stat numbers from 1, so index i is stat i + 1, and only the stats in
            // the expected mask are compared.
            if (c.captured & StatBit(i + 1)) {
                EXPECT_EQ(played.values[i], c.values[i]) << "stat " << i + 1;
            }
        }
        EXPECT_EQ(played.captured, c.captured);
    }
}

INSTANTIATE_TEST_SUITE_P(Rolls, RollLinesTest, ::testing::ValuesIn(kRolls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RollLinesTest, WideValuesGlueWordsEitherWay) {
    // Each line of a template made from narrow values ("(ST): 32(") and from wide ones ("(ST):100(").
    const std::string narrow = "Strength (ST): %str( %num) Constitution (CO): %con( %num)\\nX %int";
    const std::string glued = "Strength (ST):%str(%num) Constitution (CO):%con(%num)\\nX %int";
    for (const std::string& parse : {narrow, glued})
        for (const char* first : {"Strength (ST): 32( 95)   Constitution   (CO):100(100)\r\n",
                                  "Strength (ST):100( 95)   Constitution   (CO): 22(100)\r\n"}) {
            unsigned current[kStatCount] = {};
            // current[1] is Int. Its 9 shows that the second template line, "X %int", was read
            // too.
            EXPECT_TRUE(MatchLines(std::string(first) + "X 9\r\n", parse, current))
                << parse << " / " << first;
            EXPECT_EQ(current[1], 9u);
        }
}

// A parse string of one line means what it meant, through the matcher of several lines too.
class OneLineParseTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(OneLineParseTest, MatchesAsOnOneLine) {
    const LineCase& c = GetParam();
    // Each kLines case is replayed through MatchLines. This guard makes sure none of them spans
    // lines, so the two matchers must agree on result, mask and values.
    ASSERT_FALSE(SpansLines(c.parse));
    unsigned one[kStatCount] = {99, 99, 99, 99, 99, 99};
    unsigned lines[kStatCount] = {99, 99, 99, 99, 99, 99};
    unsigned oneCaptured = 0, linesCaptured = 0;
    const bool matched = MatchLine(c.line, c.parse, one, &oneCaptured);
    ASSERT_EQ(MatchLines(c.line, c.parse, lines, &linesCaptured), matched);
    if (matched) {
        EXPECT_EQ(linesCaptured, oneCaptured);
        for (int i = 0; i < kStatCount; ++i)
            EXPECT_EQ(lines[i], one[i]) << "stat " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, OneLineParseTest, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TemplateLines, SplitAtBackslashNAndLeaveBlankLinesOut) {
    // In C++ source "\\n" is a backslash and an n, the two characters that split a template. Empty
    // and whitespace-only lines, the trailing one included, are left out.
    EXPECT_EQ(TemplateLines("Str %str\\n  \\n\\nCon %con\\n"),
              (std::vector<std::string_view>{"Str %str", "Con %con"}));
    EXPECT_EQ(TemplateLines("Str: %str Int: %int"), (std::vector<std::string_view>{"Str: %str Int: %int"}));
    EXPECT_FALSE(SpansLines("C:\\games Str %str")) << "a backslash alone is text";
    // Each line counts on its own, however long the whole.
    const std::string longParse = "Str %str " + std::string(600, 'x') + "\\nCon %con";
    EXPECT_EQ(StatsInParse(longParse), StatBit(kStatStr) | StatBit(kStatCon));
}

TEST(MayContinueTest, APartIsHeldWhileItMayBeTheNextLineOrAFirstOne) {
    RollLines roll;
    EXPECT_TRUE(roll.MayContinue("   Strength (ST): 3", kFiveLineParse));
    EXPECT_FALSE(roll.MayContinue("   Quickness(QU): 2", kFiveLineParse)) << "not before the first line";
    // Offer returns kPart for a line that fits but leaves the roll unfinished. From then on, a cut
    // of the next template line may be held too.
    ASSERT_EQ(roll.Offer(kRollLines[0], kFiveLineParse), RollLines::Fit::kPart);
    EXPECT_TRUE(roll.MayContinue("   Quickness(QU): 2", kFiveLineParse));
    EXPECT_TRUE(roll.MayContinue("   Strength (ST): 3", kFiveLineParse)) << "a new roll may begin";
    EXPECT_FALSE(roll.MayContinue("You hear", kFiveLineParse));
    ASSERT_EQ(roll.Offer(kRollLines[1], kFiveLineParse), RollLines::Fit::kPart);
    // Template line three is glued ("(SD):%num("), yet both a cut wide value and a narrow one with
    // its padding blank are held.
    EXPECT_TRUE(roll.MayContinue("   Self Discipline(SD):10", kFiveLineParse));
    EXPECT_TRUE(roll.MayContinue("   Self Discipline(SD): 4", kFiveLineParse)) << "narrow, glued template";
}

}  // namespace
