/*
 * Unit tests for the server's command-line parsing: parseOptions takes the arguments after the
 * program name and returns a ParsedOptions whose error is empty on success, whose help flag marks
 * --help and whose options hold the result. Defaults are checked field by field, accepted lists
 * through a predicate on the options, refused lists only by a non-empty error, and usage() by
 * option texts it must contain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Options.h"

using namespace quenlith::demo;

namespace {

// Lets a test pass a braced list of argument views straight in.
ParsedOptions parse(const std::vector<std::string_view>& args) {
    return parseOptions(args);
}

TEST(OptionsTest, Defaults) {
    EXPECT_FALSE(parse({}).options.session.telnet);
    EXPECT_EQ(parse({}).options.session.lineEnd, "\r\n");
    const ParsedOptions p = parse({});
    ASSERT_EQ(p.error, "");
    EXPECT_FALSE(p.help);
    EXPECT_EQ(p.options.port, 4449);
    EXPECT_EQ(p.options.bind, "127.0.0.1");
    EXPECT_EQ(p.options.maxConnections, 0);
    EXPECT_FALSE(p.options.seed.has_value());
    EXPECT_EQ(p.options.dice, DiceKind::ThreeD6);
    EXPECT_EQ(p.options.session.format, StatFormat::Plain);
    EXPECT_EQ(p.options.session.colour, Colour::None);
    EXPECT_FALSE(p.options.session.latin1);
    EXPECT_TRUE(p.options.sequence.empty());
    EXPECT_EQ(p.options.pauseMs, 0);
    EXPECT_FALSE(p.options.split);
    EXPECT_EQ(p.options.splitDelayMs, 20);
    EXPECT_FALSE(p.options.session.closeMidLine.has_value());
    EXPECT_FALSE(p.options.session.rollLimit.has_value());
    EXPECT_EQ(p.options.transcript, "");
}

// check receives the parsed ServerOptions and returns true when the case's effect is there.
struct GoodArguments {
    const char* name;
    std::vector<std::string_view> args;
    std::function<bool(const ServerOptions&)> check;
};

void PrintTo(const GoodArguments& c, std::ostream* out) {
    *out << c.name;
}

const GoodArguments kGoodArguments[] = {
    {"port_zero", {"--port", "0"}, [](auto& o) { return o.port == 0; }},
    {"port_with_equals", {"--port=65535"}, [](auto& o) { return o.port == 65535; }},
    {"once", {"--once"}, [](auto& o) { return o.maxConnections == 1; }},
    {"once_after_max_connections",
     {"--max-connections", "5", "--once"},
     [](auto& o) { return o.maxConnections == 1; }},
    {"once_before_max_connections",
     {"--once", "--max-connections", "5"},
     [](auto& o) { return o.maxConnections == 1; }},
    {"max_connections", {"--max-connections", "3"}, [](auto& o) { return o.maxConnections == 3; }},
    {"bind_localhost", {"--bind", "localhost"}, [](auto& o) { return o.bind == "127.0.0.1"; }},
    {"bind_any_address", {"--bind", "0.0.0.0"}, [](auto& o) { return o.bind == "0.0.0.0"; }},
    {"bind_ipv6_with_equals", {"--bind=::1"}, [](auto& o) { return o.bind == "::1"; }},
    {"largest_seed", {"--seed", "4294967295"}, [](auto& o) { return o.seed == 4294967295u; }},
    {"seed_zero", {"--seed", "0"}, [](auto& o) { return o.seed == 0u; }},
    {"four_dice", {"--dice", "4d6"}, [](auto& o) { return o.dice == DiceKind::FourD6DropLowest; }},
    {"upper_format_and_colour",
     {"--format", "upper", "--colour"},
     [](auto& o) { return o.session.format == StatFormat::Upper && o.session.colour == Colour::Basic16; }},
    {"colour_without_a_value_before_another_option",
     {"--colour", "--once"},
     [](auto& o) { return o.session.colour == Colour::Basic16 && o.maxConnections == 1; }},
    {"colour_256", {"--colour", "256"}, [](auto& o) { return o.session.colour == Colour::Xterm256; }},
    {"colour_16_with_equals", {"--colour=16"}, [](auto& o) { return o.session.colour == Colour::Basic16; }},
    {"colour_256_and_latin1",
     {"--colour=256", "--latin1"},
     [](auto& o) { return o.session.colour == Colour::Xterm256 && o.session.latin1; }},
    {"paren_format_with_equals",
     {"--format=paren"},
     [](auto& o) { return o.session.format == StatFormat::Paren; }},
    {"sequence",
     {"--sequence", "13,9,12,15,11,10;18,18,18,18,18,18"},
     [](auto& o) { return o.sequence.size() == 2 && o.sequence[1][5] == 18; }},
    {"pause_and_split",
     {"--pause-ms", "250", "--split", "--split-delay-ms", "0"},
     [](auto& o) { return o.pauseMs == 250 && o.split && o.splitDelayMs == 0; }},
    {"close_mid_line_and_rolls",
     {"--close-mid-line", "0", "--rolls", "100000"},
     [](auto& o) { return o.session.closeMidLine == 0 && o.session.rollLimit == 100000; }},
    {"transcript", {"--transcript", "/tmp/t.bin"}, [](auto& o) { return o.transcript == "/tmp/t.bin"; }},
    {"roll_log", {"--roll-log=/tmp/r.txt"}, [](auto& o) { return o.rollLog == "/tmp/r.txt"; }},
    {"tls",
     {"--tls", "c.pem", "k.pem", "--once"},
     [](auto& o) { return o.tlsCertificate == "c.pem" && o.tlsKey == "k.pem" && o.maxConnections == 1; }},
    {"telnet", {"--telnet"}, [](auto& o) { return o.session.telnet && o.session.goAhead; }},
    {"telnet_without_ga_and_lf_cr",
     {"--telnet", "--no-ga", "--lf-cr"},
     [](auto& o) { return o.session.telnet && !o.session.goAhead && o.session.lineEnd == "\n\r"; }},
    {"last_port_wins", {"--port", "1", "--port", "2"}, [](auto& o) { return o.port == 2; }},
    {"padded_format_ends_lines_lf_cr",
     {"--format", "padded"},
     [](auto& o) { return o.session.format == StatFormat::Padded && o.session.lineEnd == "\n\r"; }},
    {"ten_format", {"--format=ten"}, [](auto& o) { return o.session.format == StatFormat::Ten; }},
    {"answers_in_words",
     {"--answers", "reroll,accept"},
     [](auto& o) { return o.session.rerollAnswer == "reroll" && o.session.acceptAnswer == "accept"; }},
    {"answers_as_menu_numbers",
     {"--answers=2,1"},
     [](auto& o) { return o.session.rerollAnswer == "2" && o.session.acceptAnswer == "1"; }},
    {"keep_and_hang_up_after",
     {"--keep-after", "10", "--hang-up-after", "20"},
     [](auto& o) { return o.session.keepAfter == 10 && o.session.hangUpAfter == 20; }},
    {"no_count", {"--keep-after", "3", "--no-count"}, [](auto& o) { return !o.session.countLeft; }},
    {"counts_by_default", {"--keep-after", "3"}, [](auto& o) { return o.session.countLeft; }},
    {"keep_after_zero", {"--keep-after", "0"}, [](auto& o) { return o.session.keepAfter == 0; }},
};

class GoodArgumentsTest : public ::testing::TestWithParam<GoodArguments> {};

// An accepted list must leave the error empty and the predicate true.
TEST_P(GoodArgumentsTest, AreAccepted) {
    const ParsedOptions p = parse(GetParam().args);
    EXPECT_EQ(p.error, "");
    EXPECT_TRUE(GetParam().check(p.options));
}

INSTANTIATE_TEST_SUITE_P(Arguments, GoodArgumentsTest, ::testing::ValuesIn(kGoodArguments),
                         [](const auto& info) { return std::string(info.param.name); });

// Only arguments, with no predicate, since nothing of the options is checked on refusal.
struct BadArguments {
    const char* name;
    std::vector<std::string_view> args;
};

void PrintTo(const BadArguments& c, std::ostream* out) {
    *out << c.name;
}

// Port must be digits within 0 to 65535 and bind a numeric address; zero is refused for rolls, max
// connections and hang-up-after but allowed for keep-after and close-mid-line; flags and --tls
// take no =value; colour takes only 16 or 256; short options and bare words are unknown; answers
// must be exactly two non-empty words without blanks that differ even ignoring case, so Go,go
// fails.
const BadArguments kBadArguments[] = {
    {"port_too_large", {"--port", "65536"}},
    {"negative_port", {"--port", "-1"}},
    {"port_without_a_value", {"--port"}},
    {"port_with_a_letter", {"--port", "12x"}},
    {"empty_port", {"--port", ""}},
    {"bind_to_a_name", {"--bind", "example.com"}},
    {"bind_to_a_bad_address", {"--bind", "127.0.0.256"}},
    {"bind_without_a_value", {"--bind"}},
    {"unknown_dice", {"--dice", "2d6"}},
    {"unknown_format", {"--format", "fancy"}},
    {"short_sequence", {"--sequence", "1,2,3"}},
    {"zero_rolls", {"--rolls", "0"}},
    {"zero_max_connections", {"--max-connections", "0"}},
    {"seed_too_large", {"--seed", "4294967296"}},
    {"negative_pause", {"--pause-ms", "-5"}},
    {"split_delay_not_a_number", {"--split-delay-ms", "x"}},
    {"negative_close_mid_line", {"--close-mid-line", "-1"}},
    {"empty_transcript", {"--transcript", ""}},
    {"roll_log_without_a_file", {"--roll-log"}},
    {"tls_without_a_key", {"--tls", "c.pem"}},
    {"tls_with_an_inline_value", {"--tls=c.pem", "k.pem"}},
    {"unknown_option", {"--bogus"}},
    {"bare_word", {"4449"}},
    {"once_with_a_value", {"--once=yes"}},
    {"colour_8", {"--colour=8"}},
    {"colour_empty", {"--colour="}},
    {"colour_8_apart", {"--colour", "8"}},
    {"latin1_with_a_value", {"--latin1=yes"}},
    {"short_option", {"-p", "4449"}},
    {"answers_without_the_accept", {"--answers", "reroll"}},
    {"answers_with_an_empty_reroll", {"--answers", ",accept"}},
    {"answers_the_same_word_twice", {"--answers", "Go,go"}},
    {"answers_with_a_blank", {"--answers", "re roll,accept"}},
    {"answers_with_three_words", {"--answers", "a,b,c"}},
    {"hang_up_after_zero", {"--hang-up-after", "0"}},
    {"negative_keep_after", {"--keep-after", "-1"}},
};

class BadArgumentsTest : public ::testing::TestWithParam<BadArguments> {};

// Only the presence of an error is checked, not its text.
TEST_P(BadArgumentsTest, AreRejected) {
    EXPECT_NE(parse(GetParam().args).error, "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, BadArgumentsTest, ::testing::ValuesIn(kBadArguments),
                         [](const auto& info) { return std::string(info.param.name); });

// --help is no error; usage() takes the program name and must mention each of these options.
TEST(OptionsTest, Help) {
    const ParsedOptions p = parse({"--help"});
    EXPECT_EQ(p.error, "");
    EXPECT_TRUE(p.help);
    EXPECT_NE(usage("srv").find("--transcript FILE"), std::string::npos);
    EXPECT_NE(usage("srv").find("--roll-log FILE"), std::string::npos);
    EXPECT_NE(usage("srv").find("--colour [16|256]"), std::string::npos);
    EXPECT_NE(usage("srv").find("--latin1"), std::string::npos);
    for (const char* option : {"--telnet", "--no-ga", "--lf-cr"})
        EXPECT_NE(usage("srv").find(option), std::string::npos) << option;
}

}  // namespace
