/*
 * Drives a Session through scripted input and checks, byte for byte, what it sends back: the
 * greeting, the name and stat prompts, the stat lines, and the chat echoed once a character
 * exists. A Driver owns the Session and gives it a Roller with two fixed stat sets and a clock
 * that only moves when the test moves it. The Driver folds each batch of Output items into the
 * bytes that would go on the wire, and keeps reports and the full item list apart. Parameterised
 * suites vary the SessionConfig and the way input is cut into chunks, and compare the replies with
 * text built from the constants above.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "Session.h"

using namespace quenlith::demo;
using namespace std::chrono_literals;

namespace {

// Text that start() sends with the default config; the Å is written as its two UTF-8 bytes, which
// the Latin-1 test compares against.
const std::string kGreeting =
    "Welcome to the Quenlith demo realm, at the inn of \xc3\x85rhus.\r\n"
    "The dice here decide what you are born with.\r\n"
    "Let us create your character.\r\n"
    "By what name are you known? ";
const std::string kKeep = "Keep these stats? (y/n) ";
// The two stat sets the Driver's Roller scripts, in the order they are rolled, as the default
// format shows them.
const std::string kFirstLine = "Str: 13 Int: 9 Wis: 12 Dex: 15 Con: 11 Cha: 10\r\n";
const std::string kSecondLine = "Str: 18 Int: 18 Wis: 18 Dex: 18 Con: 18 Cha: 18\r\n";

// Runs a session and keeps what it would have sent, as one byte string.
class Driver {
public:
    // The session reads the clock through the lambda at each call, so advance() changes what it
    // sees; now_ is declared before session_ and is therefore initialised first.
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
    // Splits one batch: Report items go to reports_ instead of the wire, Close only marks the
    // session closed, and every other kind is appended to the returned bytes; every item, whatever
    // its kind, also goes to all_. The check fails for any item that comes after a Close, in this
    // batch or a later one.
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

// The name is asked again for an empty or all-blank line and trimmed otherwise; after creation
// every line, even y or an empty one, is echoed as speech. Only the two stat lines count as rolls.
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

// With --telnet: options asked for at the greeting, the password typed with the client's echo off,
// GA after every prompt, and the client's commands skipped wherever they fall.
TEST(SessionTest, SpeaksTelnetWhenAsked) {
    SessionConfig config;
    config.telnet = true;
    Driver d(config);
    // In telnet mode these two bytes follow every prompt; the creation line has none because it is
    // no prompt.
    const std::string ga = "\xff\xf9";
    // The option requests go out ahead of the greeting, in the same batch.
    EXPECT_EQ(d.start(), "\xff\xfd\x18\xff\xfd\x1f\xff\xfb\x03" + kGreeting + ga);
    // The client's answers, one cut between reads, and a subnegotiation: none of it is text.
    EXPECT_EQ(d.feed("\xff\xfc\x18\xff\xfc"), "");
    // The rest of the cut command, then a subnegotiation with an embedded zero byte (hence the
    // explicit length 15), then the name; only the name is taken as a line, and the reply is the
    // password prompt led by a telnet command.
    EXPECT_EQ(d.feed(std::string("\x1f\xff\xfd\x03\xff\xfa\x18\x00xterm\xff\xf0", 15) + "Aria\r\n"),
              "\xff\xfb\x01"
              "Pick a good password: " +
                  ga);
    EXPECT_EQ(d.feed("\xff\xfd\x01"), "") << "DO ECHO is no line";
    // The doubled 0xFF is the telnet escape for a single data byte, so the password line is read
    // whole; the reply is a telnet command and a line end before the first stat line, and the
    // password text is not echoed.
    EXPECT_EQ(d.feed("s3\xff\xff"
                     "cret\r\n"),
              "\xff\xfc\x01\r\n" + kFirstLine + kKeep + ga);
    EXPECT_EQ(d.feed("n\r\n"), kSecondLine + kKeep + ga);
    // No GA here, since the creation message is not a prompt.
    EXPECT_EQ(d.feed("y\r\n"), "Your character Aria is created. Welcome!\r\n");
}

TEST(SessionTest, TelnetWithoutGoAheadAndWithLfCrLineEnds) {
    SessionConfig config;
    config.telnet = true;
    config.goAhead = false;
    config.lineEnd = "\n\r";
    Driver d(config);
    // Turns the default texts' CR LF into the configured LF CR, so the expected bytes come from
    // the same source strings.
    const auto lfCr = [](std::string s) { return std::regex_replace(s, std::regex("\r\n"), "\n\r"); };
    EXPECT_EQ(d.start(), "\xff\xfd\x18\xff\xfd\x1f\xff\xfb\x03" + lfCr(kGreeting));
    // The client still ends its lines with CR LF; only what the server sends changes. Without
    // goAhead, no GA follows the prompt.
    EXPECT_EQ(d.feed("Aria\r\n"), "\xff\xfb\x01Pick a good password: ");
    EXPECT_EQ(d.feed("pw\r\n"), "\xff\xfc\x01\n\r" + lfCr(kFirstLine) + kKeep);
}

TEST(SessionTest, LfCrLineEndsWithoutTelnet) {
    SessionConfig config;
    config.lineEnd = "\n\r";
    Driver d(config);
    d.start();
    // Without telnet there is no password step: the name leads straight to the first stat line,
    // whose line end follows lineEnd.
    EXPECT_EQ(d.feed("Aria\r\n"), "Str: 13 Int: 9 Wis: 12 Dex: 15 Con: 11 Cha: 10\n\r" + kKeep);
}

// The server's shapes: a dialogue, each step the client's input and what the server sends for it.
struct ShapeCase {
    const char* name;
    // Applied to a default SessionConfig before the Driver is built.
    void (*configure)(SessionConfig&);
    // Pairs of input fed and the exact bytes expected back; the greeting from start() is not
    // checked.
    std::vector<std::pair<std::string, std::string>> steps;
    // Whether the session must be closed after the last step.
    bool closed;
};

// Lets gtest print a case by its name instead of its fields.
void PrintTo(const ShapeCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kWords = "Type accept to keep these stats, or reroll to try again: ";
// What follows the stat line once the server keeps the roll itself; the question then becomes
// Customize, and n to it creates the character.
const std::string kKept = "You have no rerolls left: these stats are yours.\r\nCustomize (Y/N)? ";
const std::string kCreated = "Your character Aria is created. Welcome!\r\n";

// keepAfter = 1 shows one reroll and then keeps it, and keepAfter = 0 keeps the very first roll;
// hangUpAfter = 2 closes the session at the answer after the second roll.
const ShapeCase kShapes[] = {
    {"padded_with_the_question_on_the_line",
     [](SessionConfig& c) {
         // Padded shows five stats, each two digits wide, and asks its question on the stat line
         // itself after three spaces; the reminder line ends with the configured LF CR.
         c.format = StatFormat::Padded;
         c.lineEnd = "\n\r";
     },
     {{"Aria\r\n", "Str 13 Int 09 Wis 12 Dex 15 Con 11   Keep? (Y/N) "},
      {"N\r\n", "Str 18 Int 18 Wis 18 Dex 18 Con 18   Keep? (Y/N) "},
      {"maybe\r\n", "Please answer y or n.\n\rKeep? (Y/N) "},
      {"Y\r\n", "Your character Aria is created. Welcome!\n\r"}},
     false},
    {"answers_in_words_refuse_y_and_n",
     [](SessionConfig& c) {
         // With word answers, y and n are refused like any other text, while the words match
         // whatever their case and surrounding blanks.
         c.rerollAnswer = "reroll";
         c.acceptAnswer = "accept";
     },
     {{"Aria\r\n", kFirstLine + kWords},
      {"n\r\n", "Please type accept or reroll.\r\n" + kWords},
      {"y\r\n", "Please type accept or reroll.\r\n" + kWords},
      {" REROLL \r\n", kSecondLine + kWords},
      {"accept\r\n", kCreated}},
     false},
    {"kept_by_the_server_after_the_rerolls",
     [](SessionConfig& c) { c.keepAfter = 1; },
     {{"Aria\r\n", kFirstLine + kKeep},
      {"n\r\n", kSecondLine + kKept},
      {"maybe\r\n", "Please answer y or n.\r\nCustomize (Y/N)? "},
      {"n\r\n", kCreated}},
     false},
    {"counts_the_rerolls_left",
     [](SessionConfig& c) {
         // The count line comes before the second stat line. Here and in
         // hangs_up_after_the_rerolls, the number equals the smaller of keepAfter and hangUpAfter
         // less the two rolls served: 3 − 2 = 1 here, 2 − 2 = 0 there.
         c.keepAfter = 3;
         c.hangUpAfter = 5;
     },
     {{"Aria\r\n", kFirstLine + kKeep},
      {"n\r\n", "You have 1 re-rolls remaining.\r\n" + kSecondLine + kKeep}},
     false},
    {"no_count_line",
     [](SessionConfig& c) {
         // countLeft false drops the line with the rerolls left, while the limit still holds.
         c.hangUpAfter = 2;
         c.countLeft = false;
     },
     {{"Aria\r\n", kFirstLine + kKeep}, {"n\r\n", kSecondLine + kKeep}},
     false},
    {"kept_at_once", [](SessionConfig& c) { c.keepAfter = 0; }, {{"Aria\r\n", kFirstLine + kKept}}, false},
    {"padded_kept_ends_the_stat_line",
     [](SessionConfig& c) {
         // When the roll is kept at once, the padded stat line is closed with a line end, because
         // no question follows on it.
         c.format = StatFormat::Padded;
         c.keepAfter = 0;
     },
     {{"Aria\r\n",
       "Str 13 Int 09 Wis 12 Dex 15 Con 11\r\nYou have no rerolls left: these stats are yours.\r\nCustomize "
       "(Y/N)? "}},
     false},
    {"hangs_up_after_the_rerolls",
     [](SessionConfig& c) { c.hangUpAfter = 2; },
     {{"Aria\r\n", kFirstLine + kKeep},
      {"n\r\n", "You have 0 re-rolls remaining.\r\n" + kSecondLine + kKeep},
      {"n\r\n", "You have rerolled too often. Farewell.\r\n"}},
     true},
};

class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// Only the steps after start() are checked, and closed() is compared after the last one.
TEST_P(ShapeTest, PlaysTheDialogue) {
    SessionConfig config;
    GetParam().configure(config);
    Driver d(config);
    d.start();
    for (const auto& [input, expected] : GetParam().steps)
        EXPECT_EQ(d.feed(input), expected) << "after " << input;
    EXPECT_EQ(d.session().closed(), GetParam().closed);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// The roll log's line of each roll: its values as shown, and " kept" for one the server kept itself.
TEST(SessionTest, RollLogLinesFollowTheShape) {
    // Collects the logLine of each Stats output, in order, across every batch the inputs produce.
    const auto logLines = [](SessionConfig config, std::vector<std::string> inputs) {
        Driver d(config);
        d.start();
        for (const auto& input : inputs)
            d.feed(input);
        std::vector<std::string> lines;
        for (const Output& item : d.outputs())
            if (item.kind == Output::Kind::Stats)
                lines.push_back(item.logLine);
        return lines;
    };
    // The default log line is the shown values joined by commas.
    EXPECT_EQ(logLines({}, {"Aria\r\n", "n\r\n"}),
              (std::vector<std::string>{"13,9,12,15,11,10", "18,18,18,18,18,18"}));
    // Padded keeps five values, and with keepAfter 1 the server keeps the second roll, which adds
    // " kept".
    SessionConfig padded;
    padded.format = StatFormat::Padded;
    padded.keepAfter = 1;
    EXPECT_EQ(logLines(padded, {"Aria\r\n", "n\r\n"}),
              (std::vector<std::string>{"13,9,12,15,11", "18,18,18,18,18 kept"}));
}

// Ten stats over five lines, then the legend and the question on a line of its own; the first roll's
// question has three lines of advice after it. The roll log holds the values and potentials shown.
TEST(SessionTest, TenStatRollsOverFiveLines) {
    SessionConfig config;
    config.format = StatFormat::Ten;
    Driver d(config);
    d.start();
    const std::string first = d.feed("Aria\r\n");
    const std::string second = d.feed("n\r\n");
    // Five lines of two stats each: a 12-space indent, a name padded to a fixed width, a
    // two-letter tag in parentheses, and value(potential) in three-wide fields. Then come the
    // legend, the question, and capture group 2 for any advice lines after it.
    const std::regex shape(
        "( {12}\\w[\\w ]{8}\\(\\w\\w\\):[ 0-9]{3}\\([ 0-9]{3}\\)   \\w[\\w ]{14}\\(\\w\\w\\):[ 0-9]{3}\\([ "
        "0-9]{3}\\)\r\n){5}"
        " {12}Each stat[^\r\n]*\r\nAre you happy with these attributes\\?\r\n((?:[^\r\n]+\r\n)*)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(first, m, shape)) << first;
    // Each advice line ends in one LF, so counting LFs counts the lines.
    EXPECT_EQ(std::count(m[2].first, m[2].second, '\n'), 3) << "advice on the first roll";
    ASSERT_TRUE(std::regex_match(second, m, shape)) << second;
    EXPECT_EQ(m[2].length(), 0) << "and only then";

    // Picks each value and potential out of the second roll in display order, to rebuild the log
    // line as values;potentials.
    const std::regex stat(R"(\(\w\w\): *(\d+)\( *(\d+)\))");
    std::string values, potentials;
    for (auto it = std::sregex_iterator(second.begin(), second.end(), stat); it != std::sregex_iterator();
         ++it) {
        values += (values.empty() ? "" : ",") + (*it)[1].str();
        potentials += (potentials.empty() ? "" : ",") + (*it)[2].str();
    }
    // The n answer sends nothing after the second roll, so the last output is that roll's Stats
    // item.
    ASSERT_EQ(d.outputs().back().kind, Output::Kind::Stats);
    EXPECT_EQ(d.outputs().back().logLine, values + ";" + potentials);

    // In the ten-stat format the word prompt follows the question line in place of the y/n prompt,
    // and y is refused.
    SessionConfig words = config;
    words.rerollAnswer = "reroll";
    words.acceptAnswer = "accept";
    Driver w(words);
    w.start();
    w.feed("Aria\r\n");
    const std::string text = w.feed("reroll\r\n");
    EXPECT_TRUE(text.ends_with("Are you happy with these attributes?\r\n" + kWords)) << text;
    EXPECT_EQ(w.feed("y\r\n"), "Please type accept or reroll.\r\n" + kWords);
}

struct KeepAnswer {
    const char* name;
    const char* answer;
    enum Effect { Reroll, Keep, AskAgain } effect;
};

void PrintTo(const KeepAnswer& c, std::ostream* out) {
    *out << c.name;
}

// Blanks and tabs around a single y or n are ignored, and so is case; anything longer, an empty
// line, or escape or telnet bytes (plain text when telnet is off) is asked again, with no roll.
const KeepAnswer kKeepAnswers[] = {
    {"n", "n", KeepAnswer::Reroll},
    {"capital_N", "N", KeepAnswer::Reroll},
    {"n_among_blanks", " \tn  ", KeepAnswer::Reroll},
    {"y", "y", KeepAnswer::Keep},
    {"capital_Y", "Y", KeepAnswer::Keep},
    {"y_among_blanks", "  y\t", KeepAnswer::Keep},
    {"yes", "yes", KeepAnswer::AskAgain},
    {"no", "no", KeepAnswer::AskAgain},
    {"empty", "", KeepAnswer::AskAgain},
    {"yn", "yn", KeepAnswer::AskAgain},
    {"y_blank_y", "y y", KeepAnswer::AskAgain},
    {"escape_code_before_y", "\x1b[Ay", KeepAnswer::AskAgain},
    {"telnet_command", "\xff\xfb\x01", KeepAnswer::AskAgain},
};

class KeepAnswerTest : public ::testing::TestWithParam<KeepAnswer> {};

TEST_P(KeepAnswerTest, IsClassified) {
    const KeepAnswer& c = GetParam();
    Driver d;
    d.start();
    // A name ended by LF alone.
    d.feed("Bo\n");
    const std::string reply = d.feed(std::string(c.answer) + "\r\n");
    switch (c.effect) {
        case KeepAnswer::Reroll:
            EXPECT_EQ(reply, kSecondLine + kKeep);
            break;
        case KeepAnswer::Keep:
            EXPECT_EQ(reply, "Your character Bo is created. Welcome!\r\n");
            break;
        case KeepAnswer::AskAgain:
            EXPECT_EQ(reply, "Please answer y or n.\r\n" + kKeep);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, KeepAnswerTest, ::testing::ValuesIn(kKeepAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// Lines ended by CR LF, by LF alone and by a lone CR; an empty name, answers that are asked again,
// chat, and a trailing "bye" with no line end.
const std::string kChunkedInput = "\r\nZed\r\nwhat\nn\r\n n\nN\r\nhmm\ry\r\ny\r\nsay hi\r\n\nbye";

// What the session sends for kChunkedInput fed `chunk` bytes at a time.
std::string SentForChunks(std::size_t chunk) {
    // Only the match across chunk sizes is checked, so the Upper format's own look does not matter
    // here.
    SessionConfig config;
    config.format = StatFormat::Upper;
    Driver d(config);
    std::string sent = d.start();
    // The last chunk may be shorter; substr clamps it to the bytes left.
    for (std::size_t i = 0; i < kChunkedInput.size(); i += chunk) {
        sent += d.feed(std::string_view(kChunkedInput).substr(i, chunk));
    }
    return sent;
}

TEST(SessionTest, WholeInputIsAnsweredLineByLine) {
    const std::string whole = SentForChunks(kChunkedInput.size());
    // The CR LF closing "say hi" is not merged with the LF after it, which ends an empty line of
    // its own.
    EXPECT_NE(whole.find("You say: say hi\r\nYou say: \r\n"), std::string::npos);
    EXPECT_EQ(whole.find("You say: bye"), std::string::npos);  // no line end yet
}

// Line splitting must not depend on how TCP happens to chunk the input; the parameter is the chunk size.
class ChunkTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ChunkTest, OutputIsAsForTheWholeInput) {
    // A chunk of 1 puts every CR and its LF in separate feeds, so a CR LF split across reads must
    // still count as one line end.
    EXPECT_EQ(SentForChunks(GetParam()), SentForChunks(kChunkedInput.size()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChunkTest, ::testing::Values(1, 2, 3, 7),
                         [](const auto& info) { return "bytes_" + std::to_string(info.param); });

TEST(SessionTest, CutsOverlongLinesAndDropsTheRest) {
    Driver d;
    d.start();
    // A name of exactly kMaxLine bytes, followed by 10000 more before the line end.
    const std::string name(Session::kMaxLine, 'a');
    // The excess must neither end up in the name nor be taken as another line.
    EXPECT_EQ(d.feed(name + std::string(10000, 'b') + "\r\n"), kFirstLine + kKeep);
    // The stored name is only the first kMaxLine bytes.
    EXPECT_EQ(d.feed("y\r\n"), "Your character " + name + " is created. Welcome!\r\n");

    // Same in pieces, with the cut falling across chunks.
    EXPECT_EQ(d.feed(std::string(3000, 'c')), "");
    EXPECT_EQ(d.feed(std::string(3000, 'c')), "");
    // The cut line ends here, the dropped c's start no line, and "next" after it is read normally.
    EXPECT_EQ(d.feed("ccc\r\nnext\r\n"),
              "You say: " + std::string(Session::kMaxLine, 'c') + "\r\nYou say: next\r\n");

    // A line of exactly the limit keeps all of it.
    const std::string exact(Session::kMaxLine, 'd');
    EXPECT_EQ(d.feed(exact + "\r\n"), "You say: " + exact + "\r\n");
}

// Two rolls over 1.5 s of the session clock: 2 / 1.5 = 1.33, shown to one decimal.
const std::string kSummary = "Served 2 rolls in 1.500 seconds (1.3 rolls per second).";

struct LastAnswer {
    const char* name;
    const char* answer;
    std::string reply;
};

void PrintTo(const LastAnswer& c, std::ostream* out) {
    *out << c.name;
}

const LastAnswer kLastAnswers[] = {
    {"no", "n", kSummary + "\r\n"},
    {"yes", "y", "Your character Kim is created. Welcome!\r\n" + kSummary + "\r\n"},
};

class RollLimitTest : public ::testing::TestWithParam<LastAnswer> {};

// With rollLimit 2, the session ends at the first answer after the second roll: n gives no third
// roll and y still creates the character. Either way the summary is sent with a line end, reported
// once, and the session closes.
TEST_P(RollLimitTest, ReportsRateAndCloses) {
    const LastAnswer& c = GetParam();
    SessionConfig config;
    config.rollLimit = 2;
    Driver d(config);
    d.start();
    d.feed("Kim\r\n");  // the clock starts with the first stat line
    d.advance(1000ms);
    // The second roll comes at 1.0 s.
    EXPECT_EQ(d.feed("n\r\n"), kSecondLine + kKeep);
    d.advance(500ms);
    // The summary is taken at this answer, 1.5 s in, not at the second roll.
    EXPECT_EQ(d.feed(std::string(c.answer) + "\r\n"), c.reply);
    EXPECT_TRUE(d.session().closed());
    EXPECT_EQ(d.reports(), std::vector<std::string>{kSummary});
    EXPECT_EQ(d.outputs().back().kind, Output::Kind::Close);
    // After Close, further input, even whole lines, yields nothing.
    EXPECT_EQ(d.feed("n\r\nhello\r\n"), "");
}

INSTANTIATE_TEST_SUITE_P(LastAnswers, RollLimitTest, ::testing::ValuesIn(kLastAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SessionTest, SummaryFormat) {
    // 100000 / 2.5 s = 40000.0; a zero duration gives a rate of 0.0 instead of a division by zero.
    EXPECT_EQ(formatRollSummary(100000, 2500ms),
              "Served 100000 rolls in 2.500 seconds (40000.0 rolls per second).");
    EXPECT_EQ(formatRollSummary(3, 0ms), "Served 3 rolls in 0.000 seconds (0.0 rolls per second).");
}

struct MidLineCase {
    const char* name;
    long long k;
    std::vector<std::string> answers;
    std::string partial;
};

void PrintTo(const MidLineCase& c, std::ostream* out) {
    *out << c.name;
}

// closeMidLine k closes during the stat line that follows k rolls and sends its first 23 bytes;
// the bad answer in the third case is no roll.
const MidLineCase kMidLineCloses[] = {
    {"in_the_first_line", 0, {}, "Str: 13 Int: 9 Wis: 12 "},
    {"after_one_roll", 1, {"n"}, "Str: 18 Int: 18 Wis: 18"},
    {"after_one_roll_and_a_bad_answer", 1, {"what", "n"}, "Str: 18 Int: 18 Wis: 18"},
};

class CloseMidLineTest : public ::testing::TestWithParam<MidLineCase> {};

TEST_P(CloseMidLineTest, ClosesMidLineAfterKRolls) {
    const MidLineCase& c = GetParam();
    SessionConfig config;
    config.closeMidLine = c.k;
    Driver d(config);
    d.start();
    d.feed("Lin\r\n");
    for (const auto& answer : c.answers) {
        d.feed(answer + "\r\n");
    }
    ASSERT_TRUE(d.session().closed());
    const auto& out = d.outputs();
    ASSERT_GE(out.size(), 2u);
    // The cut line arrives as a PartialStats item just before the Close.
    EXPECT_EQ(out[out.size() - 2].kind, Output::Kind::PartialStats);
    EXPECT_EQ(out[out.size() - 2].bytes, c.partial);
    EXPECT_EQ(out.back().kind, Output::Kind::Close);
}

INSTANTIATE_TEST_SUITE_P(Rolls, CloseMidLineTest, ::testing::ValuesIn(kMidLineCloses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SessionTest, StatOutputCarriesItsMiddle) {
    Driver d;
    d.start();
    d.feed("Ann\r\n");
    const Output& stats = d.outputs().back();
    ASSERT_EQ(stats.kind, Output::Kind::Stats);
    EXPECT_EQ(stats.bytes, kFirstLine + kKeep);
    // 23 bytes cover "Str: 13 " (8), "Int: 9 " (7) and "Wis: 12 " (8), the same cut the mid-line
    // close sends.
    EXPECT_EQ(stats.splitAt, 23u);
}

// Chatter leads each stat line in the same Stats item, and splitAt moves past it: 36 + 23 = 59 for
// both rolls checked.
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

    // Removing every SGR escape from the coloured output gives the plain output, so colour adds
    // codes and changes no text.
    EXPECT_EQ(std::regex_replace(colouredOut, std::regex("\x1b\\[[0-9;]*m"), ""), plainOut);
    EXPECT_EQ(colouredOut.substr(0, std::string(c.greeting).size()), c.greeting);
    const std::string prompt = c.prompt;
    // Each prompt is wrapped in the prompt colour and closed by a reset; the name prompt asked
    // again is followed directly by the coloured stat line.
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
    // Å takes two bytes in UTF-8 and one in Latin-1, so the greeting shrinks by one byte.
    EXPECT_EQ(second.size(), first.size() - 1) << "one byte less, for the one character";
    EXPECT_EQ(latin1.feed("Ann\r\n"), kFirstLine + kKeep) << "the stat lines are ASCII either way";
}

}  // namespace
