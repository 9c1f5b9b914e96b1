// settings.txt, and sending a text file after an accept.
#include <sys/stat.h>

#include <ostream>

#include "link/RollerSock.h"
#include "sys/Seams.h"
#include "tests/DialogFixture.h"
#include "tests/support/Connection.h"
#include "tests/support/Peer.h"

namespace {

// Reads the parse-string combo box entry by entry as Latin-1 text, so a test can compare the whole
// list, empty and repeated entries included, with what settings.txt held.
std::vector<std::string> Entries(CQuenlithDlg& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.m_comboParse->count(); ++i)
        out.push_back(d.m_comboParse->itemText(i).toLatin1().toStdString());
    return out;
}

}  // namespace

namespace {

// One settings.txt case: the file's bytes and the server, port and parse-string entries the window
// should show after opening with it.
struct SettingsCase {
    const char* name;
    std::string file;
    std::string server;
    unsigned port;
    std::vector<std::string> entries;
};

void PrintTo(const SettingsCase& c, std::ostream* out) {
    *out << c.name;
}

// The first line is the server, the second the port, and each later line is one parse-string
// entry. The port's reading shows in the cases: " 42x" gives 42, "abc" gives 0, "-1" becomes
// 4294967295 once held unsigned, and "99999999999" stops at 2147483647. A file with one line
// leaves the port at 0.
const SettingsCase kSettingsFiles[] = {
    {"three_parts",
     "mud.example.org\n23\nStr: %str\nSTR: %str\n",
     "mud.example.org",
     23,
     {"Str: %str", "STR: %str"}},
    {"CR_LF_line_ends", "10.0.0.5\r\n4000\r\nA %str\r\n", "10.0.0.5", 4000, {"A %str"}},
    {"no_parse_strings", "host\n23\n", "host", 23, {}},
    {"one_line_gives_port_0", "host\n", "host", 0, {}},
    {"empty_file", "", "", 0, {}},
    {"port_not_a_number", "host\nabc\n", "host", 0, {}},
    {"port_with_trailing_text", "host\n 42x\n", "host", 42, {}},
    {"negative_port_wraps", "host\n-1\n", "host", 4294967295u, {}},
    {"port_beyond_int_range_saturates", "host\n99999999999\n", "host", 2147483647u, {}},
    {"spaces_in_a_parse_string_are_kept", "h\n1\n  Str: %str  \n", "h", 1, {"  Str: %str  "}},
    {"empty_and_repeated_entries", "h\n1\nA\n\nA\n", "h", 1, {"A", "", "A"}},
    {"last_line_without_a_line_end", "h\n1\nlast", "h", 1, {"last"}},
};

class SettingsTest : public DialogTest, public ::testing::WithParamInterface<SettingsCase> {};

}  // namespace

TEST_P(SettingsTest, FillServerPortAndParseStrings) {
    const SettingsCase& c = GetParam();
    Open(c.file);
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());
    EXPECT_EQ(Text(IDC_SERVER), c.server);
    // The port is checked both as the stored field and as the text in its box, so 4294967295 must
    // also print that way.
    EXPECT_EQ(dlg->m_nPort, c.port);
    EXPECT_EQ(Text(IDC_PORT), std::to_string(c.port));
    EXPECT_EQ(Entries(*dlg), c.entries);
    // With no entries the combo shows empty text and index -1; otherwise the first entry is chosen
    // and shown.
    EXPECT_EQ(Text(IDC_PARSE), c.entries.empty() ? "" : c.entries.front());
    EXPECT_EQ(dlg->m_comboParse->currentIndex(), c.entries.empty() ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsTest, ::testing::ValuesIn(kSettingsFiles),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Whether settings.txt is a folder rather than missing.
class MissingSettingsTest : public DialogTest, public ::testing::WithParamInterface<bool> {};

}  // namespace

