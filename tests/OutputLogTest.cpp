// The output log: line ends rewritten to the CR LF pairs the box breaks lines at, appended at the end.
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScrollBar>

#include "platform/LogText.h"
#include "tests/DialogFixture.h"

TEST_F(DialogTest, AppendRewritesLineEnds) {
    const struct {
        const char* name;
        std::vector<std::string> texts;
        std::string shown;
    } cases[] = {
        {"LF CR is one line end", {"Welcome\n\r", "next"}, "Welcome\r\nnext"},
        {"CR LF is two", {"Welcome\r\n", "next"}, "Welcome\r\n\r\nnext"},
        {"lone CR", {"a\rb"}, "a\r\nb"},
        {"lone LF", {"a\nb"}, "a\r\nb"},
        {"connected message is followed by an empty line",
         {"Successfully connected\r\n"},
         "Successfully connected\r\n\r\n"},
        {"no line end continues the line",
         {"Server disconnected", "Socket disconnected\r\n"},
         "Server disconnectedSocket disconnected\r\n\r\n"},
        {"the word CRLF is a line break", {"say CRLF now"}, "say \r\n now"},
        {"crlf in lower case stays", {"say crlf"}, "say crlf"},
        {"empty text appends nothing", {"abc", ""}, "abc"},
        {"only up to the first zero byte", {std::string("seen\0unseen", 11), "!"}, "seen!"},
        {"8-bit and escape bytes kept", {"\x1b[1m\xe9t\xe9\x1b[0m"}, "\x1b[1m\xe9t\xe9\x1b[0m"},
        {"LF LF CR CR", {"a\n\n\r\rb"}, "a\r\n\r\n\r\nb"},
    };
    for (const auto& c : cases) {
        Open();
        for (const std::string& t : c.texts)
            dlg->AppendOutput(CString(t.data(), static_cast<int>(t.size())));
        EXPECT_EQ(Log(), c.shown) << c.name;
    }
}

TEST_F(DialogTest, AppendGoesToTheEndAndShowsIt) {
    Open();
    for (int i = 0; i < 200; ++i)
        dlg->AppendOutput(CString(("line " + std::to_string(i) + "\n").c_str()));
    // The user clicks somewhere at the top; the next text still goes to the end.
    dlg->m_editOutput.SetSel(0, 0);
    dlg->AppendOutput("last");
    const std::string log = Log();
    EXPECT_EQ(log.substr(log.size() - 14), "line 199\r\nlast");
    // The scroll bars follow the text once the event loop runs.
    QCoreApplication::processEvents();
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
