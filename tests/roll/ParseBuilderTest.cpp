// Making a parse string from a stat line, and the text the matcher sees once escape sequences are out.
#include <gtest/gtest.h>

#include "roll/Matcher.h"
#include "roll/ParseBuilder.h"
#include "text/PlainText.h"

using namespace roll;

namespace {

// One row of the build test: name becomes the test's suffix, line is raw server text that may
// carry escape sequences and CR/LF endings, and parse is the exact string BuildParseString must
// return, empty when no stat name stands by a number.
struct BuildCase {
    const char* name;
    std::string line;
    std::string parse;
};

// As these rows show, Str, Int, Wis, Dex and Con values get their own placeholder once each, %oth
// goes to Cha or Lck when one is present and otherwise to an unknown name, and every other number
// becomes %num. Runs of spaces fold to one, edges and blank lines are trimmed, and later lines are
// joined by a literal backslash-n.
const BuildCase kBuilds[] = {
    {"abbreviated_names_with_colons", "Str: 13 Int: 9 Wis: 12 Dex: 15 Con: 11 Cha: 10\r\n",
     "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth"},
    {"upper_case_double_spaces", "STR: 10  INT: 8  WIS: 10  DEX: 9  CON: 11  CHA: 14",
     "STR: %str INT: %int WIS: %wis DEX: %dex CON: %con CHA: %oth"},
    {"names_spelt_out", "Strength 17, Intelligence 9, Wisdom 12, Dexterity 8, Constitution 14, Charisma 5",
     "Strength %str, Intelligence %int, Wisdom %wis, Dexterity %dex, Constitution %con, Charisma %oth"},
    {"no_colon_name_and_number_in_one_word", "Str13 Int9 Wis12", "Str%str Int%int Wis%wis"},
    {"colon_inside_the_word", "str:18 int:3", "str:%str int:%int"},
    {"brackets_around_the_number", "Str(17) Dex(9)", "Str(%str) Dex(%dex)"},
    {"extra_words_kept", "You rolled: Str: 13 Int: 9 Keep these?",
     "You rolled: Str: %str Int: %int Keep these?"},
    {"luck_as_the_sixth", "Str 10 Int 11 Wis 12 Dex 13 Con 14 Lck 15",
     "Str %str Int %int Wis %wis Dex %dex Con %con Lck %oth"},
    {"an_unknown_name_is_the_sixth", "Str 10 Int 11 Wis 12 Dex 13 Con 14 Per 15",
     "Str %str Int %int Wis %wis Dex %dex Con %con Per %oth"},
    {"a_known_sixth_beats_an_unknown_one_before_it", "Level 1 Str 10 Cha 12", "Level %num Str %str Cha %oth"},
    {"other_numbers_are_stepped_over", "Str 10 Int 11 Wis 12 Cha 8 Str 9 (total 42) #3",
     "Str %str Int %int Wis %wis Cha %oth Str %num (total %num) #%num"},
    {"a_short_form_that_is_a_name", "Might (STR): 14 Wits (INT): 12 Mana (WIS): 9",
     "Might (STR): %str Wits (INT): %int Mana (WIS): %wis"},
    {"colour_codes_dropped", "\x1b[1;34mStr:\x1b[0m \x1b[32m13\x1b[0m Int: 9", "Str: %str Int: %int"},
    {"zero_padded_values", "Str 14 Int 15 Wis 11 Dex 08 Con 15   Keep? (Y/N) \n\r",
     "Str %str Int %int Wis %wis Dex %dex Con %con Keep? (Y/N)"},
    {"three_digit_values", "Str(100) Int(9) Wis(012)", "Str(%str) Int(%int) Wis(%wis)"},
    {"no_stats", "You are standing in a dark room.", ""},
    {"a_roll_over_five_lines_with_potentials",
     "            Strength (ST): 32( 95)   Constitution   (CO): 22( 92)\r\n"
     "            Quickness(QU): 20( 30)   Agility        (AG): 21( 50)\r\n"
     "      Self Discipline(SD):100(100)   Empathy        (EM): 45( 67)\r\n"
     "           Reasoning (RE): 77( 88)   Memory         (ME): 61( 61)\r\n"
     "           Intuition (IN): 54( 90)   Presence       (PR): 33( 41)\r\n",
     "Strength (ST): %str( %num) Constitution (CO): %con( %num)\\n"
     "Quickness(QU): %oth( %num) Agility (AG): %num( %num)\\n"
     "Self Discipline(SD):%num(%num) Empathy (EM): %num( %num)\\n"
     "Reasoning (RE): %num( %num) Memory (ME): %num( %num)\\n"
     "Intuition (IN): %num( %num) Presence (PR): %num( %num)"},
    {"colour_and_private_mode_codes_dropped_on_every_line",
     "\x1b[7z  Strength (ST):\x1b[1;32m100\x1b[0m(100)   Constitution   (CO):\x1b[1;32m 22\x1b[0m( 92)\r\n"
     "\x1b[7z  Quickness(QU):\x1b[1;32m 20\x1b[0m( 30)\r\n",
     "Strength (ST):%str(%num) Constitution (CO): %con( %num)\\nQuickness(QU): %oth( %num)"},
    {"blank_lines_and_the_question_line",
     "\r\nStr: 13 Int: 9\r\n\r\nWis: 12 Dex: 15 Con: 11\r\nKeep these? \r\n\r\n",
     "Str: %str Int: %int\\nWis: %wis Dex: %dex Con: %con\\nKeep these?"},
    {"lines_ending_lf_cr", "Str: 13 Int: 9\n\rWis: 12\n\r", "Str: %str Int: %int\\nWis: %wis"},
    {"numbers_without_names", "It is 12 o'clock, 3 exits.", ""},
};

// The name lambda at INSTANTIATE_TEST_SUITE_P turns each row's name into the test name, so names
// must be unique and use only letters, digits and underscores.
class BuildParseStringTest : public ::testing::TestWithParam<BuildCase> {};

}  // namespace

