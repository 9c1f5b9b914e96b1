// The output log: line ends rewritten to the CR LF pairs the box breaks lines at, appended at the end.
#include <QAbstractScrollArea>
#include <QScrollBar>

#include "platform/LogView.h"
#include "tests/DialogFixture.h"

namespace {

struct AppendCase {
    const char* name;
    std::vector<std::string> texts;
    std::string shown;
};

void PrintTo(const AppendCase& c, std::ostream* out) {
    *out << c.name;
}

const AppendCase kAppends[] = {
    {"LF_CR_is_one_line_end", {"Welcome\n\r", "next"}, "Welcome\r\nnext"},
    {"CR_LF_is_two", {"Welcome\r\n", "next"}, "Welcome\r\n\r\nnext"},
    {"lone_CR", {"a\rb"}, "a\r\nb"},
    {"lone_LF", {"a\nb"}, "a\r\nb"},
    {"connected_message_is_followed_by_an_empty_line",
     {"Successfully connected\r\n"},
     "Successfully connected\r\n\r\n"},
    {"no_line_end_continues_the_line",
     {"Server disconnected", "Socket disconnected\r\n"},
     "Server disconnectedSocket disconnected\r\n\r\n"},
    {"the_word_CRLF_is_a_line_break", {"say CRLF now"}, "say \r\n now"},
    {"crlf_in_lower_case_stays", {"say crlf"}, "say crlf"},
    {"empty_text_appends_nothing", {"abc", ""}, "abc"},
    {"only_up_to_the_first_zero_byte", {std::string("seen\0unseen", 11), "!"}, "seen!"},
    {"bytes_of_8_bits_and_escapes_kept", {"\x1b[1m\xe9t\xe9\x1b[0m"}, "\x1b[1m\xe9t\xe9\x1b[0m"},
    {"LF_LF_CR_CR", {"a\n\n\r\rb"}, "a\r\n\r\n\r\nb"},
};

class AppendTest : public DialogTest, public ::testing::WithParamInterface<AppendCase> {};

}  // namespace

TEST_P(AppendTest, RewritesLineEnds) {
    const AppendCase& c = GetParam();
    Open();
    for (const std::string& t : c.texts)
        dlg->AppendOutput(CString(t.data(), static_cast<int>(t.size())));
    EXPECT_EQ(Log(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Texts, AppendTest, ::testing::ValuesIn(kAppends),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, AppendGoesToTheEndAndShowsIt) {
    Open();
    for (int i = 0; i < 200; ++i)
        dlg->AppendOutput(CString(("line " + std::to_string(i) + "\n").c_str()));
    // The user clicks somewhere at the top; the next text still goes to the end.
    dlg->m_editOutput.SetSel(0, 0);
    dlg->AppendOutput("last");
    const std::string log = Log();
    EXPECT_EQ(log.substr(log.size() - 14), "line 199\r\nlast");
    auto* view = reinterpret_cast<QAbstractScrollArea*>(dlg->m_editOutput.m_hWnd);
    EXPECT_GT(view->verticalScrollBar()->maximum(), 150);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum())
        << "the end is in view";
}

TEST_F(DialogTest, LongSessionKeepsTheLogBounded) {
    Open();
    const std::string line(99, 'x');
    const int lines = static_cast<int>(logview::kCapacity / 50);  // twice the capacity
    for (int i = 0; i < lines; ++i)
        dlg->AppendOutput(CString((line + std::to_string(i % 10) + "\n").c_str()));
    const std::string log = Log();
    EXPECT_LE(log.size(), static_cast<size_t>(logview::kCapacity) * 102 / 100);
    EXPECT_GE(log.size(), static_cast<size_t>(logview::kCapacity) / 2);
    EXPECT_EQ(log.substr(log.size() - 102), line + std::to_string((lines - 1) % 10) + "\r\n")
        << "the newest text is kept";
    EXPECT_EQ(log.substr(0, 99), line) << "trimming drops whole lines";
}

TEST_F(DialogTest, AGrowingLineStaysCheapAndBounded) {
    Open();
    // A keep-prompt without a line end, once per roll: one line that grows for the whole session.
    const std::string prompt = "Keep these stats? (y/n) ";
    const int rolls = static_cast<int>(logview::kCapacity / prompt.size()) + 1000;
    for (int i = 0; i < rolls; ++i)
        dlg->AppendOutput(prompt.c_str());
    const std::string log = Log();
    EXPECT_EQ(dlg->m_editOutput.GetLineCount(), 1);
    EXPECT_LE(log.size(), static_cast<size_t>(logview::kCapacity));
    EXPECT_EQ(log.substr(log.size() - prompt.size()), prompt);
    dlg->AppendOutput("\nStr: 3\n");
    EXPECT_EQ(dlg->m_editOutput.GetLineCount(), 3);
    EXPECT_EQ(Log().substr(Log().size() - 10), "\r\nStr: 3\r\n");
}

TEST_F(DialogTest, LogPositionsCountLineBreaksAsTwo) {
    Open();
    dlg->AppendOutput("ab\ncde\nf");
    CEdit& log = dlg->m_editOutput;
    EXPECT_EQ(log.GetLineCount(), 3);
    const int starts[] = {0, 4, 9};
    const int lengths[] = {2, 3, 1};
    for (int line = 0; line < 3; ++line) {
        EXPECT_EQ(log.LineIndex(line), starts[line]) << line;
        EXPECT_EQ(log.LineLength(starts[line]), lengths[line]) << line;
    }
    EXPECT_EQ(log.LineIndex(3), -1);
    // Replacing a selection in the middle, across a line break.
    log.SetSel(1, 6);
    log.ReplaceSel("X\r\nY");
    EXPECT_EQ(Log(), "aX\r\nYe\r\nf");
    int start = 0, end = 0;
    log.GetSel(start, end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 5);
}
