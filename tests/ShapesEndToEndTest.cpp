// The real window against the demo server in each of its shapes for a long game: every answer judged
// right from the server's roll log and transcript.
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "roll/Matcher.h"
#include "tests/support/CheckedGame.h"
#include "tests/support/Window.h"

namespace {

struct ShapeRow {
    const char* name;
    testsupport::GameShape shape;
    // The entry is the one Use as parse string makes from a roll of the ten-stat format: it reads
    // Strength, Constitution and Quickness (values 0, 1 and 2 of the roll log) as Str, Con and Other.
    bool tenStatTemplate = false;
};

// A roll of the ten-stat format: values 20 to 100, so that with three stats checked at 87 or more a
// roll in about 190 qualifies.
testsupport::GameShape TenStatShape(std::vector<std::string> serverOptions) {
    testsupport::GameShape shape;
    shape.serverOptions = std::move(serverOptions);
    shape.entry.clear();
    shape.valueIndex = {0, -1, -1, -1, 1, 2};
    shape.minimum = 87;
    return shape;
}

void PrintTo(const ShapeRow& row, std::ostream* out) {
    *out << row.name;
}

const ShapeRow kShapes[] = {
    {"zero_padded_with_the_question_on_the_line",
     {{"--format", "padded"}, "Str %str Int %int Wis %wis Dex %dex Con %con", {0, 1, 2, 3, 4, -1}}},
    {"answers_in_words",
     {{"--answers", "reroll,accept"},
      "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth\treroll\taccept",
      {0, 1, 2, 3, 4, 5},
      "reroll"}},
    {"ten_stats_over_five_lines", TenStatShape({"--format", "ten"}), true},
    {"ten_stats_in_256_colours", TenStatShape({"--format", "ten", "--colour", "256"}), true},
    {"ten_stats_in_colour_over_telnet", TenStatShape({"--format", "ten", "--colour", "256", "--telnet"}),
     true},
};

// QUENLITH_SHAPE_ROLLS sets the length of each game.
long long Rolls() {
    const char* rolls = std::getenv("QUENLITH_SHAPE_ROLLS");
    return rolls && std::atoll(rolls) > 0 ? std::atoll(rolls) : 10000;
}

class ShapeGameTest : public ::testing::TestWithParam<ShapeRow> {};

}  // namespace

TEST_P(ShapeGameTest, EveryAnswerIsRight) {
    const testsupport::TempFolder folder("quenlith-shape-");
    ASSERT_TRUE(folder.Made());
    const testsupport::InFolder in(folder);
    testsupport::AnswerEveryEffect();
    const long long rolls = Rolls();
    testsupport::GameShape shape = GetParam().shape;
    if (GetParam().tenStatTemplate) {
        const bool colour = std::find(shape.serverOptions.begin(), shape.serverOptions.end(), "--colour") !=
                            shape.serverOptions.end();
        shape.entry = testsupport::TenStatTemplate(colour, 7);
        ASSERT_EQ(roll::StatsInParse(shape.entry),
                  roll::StatBit(1) | roll::StatBit(5) | roll::StatBit(roll::kStatCount))
            << shape.entry;
    }
    const testsupport::GameOutcome o =
        testsupport::PlayCheckedGame(shape, GetParam().name, folder, rolls, 20261217);
    testsupport::ForgetRecords();
    EXPECT_EQ(o.rolls, static_cast<size_t>(rolls));
    EXPECT_EQ(o.answers, o.rolls);
    EXPECT_GT(o.expected, 0u) << "some rolls qualify and are stopped on";
    for (const std::string& fault : o.faults)
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeGameTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });
