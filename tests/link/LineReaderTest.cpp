// The line reader over a source whose bytes a test controls exactly: what is waiting, what arrives
// while a line is read, and when the peer closes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "link/LineReader.h"

namespace {

class ScriptedSource : public CByteSource {
public:
    std::string waiting;
    std::string arrivesOnFirstTake;  // comes in after the reader has taken its first byte
    bool closed = false;
    bool inRuns = false;  // hands out what is waiting in one piece, as the telnet stage does

    bool Readable() override { return !waiting.empty() || closed; }
    unsigned long Waiting() override { return static_cast<unsigned long>(waiting.size()); }
    bool Ended() override { return closed && waiting.empty(); }
    bool Next(char& c, bool peek) override {
        if (waiting.empty())
            return false;
        c = waiting.front();
        if (!peek)
            Skip(1);
        return true;
    }
    std::string_view Run() override { return inRuns ? std::string_view(waiting) : std::string_view(); }
    void Skip(std::size_t n) override {
        waiting.erase(0, n);
        waiting += arrivesOnFirstTake;
        arrivesOnFirstTake.clear();
    }
};

struct ReadCase {
    const char* name;
    std::string waiting;
    std::string arrives;
    bool closed;
    std::vector<std::string> lines;  // read until nothing is readable
    bool ends;                       // the last read found the peer gone
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

const ReadCase kReads[] = {
    {"cr_lf_is_one_line_end", "abc\r\n", "", false, {"abc\r\n"}, false},
    {"lf_cr_is_one_line_end", "abc\n\r", "", false, {"abc\n\r"}, false},
    {"cr_cr_then_lf_alone", "abc\r\r\n", "", false, {"abc\r\r", "\n"}, false},
    {"two_lines_in_one_packet", "one\r\ntwo\n", "", false, {"one\r\n", "two\n"}, false},
    {"a_line_without_its_end_yet", "Keep? ", "", false, {"Keep? "}, false},
    {"bytes_that_arrive_meanwhile_start_the_next_line",
     "Keep? ",
     "Str: 9\r\n",
     false,
     {"Keep? ", "Str: 9\r\n"},
     false},
    {"close_mid_line_returns_the_part_read", "abc", "", true, {"abc"}, true},
    {"close_with_nothing_waiting", "", "", true, {""}, true},
    {"every_byte_is_text", std::string("\xff\x00z\r", 4), "", false, {std::string("\xff\x00z\r", 4)}, false},
};

class LineReaderTest : public ::testing::TestWithParam<ReadCase> {};

}  // namespace

// The same lines whether the source gives its bytes one at a time or in one piece.
TEST_P(LineReaderTest, SplitsTheStreamIntoLines) {
    const ReadCase& c = GetParam();
    for (const bool inRuns : {false, true}) {
        SCOPED_TRACE(inRuns ? "in runs" : "byte by byte");
        ScriptedSource source;
        source.waiting = c.waiting;
        source.arrivesOnFirstTake = c.arrives;
        source.closed = c.closed;
        source.inRuns = inRuns;
        std::vector<std::string> lines;
        serverlink::ReadEnd end = serverlink::ReadEnd::kLine;
        while (source.Readable() && end == serverlink::ReadEnd::kLine) {
            std::string line;
            end = serverlink::ReadLine(source, line);
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(end == serverlink::ReadEnd::kEnded, c.ends);
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, LineReaderTest, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineReader, NothingWaitingIsNotTheEnd) {
    // A protocol stage in front of the socket may leave nothing for the reader after a packet of its
    // own bytes; that is no close.
    ScriptedSource source;
    std::string line;
    EXPECT_EQ(serverlink::ReadLine(source, line), serverlink::ReadEnd::kLine);
    EXPECT_TRUE(line.empty());
}
