// The roll engine's matcher on its own: one template word against one line word.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>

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
    {"three_digit_value_breaks_the_suffix", "Str(%str)", "Str(100)", false, 0, 0},
    {"zero_never_matches", "Str:%str", "Str:0", false, 0, 0},
    {"leading_zero_leaves_a_suffix", "Str:%str", "Str:07", false, 0, 0},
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
