// The roll engine's matcher on its own: one template word against one line word.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "roll/Matcher.h"

using namespace roll;

namespace {

struct TokenCase {
    const char* name;
    const char* templ;
    const char* line;
    bool matches;
    int value;
    int stat;
};

void PrintTo(const TokenCase& c, std::ostream* out) {
    *out << c.name;
}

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
    int value = -1, stat = -1;
    EXPECT_EQ(MatchToken(c.templ, c.line, value, stat), c.matches);
    if (c.matches) {
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(stat, c.stat);
    }
}

INSTANTIATE_TEST_SUITE_P(Words, MatchTokenTest, ::testing::ValuesIn(kTokens),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MatchToken, OverlongNumberHasADefinedValue) {
    int value = 0, stat = 0;
    MatchToken("%str", "99999999999", value, stat);
    EXPECT_EQ(value, INT_MAX);
}

TEST(MatchLine, CapturesAsItWalksEvenWhenALaterPairFails) {
    unsigned current[kStatCount] = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(MatchLine("Str: 17 Wis: 9", "Str: %str Int: %int", current));
    EXPECT_EQ(current[0], 17u);
    EXPECT_EQ(current[1], 2u);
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
    unsigned captured;
};

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr unsigned kStrCon = StatBit(kStatStr) | StatBit(kStatCon);
// Two stats with a potential each, values printed three wide, as one server shows them.
constexpr const char* kPaddedParse = "Strength (ST): %str( %num) Constitution (CO): %con( %num)";
constexpr const char* kGluedParse = "Strength (ST):%str(%num) Constitution (CO):%con(%num)";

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
};

class MatchLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(MatchLineTest, ReadsTheValuesAtThePlaceholders) {
    const LineCase& c = GetParam();
    unsigned current[kStatCount] = {99, 99, 99, 99, 99, 99};
    unsigned captured = 1234;
    ASSERT_EQ(MatchLine(c.line, c.parse, current, &captured), c.matches);
    for (int i = 0; i < kStatCount; ++i)
        EXPECT_EQ(current[i], c.values[i]) << "stat " << i + 1;
    if (c.matches) {
        EXPECT_EQ(captured, c.captured);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, MatchLineTest, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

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