// True puts a folder where settings.txt would be, false leaves it missing; both must give the same
// message and keep the defaults.
TEST_P(MissingSettingsTest, SaysSoAndKeepsTheDefaults) {
    if (GetParam()) {
        ASSERT_EQ(::mkdir(Path("settings.txt").c_str(), 0700), 0);
    }
    // std::nullopt gives Open no file contents, unlike the empty_file case above, which shows no
    // message.
    Open(std::nullopt);
    EXPECT_EQ(sys::seams::TakeMessageBoxTexts(), std::vector<std::string>{"Failed to load settings.txt"});
    EXPECT_EQ(Text(IDC_SERVER), kDefaultServer);
    EXPECT_EQ(Text(IDC_PORT), "4449");
    EXPECT_TRUE(Entries(*dlg).empty());
    EXPECT_EQ(Text(IDC_STATUS), "Ready");
}

INSTANTIATE_TEST_SUITE_P(SettingsFile, MissingSettingsTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "a_folder" : "missing"); });

namespace {

class SendFileTest : public DialogTest {
protected:
    // Sends the file over a fresh connection and returns every byte the server got.
    std::string Sent(const std::string& path) {
        // Each call opens its own window and connection, so a test calls Sent once.
        Open();
        EXPECT_EQ(testsupport::ConnectToPeer(*dlg, peer), "");
        dlg->m_strSendFile = path.c_str();
        dlg->SendTextFile();
        // "File sent" is expected even when nothing goes out: the unreadable-path cases pass
        // through here too.
        EXPECT_EQ(Text(IDC_STATUS), "File sent");
        // Closing the window's side ends the stream, so ReadToEnd can return everything the server
        // got.
        dlg->m_pSocket->Close();
        return peer.ReadToEnd();
    }
    Peer peer;
};

}  // namespace

namespace {

struct FileCase {
    const char* name;
    std::string content;
    std::string sent;
};

void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kLine127(127, 'a');

// Each line goes out ending in CR LF whatever its own ending, and a last line without one gets it
// too. A 127-character line goes whole, while the first line of 128 or more ends the send, so
// later short lines are dropped. A zero byte cuts its line there: "ab\0cd" sends "ab".
const FileCase kFiles[] = {
    {"two_lines", "look\nsay hi\n", "look\r\nsay hi\r\n"},
    {"CR_LF_in_the_file", "look\r\nsay hi\r\n", "look\r\nsay hi\r\n"},
    {"last_line_without_an_end", "a\nb", "a\r\nb\r\n"},
    {"empty_lines_are_bare_line_ends", "\n\nx\n", "\r\n\r\nx\r\n"},
    {"characters_127_go_whole", kLine127 + "\nnext\n", kLine127 + "\r\nnext\r\n"},
    {"a_128_character_line_stops_the_file", "one\n" + std::string(128, 'b') + "\nthree\n", "one\r\n"},
    {"a_200_character_third_line_stops_it", "one\ntwo\n" + std::string(200, 'c') + "\nfour\n",
     "one\r\ntwo\r\n"},
    {"a_line_is_sent_up_to_a_zero_byte", std::string("ab\0cd\nef\n", 9), "ab\r\nef\r\n"},
    {"empty_file", "", ""},
};

class SendEachLineTest : public SendFileTest, public ::testing::WithParamInterface<FileCase> {};

}  // namespace

TEST_P(SendEachLineTest, WithCrLf) {
    const FileCase& c = GetParam();
    WriteFile("commands.txt", c.content);
    EXPECT_EQ(Sent(Path("commands.txt")), c.sent);
    // "look" is a line in the first two cases, so finding it in the log would mean a sent line was
    // logged.
    EXPECT_EQ(Log().find("look"), std::string::npos) << "sent lines are not logged";
}

