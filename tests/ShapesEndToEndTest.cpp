// The real window against the demo server in each of its one-line shapes for a long game: every answer
// judged right from the server's roll log and transcript.
#include <cstdlib>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/CheckedGame.h"
#include "tests/support/Window.h"

namespace {

struct ShapeRow {
    const char* name;
    testsupport::GameShape shape;
};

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
    const testsupport::GameOutcome o =
        testsupport::PlayCheckedGame(GetParam().shape, GetParam().name, folder, rolls, 20261217);
    testsupport::ForgetRecords();
    EXPECT_EQ(o.rolls, static_cast<size_t>(rolls));
    EXPECT_EQ(o.answers, o.rolls);
    EXPECT_GT(o.expected, 0u) << "some rolls qualify and are stopped on";
    for (const std::string& fault : o.faults)
        ADD_FAILURE() << fault;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeGameTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });
