#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "Session.h"

using namespace quenlith::demo;
using namespace std::chrono_literals;

namespace {

const std::string kGreeting =
    "Welcome to the Quenlith demo realm, at the inn of \xc3\x85rhus.\r\n"
    "The dice here decide what you are born with.\r\n"
    "Let us create your character.\r\n"
    "By what name are you known? ";
const std::string kKeep = "Keep these stats? (y/n) ";
const std::string kFirstLine = "Str: 13 Int: 9 Wis: 12 Dex: 15 Con: 11 Cha: 10\r\n";
const std::string kSecondLine = "Str: 18 Int: 18 Wis: 18 Dex: 18 Con: 18 Cha: 18\r\n";

// Runs a session and keeps what it would have sent, as one byte string.
class Driver {
public:
    explicit Driver(SessionConfig config = {})
        : session_(config, Roller(1, DiceKind::ThreeD6, {{13, 9, 12, 15, 11, 10}, {18, 18, 18, 18, 18, 18}}),
                   [this] { return now_; }) {}

    std::string start() {
        std::vector<Output> out;
        session_.start(out);
        return collect(out);
    }

    std::string feed(std::string_view bytes) {
        std::vector<Output> out;
        session_.feed(bytes, out);
        return collect(out);
    }

    void advance(Session::Clock::duration d) { now_ += d; }
    const Session& session() const { return session_; }
    const std::vector<Output>& outputs() const { return all_; }
    const std::vector<std::string>& reports() const { return reports_; }

private:
    std::string collect(const std::vector<Output>& out) {
        std::string sent;
        for (const auto& item : out) {
            EXPECT_FALSE(closedSeen_) << "output after Close";
            if (item.kind == Output::Kind::Report) {
                reports_.push_back(item.bytes);
            } else if (item.kind == Output::Kind::Close) {
                closedSeen_ = true;
            } else {
                sent += item.bytes;
            }
            all_.push_back(item);
        }
        return sent;
    }

