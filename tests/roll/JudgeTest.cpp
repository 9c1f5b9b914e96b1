// The roll engine's judgement on its own: counting, maxima, the total and whether a roll qualifies.
#include <gtest/gtest.h>

#include <ostream>

#include "roll/RollForm.h"

using namespace roll;

namespace {

// One judgement to check: six stat values, the seven check boxes, the wanted total, and what
// JudgeRoll should return and store as the running total.
struct JudgeCase {
    const char* name;
    unsigned current[kStatCount];
    // Check boxes Str, Int, Wis, Dex, Con, Other, Total.
    int use[7];
    // Compared with the sum of the checked stats only when the Total box (use[6]) is checked; with
    // it unchecked, 40 against 80 still qualifies.
    unsigned wantedTotal;
    bool qualifies;
    // Expected sum of the checked stats, with Other counted only when its box is checked; it is
    // stored even when Total is unchecked.
    unsigned total;
};

void PrintTo(const JudgeCase& c, std::ostream* out) {
    *out << c.name;
}

// In total_wraps_around, 4294967295 + 10 + 8 + 8 + 8 is 33 modulo 2^32, so the sum is unsigned and
// wraps. The last case would pass if 2147483648 were read as a negative int.
const JudgeCase kJudgements[] = {
    {"default_form_every_stat_16", {16, 16, 16, 16, 16, 3}, {1, 1, 1, 1, 1, 0, 1}, 80, true, 80},
    {"default_form_total_one_short", {16, 16, 16, 16, 15, 18}, {1, 1, 1, 1, 1, 0, 1}, 80, false, 79},
    {"checked_stat_below_its_minimum", {7, 18, 18, 18, 18, 18}, {1, 1, 1, 1, 1, 0, 1}, 80, false, 79},
    {"unchecked_stat_neither_counts_nor_is_tested",
     {3, 18, 18, 18, 18, 3},
     {0, 1, 1, 1, 1, 0, 1},
     70,
     true,
     72},
    {"total_unchecked_only_the_minimums", {8, 8, 8, 8, 8, 0}, {1, 1, 1, 1, 1, 0, 0}, 80, true, 40},
    {"no_box_checked_every_roll_qualifies", {1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 0}, 80, true, 0},
    {"total_wraps_around", {4294967295u, 10, 8, 8, 8, 0}, {1, 1, 1, 1, 1, 0, 0}, 80, true, 33},
    {"wanted_above_int_range_compares_unsigned",
     {16, 16, 16, 16, 16, 0},
     {1, 1, 1, 1, 1, 0, 1},
     2147483648u,
     false,
     80},
};

class JudgeRollTest : public ::testing::TestWithParam<JudgeCase> {};

}  // namespace

TEST_P(JudgeRollTest, JudgesAgainstTheWantedValues) {
    const JudgeCase& c = GetParam();
    RollForm form;
    std::copy(std::begin(c.current), std::end(c.current), form.m_nCurrent);
    // Maps use[] in order onto the form's flags: Other is the sixth box and Total the seventh.
    int* const flags[7] = {&form.m_bUseStr, &form.m_bUseInt,   &form.m_bUseWis,  &form.m_bUseDex,
                           &form.m_bUseCon, &form.m_bUseOther, &form.m_bUseTotal};
    for (int i = 0; i < 7; ++i)
        *flags[i] = c.use[i];
    form.m_nWantedTotal = c.wantedTotal;

    EXPECT_EQ(JudgeRoll(form), c.qualifies);
    EXPECT_EQ(form.m_nCurrentTotal, c.total);
    // A fresh form has judged no earlier roll, so the largest total so far is this roll's total.
    EXPECT_EQ(form.m_nMaxTotal, c.total);
    EXPECT_EQ(form.m_nTotalRolls, 1u);
    for (int i = 0; i < kStatCount; ++i)
        EXPECT_EQ(form.m_nMax[i], c.current[i]) << "every stat's maximum, checked or not";
}

// The name generator turns each case's name into its test name, so the names must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rolls, JudgeRollTest, ::testing::ValuesIn(kJudgements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JudgeRoll, MaximaOnlyGrow) {
    RollForm form;
    form.m_nCurrent[0] = 15;
    JudgeRoll(form);
    form.m_nCurrent[0] = 9;
    JudgeRoll(form);
    // The lower second roll leaves the first roll's 15 as the maximum, while the roll count still
    // rises.
    EXPECT_EQ(form.m_nMax[0], 15u);
    EXPECT_EQ(form.m_nTotalRolls, 2u);
}
