// The roll in view: while rolling, the log holds the latest roll and the server's text after it in one
// block that the next roll replaces; text that does not come after every roll keeps its block. And the
// status when the server stops offering rolls.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/roll/SessionFixture.h"

using namespace sessiontest;

namespace {

const std::string kWelcome = "Welcome to the game.\r\n";
const std::string kPrompt = "Keep these stats? (y/n) ";
const std::string kWolf = "A wolf howls in the distance.\r\n";

// Pieces as the link reads them: a prompt with no line end comes apart from the roll after it.
using Pieces = std::vector<std::string>;

Pieces operator+(Pieces a, const Pieces& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Text(const Pieces& pieces) {
    std::string text;
    for (const std::string& piece : pieces)
        text += piece;
    return text;
}

Pieces Rolls(int n, const std::string& roll = kLow, const std::string& after = kPrompt) {
    Pieces pieces;
    for (int i = 0; i < n; ++i)
        pieces = pieces + Pieces{roll, after};
    return pieces;
}

Pieces CountedRolls(int from, int to) {
    Pieces pieces;
    for (int left = from; left >= to; --left)
        pieces =
            pieces + Pieces{kLow + "You have " + std::to_string(left) + " re-rolls remaining.\r\n", kPrompt};
    return pieces;
}

std::string Lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += "News line " + std::to_string(i) + ".\r\n";
    return text;
}

struct BlockCase {
    const char* name;
    Pieces pieces;  // "discard" answers a roll that waits with Discard Roll
    std::string shown;
};

void PrintTo(const BlockCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kKept = "Str: 9 Int: 9 Wis: 9 Dex: 9 Con: 9 Cha: 9\r\n";
const std::string kKeptRest = "You have no rerolls left: these stats are yours.\r\nCustomize (Y/N)? ";

const BlockCase kBlockCases[] = {
    {"one_roll_and_one_prompt_after_500_rolls", Pieces{kWelcome} + Rolls(500), kWelcome + kLow + kPrompt},
    {"the_second_roll_shows_beside_the_first_until_the_third", Pieces{kWelcome} + Rolls(2),
     kWelcome + Text(Rolls(2))},
    // The remark that the server counts comes with the third roll, and keeps its block.
    {"a_count_of_the_rolls_left_goes_with_its_roll", Pieces{kWelcome} + CountedRolls(40, 3),
     kWelcome + kLow + "You have 38 re-rolls remaining.\r\n" + kPrompt + kLow +
         "You have 3 re-rolls remaining.\r\n" + kPrompt},
    {"chatter_after_a_roll_stays_with_it",
     Pieces{kWelcome} + Rolls(3) + Pieces{kLow, kWolf, kPrompt} + Rolls(3),
     kWelcome + kLow + kWolf + kPrompt + kLow + kPrompt},
    {"more_lines_than_a_prompt_stay",
     Pieces{kWelcome} + Rolls(3) + Pieces{kLow + Lines(5), kPrompt} + Rolls(3),
     kWelcome + kLow + Lines(5) + kPrompt + kLow + kPrompt},
    {"a_qualifying_roll_stays", Pieces{kWelcome} + Rolls(3) + Pieces{kHigh, kPrompt, "discard"} + Rolls(3),
     kWelcome + kHigh + kPrompt + kLow + kPrompt},
    {"the_roll_the_server_kept_stays_in_view", Pieces{kWelcome} + Rolls(3) + Pieces{kKept, kKeptRest},
     kWelcome + kKept + kKeptRest},
    {"a_roll_across_a_cut_line_is_shown_once",
     Pieces{kWelcome} + Rolls(3) + Pieces{"Str: 3 Int: 3 ", "Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n", kPrompt},
     kWelcome + kLow + kPrompt},
};

class BlockTest : public SessionTest, public ::testing::WithParamInterface<BlockCase> {};

}  // namespace

TEST_P(BlockTest, ShowsTheLatestRollInPlace) {
    const BlockCase& c = GetParam();
    for (const std::string& piece : c.pieces) {
        if (piece == "discard")
            session.DiscardRoll();
        else
            Deliver(piece);
    }
    // The remarks (the server's count of the rolls left) are not this table's.
    std::string shown = owner.shown;
    for (const std::string& remark : owner.remarks)
        shown.erase(shown.find(remark), remark.size());
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockTest, ::testing::ValuesIn(kBlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The block is the server's alone: a remark, the player's typing or the connection's end keeps it.
TEST_F(SessionTest, ARollBlockIsKeptWhenAnythingElseComes) {
    const auto deliver = [this](const Pieces& pieces) {
        for (const std::string& piece : pieces)
            Deliver(piece);
    };
    deliver(Pieces{kWelcome} + Rolls(3));
    session.ForgetRecentLines();  // the player sent a line
    deliver(Rolls(3));
    EXPECT_EQ(owner.shown, kWelcome + kLow + kPrompt + kLow + kPrompt);

    session.ForgetHeldRoll();  // the connection ends
    session.BeginConnection();
    deliver(Rolls(3));
    EXPECT_EQ(owner.shown, kWelcome + Text(Rolls(3)));
}

// After a reroll answer, a long silence or a run of lines without a roll: the status says the server
// offers no roll, and the next roll brings "Rolling..." back.
TEST_F(SessionTest, TheStatusSaysWhenNoRollComes) {
    Deliver(kLow);
    ASSERT_EQ(form.m_strStatus, "Rolling...");
    ASSERT_TRUE(owner.silenceTimer);
    session.OnTimer(SessionTimer::kSilence);
    EXPECT_EQ(form.m_strStatus, RollSession::kNoRollStatus);
    EXPECT_NE(Calls(owner.calls).find(std::string("[announce ") + RollSession::kNoRollStatus + "]"),
              std::string::npos);
    EXPECT_FALSE(owner.silenceTimer);

    Deliver(kLow);
    EXPECT_EQ(form.m_strStatus, "Rolling...");
    Deliver(Lines(RollSession::kLinesWithoutRoll));
    EXPECT_EQ(form.m_strStatus, "Rolling...") << "a few lines between rolls";
    Deliver(Lines(1));
    EXPECT_EQ(form.m_strStatus, RollSession::kNoRollStatus);

    // A roll that waits for the player is no silence of the server's.
    Deliver(kHigh);
    ASSERT_EQ(form.m_strStatus, "Keep roll?");
    EXPECT_FALSE(owner.silenceTimer);
    session.OnTimer(SessionTimer::kSilence);
    EXPECT_EQ(form.m_strStatus, "Keep roll?");
}
