// Escape sequences as the matcher and the log read them. Each row gives one line of the server's bytes,
// the plain text the matcher sees and the styled text the log shows: both are checked from the same row,
// and the log's text must be the matcher's, so the two readings cannot drift apart.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "tests/text/StyledText.h"
#include "text/PlainText.h"
#include "text/Sgr.h"

namespace {

using text::TextStyle;

// Bold with no colour set, the style that SGR 1 alone gives in the rows below.
TextStyle Bold() {
    return Fg(TextStyle::kDefaultColour, true);
}

struct EscapeCase {
    const char* name;
    std::string bytes;
    std::string plain;              // what the matcher sees
    std::vector<StyledText> shown;  // what the log shows, adjacent spans of one style joined
};

std::ostream& operator<<(std::ostream& os, const EscapeCase& c) {
    return os << c.name;
}

// The log's spans, adjacent ones of the same style joined (the log keeps them as one run).
std::vector<StyledText> ShownOf(const std::string& bytes) {
    // A new Parser for each call, so no state from one row reaches the next.
    text::Parser parser;
    std::vector<text::Span> spans;
    parser.Feed(bytes, spans);
    std::vector<StyledText> shown;
    for (const text::Span& span : spans) {
        // Joining spans of equal style makes the comparison blind to where Feed cuts its output:
        // in the private CSI row the five letters compare as the one entry {"abcde", default},
        // however many spans Feed gives.
        if (!shown.empty() && shown.back().style == span.style)
            shown.back().text.append(span.text);
        else
            shown.push_back({std::string(span.text), span.style});
    }
    return shown;
}

// An OSC body of 602 bytes, longer than Tokenizer::kMaxString. The row built from it expects every
// byte after the first kMaxString + 1 bytes of this body to come through as text.
const std::string kLongTitle = "0;" + std::string(600, 't');

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

}  // namespace

TEST_P(EscapeTest, TheMatcherSeesWhatTheLogShows) {
    const EscapeCase& c = GetParam();
    std::string joined;
    for (const StyledText& s : c.shown)
        joined += s.text;
    // This checks the row itself, not the code under test, and stops the test if the row's spans
    // don't spell its plain text.
    ASSERT_EQ(joined, c.plain) << "the row itself: the log's text is the matcher's";

    EXPECT_EQ(text::PlainText(c.bytes), c.plain);
    // The buffer is one byte longer than the input and filled with '?'. PlainTextInto returns how
    // many bytes it wrote, and the resize keeps just those, so room never runs short and leftover
    // '?' bytes are cut off.
    std::string into(c.bytes.size() + 1, '?');
    into.resize(text::PlainTextInto(c.bytes, into.data(), into.size()));
    EXPECT_EQ(into, c.plain) << "into a buffer";
    EXPECT_EQ(ShownOf(c.bytes), c.shown);
}