    Session::Clock::time_point now_{};
    Session session_;
    std::vector<Output> all_;
    std::vector<std::string> reports_;
    bool closedSeen_ = false;
};

TEST(SessionTest, PlaysCharacterCreation) {
    Driver d;
    EXPECT_EQ(d.start(), kGreeting);
    EXPECT_EQ(d.feed("\r\n"), "By what name are you known? ");
    EXPECT_EQ(d.feed("   \n"), "By what name are you known? ");
    EXPECT_EQ(d.feed("  Aria \r\n"), kFirstLine + kKeep);
    EXPECT_EQ(d.feed("maybe\r\n"), "Please answer y or n.\r\n" + kKeep);
    EXPECT_EQ(d.feed(" N \r\n"), kSecondLine + kKeep);  // the garbage answer did not cost a roll
    EXPECT_EQ(d.feed("y\n"), "Your character Aria is created. Welcome!\r\n");
    EXPECT_EQ(d.feed("look at the sky\r\n"), "You say: look at the sky\r\n");
    EXPECT_EQ(d.feed("y\r\n"), "You say: y\r\n");
    EXPECT_EQ(d.feed("\r\n"), "You say: \r\n");
    EXPECT_EQ(d.session().rollsServed(), 2);
    EXPECT_FALSE(d.session().closed());
}

TEST(SessionTest, ClassifiesKeepAnswers) {
    enum Effect { Reroll, Keep, AskAgain };
    struct Case {
        const char* answer;
        Effect effect;
    };
    const Case cases[] = {
        {"n", Reroll},
        {"N", Reroll},
        {" \tn  ", Reroll},
        {"y", Keep},
        {"Y", Keep},
        {"  y\t", Keep},
        {"yes", AskAgain},
        {"no", AskAgain},
        {"", AskAgain},
        {"yn", AskAgain},
        {"y y", AskAgain},
        {"\x1b[Ay", AskAgain},
        {"\xff\xfb\x01", AskAgain},
    };
    for (const auto& c : cases) {
        Driver d;
        d.start();
        d.feed("Bo\n");
        const std::string reply = d.feed(std::string(c.answer) + "\r\n");
        switch (c.effect) {
            case Reroll:
                EXPECT_EQ(reply, kSecondLine + kKeep) << c.answer;
                break;
            case Keep:
                EXPECT_EQ(reply, "Your character Bo is created. Welcome!\r\n") << c.answer;
                break;
            case AskAgain:
                EXPECT_EQ(reply, "Please answer y or n.\r\n" + kKeep) << c.answer;
                break;
        }
    }
}

// Line splitting must not depend on how TCP happens to chunk the input.
TEST(SessionTest, OutputDoesNotDependOnChunking) {
    const std::string input = "\r\nZed\r\nwhat\nn\r\n n\nN\r\nhmm\ry\r\ny\r\nsay hi\r\n\nbye";
    const auto run = [&](std::size_t chunk) {
        SessionConfig config;
        config.format = StatFormat::Upper;
        Driver d(config);
        std::string sent = d.start();
        for (std::size_t i = 0; i < input.size(); i += chunk) {
            sent += d.feed(std::string_view(input).substr(i, chunk));
        }
        return sent;
    };
    const std::string whole = run(input.size());
    EXPECT_NE(whole.find("You say: say hi\r\nYou say: \r\n"), std::string::npos);
    EXPECT_EQ(whole.find("You say: bye"), std::string::npos);  // no line end yet
    for (std::size_t chunk : {1, 2, 3, 7}) {
        EXPECT_EQ(run(chunk), whole) << "chunk size " << chunk;
    }
}

TEST(SessionTest, CutsOverlongLinesAndDropsTheRest) {
    Driver d;
    d.start();
    const std::string name(Session::kMaxLine, 'a');
    // The excess must neither end up in the name nor be taken as another line.
    EXPECT_EQ(d.feed(name + std::string(10000, 'b') + "\r\n"), kFirstLine + kKeep);
    EXPECT_EQ(d.feed("y\r\n"), "Your character " + name + " is created. Welcome!\r\n");

    // Same in pieces, with the cut falling across chunks.
    EXPECT_EQ(d.feed(std::string(3000, 'c')), "");
    EXPECT_EQ(d.feed(std::string(3000, 'c')), "");
    EXPECT_EQ(d.feed("ccc\r\nnext\r\n"),
              "You say: " + std::string(Session::kMaxLine, 'c') + "\r\nYou say: next\r\n");

    // A line of exactly the limit keeps all of it.
    const std::string exact(Session::kMaxLine, 'd');
    EXPECT_EQ(d.feed(exact + "\r\n"), "You say: " + exact + "\r\n");
}

TEST(SessionTest, ReportsRateAndClosesAfterRollLimit) {
    const std::string summary = "Served 2 rolls in 1.500 seconds (1.3 rolls per second).";
    struct Case {
        const char* lastAnswer;
        std::string reply;
    };
    const Case cases[] = {
        {"n", summary + "\r\n"},
        {"y", "Your character Kim is created. Welcome!\r\n" + summary + "\r\n"},
    };
    for (const auto& c : cases) {
        SessionConfig config;
        config.rollLimit = 2;
        Driver d(config);
        d.start();
        d.feed("Kim\r\n");  // the clock starts with the first stat line
        d.advance(1000ms);
        EXPECT_EQ(d.feed("n\r\n"), kSecondLine + kKeep) << c.lastAnswer;
        d.advance(500ms);
        EXPECT_EQ(d.feed(std::string(c.lastAnswer) + "\r\n"), c.reply) << c.lastAnswer;
        EXPECT_TRUE(d.session().closed()) << c.lastAnswer;
        EXPECT_EQ(d.reports(), std::vector<std::string>{summary}) << c.lastAnswer;
        EXPECT_EQ(d.outputs().back().kind, Output::Kind::Close) << c.lastAnswer;
        EXPECT_EQ(d.feed("n\r\nhello\r\n"), "") << c.lastAnswer;
    }
}

TEST(SessionTest, SummaryFormat) {
    EXPECT_EQ(formatRollSummary(100000, 2500ms),
              "Served 100000 rolls in 2.500 seconds (40000.0 rolls per second).");
    EXPECT_EQ(formatRollSummary(3, 0ms), "Served 3 rolls in 0.000 seconds (0.0 rolls per second).");
}

TEST(SessionTest, ClosesMidLineAfterKRolls) {
    struct Case {
        long long k;
        std::vector<std::string> answers;
        std::string partial;
    };
    const Case cases[] = {
        {0, {}, "Str: 13 Int: 9 Wis: 12 "},
        {1, {"n"}, "Str: 18 Int: 18 Wis: 18"},
        {1, {"what", "n"}, "Str: 18 Int: 18 Wis: 18"},
    };
    for (const auto& c : cases) {
        SessionConfig config;
        config.closeMidLine = c.k;
        Driver d(config);
        d.start();
        d.feed("Lin\r\n");
        for (const auto& answer : c.answers) {
            d.feed(answer + "\r\n");
        }
        ASSERT_TRUE(d.session().closed()) << c.k;
        const auto& out = d.outputs();
        ASSERT_GE(out.size(), 2u);
        EXPECT_EQ(out[out.size() - 2].kind, Output::Kind::PartialStats) << c.k;
        EXPECT_EQ(out[out.size() - 2].bytes, c.partial) << c.k;
        EXPECT_EQ(out.back().kind, Output::Kind::Close) << c.k;
    }
}

TEST(SessionTest, StatOutputCarriesItsMiddle) {
    Driver d;
    d.start();
    d.feed("Ann\r\n");
    const Output& stats = d.outputs().back();
    ASSERT_EQ(stats.kind, Output::Kind::Stats);
    EXPECT_EQ(stats.bytes, kFirstLine + kKeep);
    EXPECT_EQ(stats.splitAt, 23u);
}

TEST(SessionTest, ChatterComesBeforeEveryStatLineAndSplitsInTheStatLine) {
    SessionConfig config;
    config.chatter = true;
    Driver d(config);
    d.start();
    d.feed("Ann\r\n");
    const std::string chatter = "The dice clatter across the table.\r\n";
    for (int roll = 0; roll < 2; ++roll) {
        const Output& stats = d.outputs().back();
        ASSERT_EQ(stats.kind, Output::Kind::Stats);
        EXPECT_EQ(stats.bytes.substr(0, chatter.size()), chatter);
        EXPECT_EQ(stats.splitAt, chatter.size() + 23u);
        d.feed("n\r\n");
    }
}

struct ColourCase {
    const char* name;
    Colour colour;
    const char* greeting;  // the colour the greeting starts with
    const char* prompt;    // and the prompts
    const char* statLine;  // the first stat line as sent
};

class SessionColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(SessionColourTest, ColoursGreetingPromptsAndStatsAndNothingElse) {
    const ColourCase& c = GetParam();
    SessionConfig config;
    config.colour = c.colour;
    Driver coloured(config);
    Driver plain;
    const std::string input = "\r\nAnn\r\nhuh\r\nn\r\ny\r\nhello\r\n";
    std::string colouredOut = coloured.start();
    colouredOut += coloured.feed(input);
    std::string plainOut = plain.start();
    plainOut += plain.feed(input);

