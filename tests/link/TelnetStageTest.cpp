// The telnet stage's window-size option over a source whose bytes a test controls: what it answers to
// the server's requests and when it tells the size, byte for byte.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "link/TelnetStage.h"

namespace {

// Source that hands out exactly the bytes the test appends and never reports an end.
class Bytes : public CByteSource {
public:
    std::string waiting;

    bool Readable() override { return !waiting.empty(); }
    unsigned long Waiting() override { return static_cast<unsigned long>(waiting.size()); }
    bool Ended() override { return false; }
    bool Next(char& c, bool peek) override {
        if (waiting.empty())
            return false;
        c = waiting.front();
        if (!peek)
            waiting.erase(0, 1);
        return true;
    }
};

// Telnet command and option codes, named so expected bytes can be built from them.
constexpr int WILL = 251, WONT = 252, DO = 253, DONT = 254, SB = 250, SE = 240, NAWS = 31;

std::string Iac(std::initializer_list<int> bytes) {
    std::string s = "\xff";
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

// IAC SB NAWS and the four bytes given as they go on the wire, IAC SE.
std::string Size(std::initializer_list<int> wire) {
    // substr(1) drops the IAC that Iac puts in front, so the wire bytes follow SB NAWS directly; a
    // 255 among them has to be listed twice by the case.
    return Iac({SB, NAWS}) + Iac(wire).substr(1) + Iac({SE});
}

// One thing that happens to the stage: the server's bytes arrive, the window's size is set, or the
// connection starts again.
struct Step {
    enum { kServer, kSize, kReset } what;
    std::string bytes;
    // Read only by kSize steps.
    unsigned columns = 0, rows = 0;
};

Step Server(std::string bytes) {
    return {Step::kServer, std::move(bytes)};
}
Step SizeIs(unsigned columns, unsigned rows) {
    return {Step::kSize, {}, columns, rows};
}
Step Reset() {
    return {Step::kReset, {}};
}

struct NawsCase {
    const char* name;
    std::vector<Step> steps;
    std::string sent;  // everything the stage sent, in order
    std::string text;  // what the stage passed on
};

void PrintTo(const NawsCase& c, std::ostream* out) {
    *out << c.name;
}

// Each size goes out as two 16-bit big-endian values: 511 = 1·256 + 255 gives the bytes 1 and 255
// with the 255 doubled, and 70000 is above 65535, so it goes out as 255 255, each doubled. The
// size is sent only once the server has asked with DO. A second DO, an unchanged size, or any size
// after DONT sends nothing, and DONT itself is answered with WONT.
const NawsCase kNawsCases[] = {
    {"do_naws_is_agreed_and_the_size_follows",
     {SizeIs(80, 24), Server(Iac({DO, NAWS}))},
     Iac({WILL, NAWS}) + Size({0, 80, 0, 24}),
     ""},
    {"a_255_byte_is_doubled",
     {SizeIs(255, 511), Server(Iac({DO, NAWS}))},
     Iac({WILL, NAWS}) + Size({0, 255, 255, 1, 255, 255}),
     ""},
    {"a_size_beyond_16_bits_is_the_largest",
     {SizeIs(70000, 3), Server(Iac({DO, NAWS}))},
     Iac({WILL, NAWS}) + Size({255, 255, 255, 255, 0, 3}),
     ""},
    {"no_size_yet_is_zero", {Server(Iac({DO, NAWS}))}, Iac({WILL, NAWS}) + Size({0, 0, 0, 0}), ""},
    {"a_new_size_is_told_again_and_the_same_one_not",
     {SizeIs(80, 24), Server(Iac({DO, NAWS})), SizeIs(100, 24), SizeIs(100, 24), SizeIs(100, 30)},
     Iac({WILL, NAWS}) + Size({0, 80, 0, 24}) + Size({0, 100, 0, 24}) + Size({0, 100, 0, 30}),
     ""},
    {"nothing_is_told_before_the_server_asks", {SizeIs(80, 24), SizeIs(90, 20)}, "", ""},
    {"a_second_do_is_no_new_request",
     {SizeIs(80, 24), Server(Iac({DO, NAWS}) + Iac({DO, NAWS}))},
     Iac({WILL, NAWS}) + Size({0, 80, 0, 24}),
     ""},
    {"dont_naws_ends_the_reports",
     {SizeIs(80, 24), Server(Iac({DO, NAWS})), Server(Iac({DONT, NAWS})), SizeIs(90, 24)},
     Iac({WILL, NAWS}) + Size({0, 80, 0, 24}) + Iac({WONT, NAWS}),
     ""},
    {"the_server_offering_naws_is_refused", {Server(Iac({WILL, NAWS}))}, Iac({DONT, NAWS}), ""},
    {"a_new_connection_forgets_the_request_but_keeps_the_size",
     {SizeIs(80, 24), Server(Iac({DO, NAWS})), Reset(), SizeIs(90, 24), Server(Iac({DO, NAWS}))},
     Iac({WILL, NAWS}) + Size({0, 80, 0, 24}) + Iac({WILL, NAWS}) + Size({0, 90, 0, 24}),
     ""},
    {"text_around_the_request_is_untouched",
     {SizeIs(80, 24), Server("a" + Iac({DO, NAWS}) + "b")},
     Iac({WILL, NAWS}) + Size({0, 80, 0, 24}),
     "ab"},
};

class NawsTest : public ::testing::TestWithParam<NawsCase> {};

}  // namespace

TEST_P(NawsTest, AnswersAndTellsTheSize) {
    Bytes below;
    std::string sent;
    std::string text;
    CTelnetStage stage(
        below, [&](const char* data, std::size_t length) { sent.append(data, length); }, nullptr);
    for (const Step& step : GetParam().steps) {
        switch (step.what) {
            case Step::kServer:
                below.waiting += step.bytes;
                // Drains every byte the stage passes on once the server's bytes are queued; the
                // telnet commands are consumed, and only text comes out.
                for (char c = 0; stage.Next(c);)
                    text += c;
                break;
            case Step::kSize:
                stage.SetWindowSize(step.columns, step.rows);
                break;
            case Step::kReset:
                // Forgets the server's request, so nothing is told until the next DO, which then
                // carries the size set after the reset.
                stage.Reset();
                break;
        }
    }
    EXPECT_EQ(sent, GetParam().sent);
    EXPECT_EQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Stage, NawsTest, ::testing::ValuesIn(kNawsCases),
                         [](const auto& info) { return std::string(info.param.name); });
