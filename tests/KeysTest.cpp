// The keys a player works with: moving about the log, the send box's history, and where the focus goes
// as the connection and the rolls go.
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <string>

#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"
#include "ui/widgets/LogView.h"

namespace {

// Delivers a press and then the matching release synchronously to `widget` itself, so the widget's
// handlers have run by the time this returns.
void PressOn(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(widget, &release);
}

}  // namespace

TEST_F(DialogTest, LogKeysMoveTheCaretAndTheViewToTheEndsAndByPages) {
    Open();
    for (int i = 0; i < 200; ++i)
        dlg->AppendOutput("line " + std::to_string(i) + "\n", CQuenlithDlg::OutputFrom::kServer);
    dlg->AppendOutput("prompt> ", CQuenlithDlg::OutputFrom::kServer);
    LogView* view = dlg->m_editOutput;
    QScrollBar* bar = view->verticalScrollBar();
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(view)->textInterface();
    ASSERT_NE(text, nullptr);
    // Character count of the whole log, which is where Ctrl+End must leave the caret.
    const int end = text->characterCount();
    // The caret's line, and whether the view has reached `top`.
    const auto caretLine = [&] { return view->CaretLine(); };
    const auto viewAt = [&](int top) { return SpinUntil([&] { return bar->value() == top; }); };
    // Appending scrolls the view to the bottom; a maximum above 150 means far more lines than one
    // page, so Page Up and Page Down have room to move both ways.
    ASSERT_TRUE(SpinUntil([&] { return bar->maximum() > 150 && bar->value() == bar->maximum(); }));
    // Page Up and Page Down move by the scroll bar's page step, so the caret lines and view tops
    // expected below are counted in it.
    const int page = bar->pageStep();
    ASSERT_GT(page, 2);

    PressOn(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(text->cursorPosition(), 0) << "Ctrl+Home: the caret at the log's start";
    EXPECT_TRUE(viewAt(0)) << "and the start in view";

    PressOn(view, Qt::Key_PageDown);
    EXPECT_EQ(caretLine(), page) << "Page Down: a page further";
    EXPECT_TRUE(viewAt(page)) << "the view a page further with it";
    PressOn(view, Qt::Key_PageUp);
    EXPECT_EQ(caretLine(), 0) << "Page Up: back a page";
    EXPECT_TRUE(viewAt(0));
    PressOn(view, Qt::Key_PageUp);
    EXPECT_EQ(text->cursorPosition(), 0) << "no further than the start";

    PressOn(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(text->cursorPosition(), end) << "Ctrl+End: the caret after the last text";
    EXPECT_TRUE(viewAt(bar->maximum())) << "and the end in view";
    PressOn(view, Qt::Key_PageDown);
    EXPECT_EQ(text->cursorPosition(), end) << "no further than the end";
    PressOn(view, Qt::Key_PageUp);
    EXPECT_EQ(caretLine(), 200 - page) << "a page up from the last line";
    EXPECT_TRUE(viewAt(bar->maximum() - page));

    PressOn(view, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    long long a = 0, b = 0;
    view->Selection(a, b);
    EXPECT_EQ(a, 0) << "Shift+Ctrl+Home selects to the start";
    EXPECT_EQ(b, view->LineStart(200 - page) + 8);
}

TEST_F(DialogTest, UpAndDownBringBackTheLinesSentButNeverAPassword) {
    Open();
    Peer peer;
    ConnectTo(peer);
    QWidget* box = dlg->Control(IDC_SEND_TEXT);
    // Each send checks that the peer gets exactly the line plus CR LF, so every entry is known to
    // have gone out before the history is walked.
    const auto send = [&](const char* line) {
        SetText(IDC_SEND_TEXT, line);
        Click(IDC_SEND);
        const std::string sent = std::string(line) + "\r\n";
        EXPECT_EQ(peer.Read(sent.size()), sent);
    };
    // The server turns its echo on (IAC WILL ECHO) or off, and the program has answered.
    const auto echo = [&](bool on) {
        ASSERT_TRUE(peer.Write(std::string{'\xFF', on ? '\xFB' : '\xFC', '\x01'}));
        ASSERT_TRUE(SpinUntil([&] { return dlg->m_bServerEchoes == on; }));
        // The program's three-byte answer to the echo command is read off so it does not sit ahead
        // of the next sent line in peer.Read.
        EXPECT_EQ(peer.Read(3).size(), 3u);
    };
    send("north");
    send("look");
    send("look");
    echo(true);
    send("s3cret");
    echo(false);
    send("say hi");

    // Text typed but not sent; walking Down past the newest entry must bring it back as it was.
    SetText(IDC_SEND_TEXT, "half typ");
    struct Step {
        Qt::Key key;
        const char* shown;
    };
    const Step steps[] = {
        {Qt::Key_Up, "say hi"},     {Qt::Key_Up, "look"},       {Qt::Key_Up, "north"},
        {Qt::Key_Up, "north"},      {Qt::Key_Down, "look"},     {Qt::Key_Down, "say hi"},
        {Qt::Key_Down, "half typ"}, {Qt::Key_Down, "half typ"},
    };
    // Both walks are joined with bars so one comparison shows the whole sequence: Up at the oldest
    // entry stays on north, and Down past the typed text stays on it.
    std::string walked, expected;
    for (const Step& step : steps) {
        PressOn(box, step.key);
        walked += Text(IDC_SEND_TEXT) + "|";
        expected += std::string(step.shown) + "|";
    }
    EXPECT_EQ(walked, expected)
        << "newest first, a repeat once, the password never, and back to what was being typed";

    // Up brings back say hi again, and sending it leaves say hi as the first entry Up shows.
    PressOn(box, Qt::Key_Up);
    Click(IDC_SEND);
    EXPECT_EQ(peer.Read(8), "say hi\r\n") << "a line brought back is sent as any other";
    PressOn(box, Qt::Key_Up);
    EXPECT_EQ(Text(IDC_SEND_TEXT), "say hi");
}

TEST_F(DialogTest, TheFocusGoesToTheSendBoxAndTheGameBoxesTakeNoTypingWhileConnected) {
    Open();
    QWidget* sendBox = dlg->Control(IDC_SEND_TEXT);
    auto* server = static_cast<QLineEdit*>(dlg->Control(IDC_SERVER));
    auto* port = static_cast<QLineEdit*>(dlg->Control(IDC_PORT));
    // Focus starts in the server box so the check below shows the connect moving it.
    server->setFocus();
    Peer peer;
    ConnectTo(peer);
    EXPECT_EQ(QApplication::focusWidget(), sendBox) << "after the connect";
    const std::string host = Text(IDC_SERVER);
    for (QLineEdit* box : {server, port}) {
        EXPECT_TRUE(box->isReadOnly());
        EXPECT_TRUE(box->isEnabled()) << "a screen reader still reads it";
        // The press carries the text "x", which a writable QLineEdit would insert; the unchanged
        // texts below show both boxes ignored it.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(box, &typed);
    }
    EXPECT_EQ(Text(IDC_SERVER), host);
    EXPECT_EQ(Text(IDC_PORT), std::to_string(peer.Port()));

    const std::string high = "Str: 18 Int: 17 Wis: 16 Dex: 15 Con: 14 Cha: 9\r\n";
    for (int button : {IDC_DISCARD, IDC_ACCEPT}) {
        ASSERT_TRUE(peer.Write(high));
        ASSERT_TRUE(SpinUntil([&] { return Enabled(IDC_ACCEPT); }));
        // Focus sits on the button as a real click would leave it, so the check shows the handler
        // moving it to the send box.
        dlg->Control(button)->setFocus();
        Click(button);
        EXPECT_EQ(QApplication::focusWidget(), sendBox) << "after " << Text(button) << ", not on Disconnect";
        EXPECT_EQ(peer.Read(3), button == IDC_ACCEPT ? "y\r\n" : "n\r\n");
    }

    Click(IDC_DISCONNECT);
    EXPECT_FALSE(server->isReadOnly()) << "disconnected, the game can be changed";
    EXPECT_FALSE(port->isReadOnly());
}