INSTANTIATE_TEST_SUITE_P(Files, SendEachLineTest, ::testing::ValuesIn(kFiles),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Four paths with nothing to read: an empty path, a name with no file, a folder, and a file of
// mode 0.
enum class Unreadable { NoPath, Missing, Folder, Locked };

void PrintTo(Unreadable u, std::ostream* out) {
    *out << (u == Unreadable::NoPath    ? "no_path"
             : u == Unreadable::Missing ? "missing_file"
             : u == Unreadable::Folder  ? "a_folder"
                                        : "a_file_nobody_may_read");
}

class UnreadableFileTest : public SendFileTest, public ::testing::WithParamInterface<Unreadable> {};

}  // namespace

TEST_P(UnreadableFileTest, SendsNothing) {
    std::string path;
    switch (GetParam()) {
        case Unreadable::NoPath:
            break;
        case Unreadable::Missing:
            path = Path("missing.txt");
            break;
        case Unreadable::Folder:
            path = Path("folder");
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
            break;
        case Unreadable::Locked:
            path = Path("locked.txt");
            WriteFile("locked.txt", "secret\n");
            ASSERT_EQ(::chmod(path.c_str(), 0), 0);
            // A user who can still read a mode-0 file would see it sent, so the case is skipped
            // rather than failed.
            if (::access(path.c_str(), R_OK) == 0)
                GTEST_SKIP() << "this user reads the file anyway";
            break;
    }
    // The path is printed on failure; the NoPath case shows as empty quotes.
    EXPECT_EQ(Sent(path), "") << "'" << path << "'";
}

INSTANTIATE_TEST_SUITE_P(Paths, UnreadableFileTest,
                         ::testing::Values(Unreadable::NoPath, Unreadable::Missing, Unreadable::Folder,
                                           Unreadable::Locked),
                         ::testing::PrintToStringParamName());

TEST_F(DialogTest, ChoosingTheFileToSend) {
    Open();
    // Checking the box with no file chosen asks for one; cancelling leaves none, so clearing it asks again.
    Click(IDC_SEND_FILE_CHECK);
    EXPECT_EQ(sys::seams::TakeFileDialogCount(), 1);
    EXPECT_TRUE(Checked(IDC_SEND_FILE_CHECK)) << "the dialog's outcome does not change the box";
    Click(IDC_SEND_FILE_CHECK);
    EXPECT_EQ(sys::seams::TakeFileDialogCount(), 1);
    EXPECT_FALSE(Checked(IDC_SEND_FILE_CHECK));
    EXPECT_EQ(dlg->m_strSendFile, "");

    // Later file dialogs return a.txt from here on.
    sys::seams::AnswerFileDialogs(Path("a.txt"));
    Click(IDC_SEND_FILE_CHECK);
    EXPECT_EQ(dlg->m_strSendFile, Path("a.txt").c_str());
    // Clearing the box with a file chosen opens no dialog, so the count taken next is only the one
    // from checking it.
    Click(IDC_SEND_FILE_CHECK);
    EXPECT_EQ(sys::seams::TakeFileDialogCount(), 1) << "with a file chosen the box asks nothing";

    sys::seams::AnswerFileDialogs(Path("b.txt"));
    Click(IDC_SELECT_FILE);
    EXPECT_EQ(dlg->m_strSendFile, Path("b.txt").c_str()) << "Select file replaces the choice";
    // A null answer makes the next dialog cancel.
    sys::seams::AnswerFileDialogs(std::nullopt);
    Click(IDC_SELECT_FILE);
    EXPECT_EQ(dlg->m_strSendFile, Path("b.txt").c_str()) << "cancel keeps it";
}

// With Send file on accept ticked and no file chosen, the accept still reports "File sent".
TEST_F(SendFileTest, AcceptWithNoFileChosenStillReportsFileSent) {
    Open();
    SetChecked(IDC_SEND_FILE_CHECK, true);
    dlg->UpdateData(true);
    dlg->OnAcceptRoll();
    EXPECT_EQ(Text(IDC_STATUS), "File sent");
}
