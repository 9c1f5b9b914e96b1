#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Options.h"

using namespace quenlith::demo;

namespace {

ParsedOptions parse(const std::vector<std::string_view>& args) {
    return parseOptions(args);
}

TEST(OptionsTest, Defaults) {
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

TEST(OptionsTest, AcceptsValidArguments) {
    struct Case {
        std::vector<std::string_view> args;
        std::function<bool(const ServerOptions&)> check;
    };
    const Case cases[] = {
        {{"--port", "0"}, [](auto& o) { return o.port == 0; }},
        {{"--port=65535"}, [](auto& o) { return o.port == 65535; }},
        {{"--once"}, [](auto& o) { return o.maxConnections == 1; }},
        {{"--max-connections", "5", "--once"}, [](auto& o) { return o.maxConnections == 1; }},
        {{"--once", "--max-connections", "5"}, [](auto& o) { return o.maxConnections == 1; }},
        {{"--max-connections", "3"}, [](auto& o) { return o.maxConnections == 3; }},
        {{"--bind", "localhost"}, [](auto& o) { return o.bind == "127.0.0.1"; }},
        {{"--bind", "0.0.0.0"}, [](auto& o) { return o.bind == "0.0.0.0"; }},
        {{"--bind=::1"}, [](auto& o) { return o.bind == "::1"; }},
        {{"--seed", "4294967295"}, [](auto& o) { return o.seed == 4294967295u; }},
        {{"--seed", "0"}, [](auto& o) { return o.seed == 0u; }},
        {{"--dice", "4d6"}, [](auto& o) { return o.dice == DiceKind::FourD6DropLowest; }},
        {{"--format", "upper", "--colour"},
         [](auto& o) {
             return o.session.format == StatFormat::Upper && o.session.colour == Colour::Basic16;
         }},
        {{"--colour", "--once"},
         [](auto& o) { return o.session.colour == Colour::Basic16 && o.maxConnections == 1; }},
        {{"--colour", "256"}, [](auto& o) { return o.session.colour == Colour::Xterm256; }},
        {{"--colour=16"}, [](auto& o) { return o.session.colour == Colour::Basic16; }},
        {{"--colour=256", "--latin1"},
         [](auto& o) { return o.session.colour == Colour::Xterm256 && o.session.latin1; }},
        {{"--format=paren"}, [](auto& o) { return o.session.format == StatFormat::Paren; }},
        {{"--sequence", "13,9,12,15,11,10;18,18,18,18,18,18"},
         [](auto& o) { return o.sequence.size() == 2 && o.sequence[1][5] == 18; }},
        {{"--pause-ms", "250", "--split", "--split-delay-ms", "0"},
         [](auto& o) { return o.pauseMs == 250 && o.split && o.splitDelayMs == 0; }},
        {{"--close-mid-line", "0", "--rolls", "100000"},
         [](auto& o) { return o.session.closeMidLine == 0 && o.session.rollLimit == 100000; }},
        {{"--transcript", "/tmp/t.bin"}, [](auto& o) { return o.transcript == "/tmp/t.bin"; }},
        {{"--port", "1", "--port", "2"}, [](auto& o) { return o.port == 2; }},
    };
    for (const auto& c : cases) {
        const ParsedOptions p = parse(c.args);
        std::string joined;
        for (auto a : c.args) {
            joined.append(a).append(" ");
        }
        EXPECT_EQ(p.error, "") << joined;
        EXPECT_TRUE(c.check(p.options)) << joined;
    }
}

TEST(OptionsTest, RejectsBadArguments) {
    const std::vector<std::vector<std::string_view>> cases = {
        {"--port", "65536"},
        {"--port", "-1"},
        {"--port"},
        {"--port", "12x"},
        {"--port", ""},
        {"--bind", "example.com"},
        {"--bind", "127.0.0.256"},
        {"--bind"},
        {"--dice", "2d6"},
        {"--format", "fancy"},
        {"--sequence", "1,2,3"},
        {"--rolls", "0"},
        {"--max-connections", "0"},
        {"--seed", "4294967296"},
        {"--pause-ms", "-5"},
        {"--split-delay-ms", "x"},
        {"--close-mid-line", "-1"},
        {"--transcript", ""},
        {"--bogus"},
        {"4449"},
        {"--once=yes"},
        {"--colour=8"},
        {"--colour="},
        {"--colour", "8"},
        {"--latin1=yes"},
        {"-p", "4449"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (auto a : args) {
            joined.append(a).append(" ");
        }
        EXPECT_NE(parse(args).error, "") << joined;
    }
}

TEST(OptionsTest, Help) {
    const ParsedOptions p = parse({"--help"});
    EXPECT_EQ(p.error, "");
    EXPECT_TRUE(p.help);
    EXPECT_NE(usage("srv").find("--transcript FILE"), std::string::npos);
    EXPECT_NE(usage("srv").find("--colour [16|256]"), std::string::npos);
    EXPECT_NE(usage("srv").find("--latin1"), std::string::npos);
}

}  // namespace
