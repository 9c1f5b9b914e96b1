// Numbers read as atoi reads them, with its undefined cases given a result.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "text/Decimal.h"

namespace {

// One row of the table: the case's name, the text handed to ReadDecimalInt, which may be null, and
// the int it must return.
struct DecimalCase {
    const char* name;
    const char* text;
    int value;
};

// gtest calls this PrintTo when it prints a parameter, so a failing row is shown by its name
// instead of as the struct's raw bytes.
void PrintTo(const DecimalCase& c, std::ostream* out) {
    *out << c.name;
}

// The last five rows pin the overflow cases atoi leaves undefined: anything above INT_MAX, even by
// one as in 2147483648, reads as INT_MAX, and anything below INT_MIN reads as INT_MIN.
const DecimalCase kDecimals[] = {
    {"digits", "42", 42},
    {"leading_blanks_of_every_kind", " \t\n\v\f\r7", 7},
    {"a_sign", "+12", 12},
    {"a_minus_sign", "-12", -12},
    {"stops_at_the_first_non_digit", "18(", 18},
    {"leading_zeros", "007", 7},
    {"no_digits", "abc", 0},
    {"a_sign_alone", "-", 0},
    {"a_blank_after_the_sign_ends_it", "- 5", 0},
    {"empty", "", 0},
    {"no_text", nullptr, 0},
    {"largest_int", "2147483647", INT_MAX},
    {"above_int_saturates", "2147483648", INT_MAX},
    {"far_above_saturates", "99999999999999999999999", INT_MAX},
    {"smallest_int", "-2147483648", INT_MIN},
    {"below_int_saturates", "-2147483649", INT_MIN},
};

class DecimalTest : public ::testing::TestWithParam<DecimalCase> {};

}  // namespace

TEST_P(DecimalTest, ReadsAsAtoi) {
    EXPECT_EQ(text::ReadDecimalInt(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Text, DecimalTest, ::testing::ValuesIn(kDecimals),
                         [](const auto& info) { return std::string(info.param.name); });