// Rows read like this: {} is the default style, Fg gives a foreground on the default background,
// and {fg, bg, bold} sets all three. In the SGR row, 1;31 gives 0xFF0000 with bold, while 31 alone
// gives 0xCD0000 in later rows; 38;5;208 gives 0xFF8700, and 48;2;1;2;3 then adds background
// 0x010203 to that foreground.
INSTANTIATE_TEST_SUITE_P(
    Table, EscapeTest,
    ::testing::Values(
        EscapeCase{"plain text", "Str: 13 Int: 9", "Str: 13 Int: 9", {{"Str: 13 Int: 9", {}}}},
        EscapeCase{"SGR colours",
                   "\x1b[1;31mStr:\x1b[0m 13 \x1b[38;5;208mInt\x1b[48;2;1;2;3m:",
                   "Str: 13 Int:",
                   {{"Str:", Fg(0xFF0000, true)},
                    {" 13 ", {}},
                    {"Int", Fg(0xFF8700)},
                    {":", {0xFF8700, 0x010203, false}}}},
        EscapeCase{"ESC ESC: the first stands alone", "\x1b\x1b[1mStr: 10", "Str: 10", {{"Str: 10", Bold()}}},
        EscapeCase{"a lone ESC at the end", "Str: 10\x1b", "Str: 10", {{"Str: 10", {}}}},
        EscapeCase{"a lone ESC before a control", "a\x1b\tb", "a\tb", {{"a\tb", {}}}},
        EscapeCase{"a lone ESC before an 8-bit byte", "a\x1b\xe9z", "a\xe9z", {{"a\xe9z", {}}}},
        EscapeCase{"an unterminated OSC runs to the end", "a\x1b]0;title", "a", {{"a", {}}}},
        EscapeCase{"an unterminated OSC ends at the line end",
                   "a\x1b]0;lost\r\nStr: 10",
                   "a\r\nStr: 10",
                   {{"a\r\nStr: 10", {}}}},
        EscapeCase{"an unterminated DCS ends at a lone LF", "\x1bPq#0\nStr", "\nStr", {{"\nStr", {}}}},
        EscapeCase{"strings ended by BEL and ST",
                   "\x1b]0;t\x07"
                   "a\x1b]2;t\x1b\\b",
                   "ab",
                   {{"ab", {}}}},
        EscapeCase{"strings cancelled by CAN and SUB",
                   "\x1b]0;t\x18"
                   "a\x1b_x\x1a"
                   "b",
                   "ab",
                   {{"ab", {}}}},
        EscapeCase{"an ESC inside a string begins an escape", "\x1b]0;t\x1b[1mb", "b", {{"b", Bold()}}},
        EscapeCase{"a string past 512 bytes gives way",
                   "\x1b]" + kLongTitle + "x",
                   kLongTitle.substr(text::Tokenizer::kMaxString + 1) + "x",
                   {{kLongTitle.substr(text::Tokenizer::kMaxString + 1) + "x", {}}}},
        EscapeCase{"private and intermediate CSI codes",
                   "a\x1b[7zb\x1b[?25lc\x1b[>1md\x1b[1 qe",
                   "abcde",
                   {{"abcde", {}}}},
        EscapeCase{"a CSI cut by a control byte", "a\x1b[31\tb", "a\tb", {{"a\tb", {}}}},
        EscapeCase{"a CSI cut by a line end", "a\x1b[1\r\nb", "a\r\nb", {{"a\r\nb", {}}}},
        EscapeCase{"a CSI cut by an 8-bit byte", "a\x1b[1\xe9m", "a\xe9m", {{"a\xe9m", {}}}},
        EscapeCase{"a CSI cut by ESC", "a\x1b[1\x1b[31mb", "ab", {{"a", {}}, {"b", Fg(0xCD0000)}}},
        EscapeCase{"a CSI cut off at the end", "Str: 13\x1b[1;3", "Str: 13", {{"Str: 13", {}}}},
        EscapeCase{"an 8-bit CSI is read as ESC [",
                   "a\x9b"
                   "31mb",
                   "ab",
                   {{"a", {}}, {"b", Fg(0xCD0000)}}},
        EscapeCase{"8-bit OSC strings ended by BEL and by ST",
                   "\x9d"
                   "0;t\x07"
                   "a\x9d"
                   "2;t\x9c"
                   "b",
                   "ab",
                   {{"ab", {}}}},
        EscapeCase{"other controls of the 8-bit range are dropped",
                   "a\x80"
                   "b\x85"
                   "c\x9a\x9c"
                   "d",
                   "abcd",
                   {{"abcd", {}}}},
        EscapeCase{"UTF-8 characters keep their bytes of 0x80 to 0x9F",
                   "\xc4\x9b \xe2\x80\x9d",
                   "\xc4\x9b \xe2\x80\x9d",
                   {{"\xc4\x9b \xe2\x80\x9d", {}}}},
        EscapeCase{"a byte of 0x9B after an unfinished UTF-8 lead is a CSI",
                   "x\xe2\x9b"
                   "1mb",
                   "x\xe2"
                   "b",
                   {{"x\xe2", {}}, {"b", Bold()}}},
        EscapeCase{"two- and three-byte escapes",
                   "\x1b(Ba\x1b=b\x1b"
                   "7c\x1b#8d",
                   "abcd",
                   {{"abcd", {}}}},
        EscapeCase{"an intermediate escape cut by a line end", "a\x1b(\nb", "a\nb", {{"a\nb", {}}}},
        EscapeCase{"8-bit bytes past 0x9F are text after an 8-bit CSI",
                   "\x9b"
                   "31m\xff\xe9",
                   "\xff\xe9",
                   {{"\xff\xe9", Fg(0xCD0000)}}}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) {
        // gtest accepts only letters, digits and underscores in a test name, so every other
        // character of the row's name becomes '_': "a lone ESC at the end" becomes
        // a_lone_ESC_at_the_end.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(PlainTextInto, StopsAtTheCapacity) {
    char out[5];
    // The plain text here is "abcdefg", seven bytes, but the buffer holds five: PlainTextInto
    // writes "abcde" and returns 5, and the check reads exactly those five bytes, with no
    // terminator expected.
    EXPECT_EQ(text::PlainTextInto("\x1b[1mab\x1b[0mcdefg", out, sizeof out), 5u);
    EXPECT_EQ(std::string(out, 5), "abcde");
}