    EXPECT_EQ(std::regex_replace(colouredOut, std::regex("\x1b\\[[0-9;]*m"), ""), plainOut);
    EXPECT_EQ(colouredOut.substr(0, std::string(c.greeting).size()), c.greeting);
    const std::string prompt = c.prompt;
    EXPECT_NE(colouredOut.find(prompt + "By what name are you known? \x1b[0m"), std::string::npos);
    EXPECT_NE(colouredOut.find(std::string("known? \x1b[0m") + c.statLine + "\r\n" + prompt +
                               "Keep these stats? (y/n) \x1b[0m"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SessionColourTest,
    ::testing::Values(
        ColourCase{"sixteen", Colour::Basic16, "\x1b[1;36m", "\x1b[1;33m",
                   "\x1b[32mStr: \x1b[1;37m13\x1b[0m \x1b[32mInt: \x1b[1;37m9\x1b[0m \x1b[32mWis: "
                   "\x1b[1;37m12\x1b[0m "
                   "\x1b[32mDex: \x1b[1;37m15\x1b[0m \x1b[32mCon: \x1b[1;37m11\x1b[0m \x1b[32mCha: "
                   "\x1b[1;37m10\x1b[0m"},
        ColourCase{"two_hundred_fifty_six", Colour::Xterm256, "\x1b[38;5;45m", "\x1b[1;38;5;214m",
                   "\x1b[38;5;110mStr: \x1b[38;5;226m13\x1b[0m \x1b[38;5;110mInt: \x1b[38;5;214m9\x1b[0m "
                   "\x1b[38;5;110mWis: \x1b[38;5;214m12\x1b[0m \x1b[38;5;110mDex: \x1b[38;5;226m15\x1b[0m "
                   "\x1b[38;5;110mCon: \x1b[38;5;214m11\x1b[0m \x1b[38;5;110mCha: \x1b[38;5;214m10\x1b[0m"}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

TEST(SessionTest, TextsInUtf8OrLatin1) {
    SessionConfig config;
    Driver utf8(config);
    config.latin1 = true;
    Driver latin1(config);
    const std::string first = utf8.start();
    const std::string second = latin1.start();
    EXPECT_NE(first.find("the inn of \xc3\x85rhus."), std::string::npos);
    EXPECT_NE(second.find("the inn of \xc5rhus."), std::string::npos);
    EXPECT_EQ(second.size(), first.size() - 1) << "one byte less, for the one character";
    EXPECT_EQ(latin1.feed("Ann\r\n"), kFirstLine + kKeep) << "the stat lines are ASCII either way";
}

}  // namespace