TEST_P(BuildParseStringTest, MakesPlaceholdersWhereTheStatsStand) {
    const BuildCase& c = GetParam();
    EXPECT_EQ(BuildParseString(c.line), c.parse);
    // An empty parse string means nothing was recognised, so there is no template to match back.
    if (!c.parse.empty()) {
        // Zero-filled so each match starts from no values.
        unsigned current[kStatCount] = {};
        // A template with joined lines must be matched against the raw multi-line text as a whole.
        if (SpansLines(c.parse)) {
            EXPECT_TRUE(MatchLines(c.line, c.parse, current)) << "the parse string matches those lines";
        } else {
            // The single-line path strips escape sequences first, which the colour-code row needs
            // because its placeholders sit between those codes.
            EXPECT_TRUE(MatchLine(text::PlainText(c.line).c_str(), c.parse.c_str(), current))
                << "the parse string made from a line matches that line";
        }
    }
}

// Every row runs through the same round trip: build, then match the source with the result.
INSTANTIATE_TEST_SUITE_P(Lines, BuildParseStringTest, ::testing::ValuesIn(kBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

// Words that a wide value glues together match the parse string made from either shape.
TEST(BuildParseString, NarrowAndWideValuesMatchEachOthersTemplate) {
    // Values below 100 leave a space after the colon and inside the bracket, as in "(ST): 32(
    // 95)".
    const std::string narrow =
        "  Strength (ST): 32( 95)   Constitution   (CO): 22( 92)\r\n  Quickness(QU): 20( 30)\r\n";
    // A three-digit value fills that space, so the label, the value and the bracket touch, as in
    // "(ST):100(100)".
    const std::string wide =
        "  Strength (ST):100(100)   Constitution   (CO):100( 92)\r\n  Quickness(QU):100( 30)\r\n";
    // Each shape builds a template that is then matched against both shapes, four runs in all.
    for (const std::string& from : {narrow, wide}) {
        const std::string parse = BuildParseString(from);
        for (const std::string& text : {narrow, wide}) {
            unsigned current[kStatCount] = {};
            // MatchLines sets one StatBit here for each placeholder it filled.
            unsigned captured = 0;
            ASSERT_TRUE(MatchLines(text, parse, current, &captured)) << parse << "\n" << text;
            // Quickness takes the %oth slot because no Cha or Lck is present, so three bits are
            // set and Constitution's bit is one of them.
            EXPECT_EQ(captured, StatBit(kStatStr) | StatBit(kStatCon) | StatBit(kStatOther));
            // Index 0 holds Str; the expected value follows the text being matched, not the shape
            // the template was built from.
            EXPECT_EQ(current[0], text == wide ? 100u : 32u);
            // Index 5 is the %oth slot, here Quickness: 20 in the narrow text and 100 in the wide
            // one.
            EXPECT_EQ(current[5], text == wide ? 100u : 20u);
        }
    }
}

// Only numbers that follow a stat name are counted, so a line full of bare numbers counts 0.
TEST(CountStatNumbers, CountsNamesWithNumbers) {
    EXPECT_EQ(CountStatNumbers("Str: 13 Int: 9 Wis: 12"), 3);
    EXPECT_EQ(CountStatNumbers("You have 3 exits and 12 gold."), 0);
    // Zero padding and three digits still count as one number each.
    EXPECT_EQ(CountStatNumbers("Str 100 Int 08 Wis 011"), 3) << "numbers of any width";
}

namespace {

// text is raw input, and plain is what PlainText must leave once the escape sequences are removed.
struct StripCase {
    const char* name;
    std::string text;
    std::string plain;
};

// Rows cover sequences cut short at the end, the title form ended either by BEL or by ESC
// backslash, a line end that closes a CSI and is itself kept, a 10000-digit parameter run, and
// high bytes that must pass through unchanged.
const StripCase kStrips[] = {
    {"sgr_colour", "\x1b[1;31mred\x1b[0m", "red"},
    {"cursor_move_and_erase", "a\x1b[2J\x1b[10;20Hb", "ab"},
    {"osc_title_ended_by_bel", "\x1b]0;Title\x07text", "text"},
    {"osc_title_ended_by_st", "\x1b]2;Title\x1b\\text", "text"},
    {"two_byte_escape",
     "a\x1b"
     "7b\x1b"
     "8c",
     "abc"},
    {"charset_designation", "\x1b(Bx", "x"},
    {"lone_esc_at_the_end", "abc\x1b", "abc"},
    {"cut_off_csi", "abc\x1b[1;3", "abc"},
    {"line_end_inside_a_csi_is_kept", "a\x1b[1\r\nb", "a\r\nb"},
    {"many_parameters", "x\x1b[" + std::string(10000, '1') + "my", "xy"},
    {"plain_text_unchanged", "Str: 13 \xff\xe9", "Str: 13 \xff\xe9"},
};

class PlainTextTest : public ::testing::TestWithParam<StripCase> {};

}  // namespace

// The whole result is compared, so any leftover escape byte fails the test.
TEST_P(PlainTextTest, LeavesThePlainText) {
    EXPECT_EQ(text::PlainText(GetParam().text), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Texts, PlainTextTest, ::testing::ValuesIn(kStrips),
                         [](const auto& info) { return std::string(info.param.name); });
