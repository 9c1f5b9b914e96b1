// settings.txt, and sending a text file after an accept.
#include <sys/stat.h>

#include "link/RollerSock.h"
#include "platform/Seams.h"
#include "tests/DialogFixture.h"
#include "tests/support/Connection.h"
#include "tests/support/Peer.h"

namespace {

std::vector<std::string> Entries(CQuenlithDlg& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.m_comboParse.GetCount(); ++i) {
        CString text;
        d.m_comboParse.GetLBText(i, text);
        out.push_back(text.str());
    }
    return out;
}

}  // namespace

TEST_F(DialogTest, SettingsFillServerPortAndParseStrings) {
    const struct {
        const char* name;
        std::string file;
        std::string server;
        UINT port;
        std::vector<std::string> entries;
    } cases[] = {
        {"three parts",
         "mud.example.org\n23\nStr: %str\nSTR: %str\n",
         "mud.example.org",
         23,
         {"Str: %str", "STR: %str"}},
        {"CR LF line ends", "10.0.0.5\r\n4000\r\nA %str\r\n", "10.0.0.5", 4000, {"A %str"}},
        {"no parse strings", "host\n23\n", "host", 23, {}},
        {"one line gives port 0", "host\n", "host", 0, {}},
        {"empty file", "", "", 0, {}},
        {"port not a number", "host\nabc\n", "host", 0, {}},
        {"port with trailing text", "host\n 42x\n", "host", 42, {}},
        {"negative port wraps", "host\n-1\n", "host", 4294967295u, {}},
        {"port beyond int range saturates", "host\n99999999999\n", "host", 2147483647u, {}},
        {"spaces in a parse string are kept", "h\n1\n  Str: %str  \n", "h", 1, {"  Str: %str  "}},
        {"empty and repeated entries", "h\n1\nA\n\nA\n", "h", 1, {"A", "", "A"}},
        {"last line without a line end", "h\n1\nlast", "h", 1, {"last"}},
    };
    for (const auto& c : cases) {
        Open(c.file);
        EXPECT_TRUE(seams::TakeMessageBoxTexts().empty()) << c.name;
        EXPECT_EQ(Text(IDC_SERVER), c.server) << c.name;
        EXPECT_EQ(dlg->m_nPort, c.port) << c.name;
        EXPECT_EQ(Text(IDC_PORT), std::to_string(c.port)) << c.name;
        EXPECT_EQ(Entries(*dlg), c.entries) << c.name;
        EXPECT_EQ(Text(IDC_PARSE), c.entries.empty() ? "" : c.entries.front()) << c.name;
        EXPECT_EQ(dlg->m_comboParse.GetCurSel(), c.entries.empty() ? CB_ERR : 0) << c.name;
    }
}

TEST_F(DialogTest, MissingSettingsSaysSoAndKeepsTheDefaults) {
    for (bool directory : {false, true}) {
        if (directory)
            ::mkdir(Path("settings.txt").c_str(), 0700);
        Open(std::nullopt);
        EXPECT_EQ(seams::TakeMessageBoxTexts(), std::vector<std::string>{"Failed to load settings.txt"});
        EXPECT_EQ(Text(IDC_SERVER), kDefaultServer);
        EXPECT_EQ(Text(IDC_PORT), "4449");
        EXPECT_TRUE(Entries(*dlg).empty());
        EXPECT_EQ(Text(IDC_STATUS), "Ready");
    }
}

namespace {

class SendFileTest : public DialogTest {
protected:
    // Sends the file over a fresh connection and returns every byte the server got.
    std::string Sent(const std::string& path) {
        Open();
        EXPECT_EQ(testsupport::ConnectToPeer(*dlg, peer), "");
        dlg->m_strSendFile = path.c_str();
        dlg->SendTextFile();
        EXPECT_EQ(Text(IDC_STATUS), "File sent");
        dlg->m_pSocket->Close();
        return peer.ReadToEnd();
    }
    Peer peer;
};

}  // namespace

TEST_F(SendFileTest, SendsEachLineWithCrLf) {
    const std::string line127(127, 'a');
    const struct {
        const char* name;
        std::string content;
        std::string sent;
    } cases[] = {
        {"two lines", "look\nsay hi\n", "look\r\nsay hi\r\n"},
        {"CR LF in the file", "look\r\nsay hi\r\n", "look\r\nsay hi\r\n"},
        {"last line without an end", "a\nb", "a\r\nb\r\n"},
        {"empty lines are bare line ends", "\n\nx\n", "\r\n\r\nx\r\n"},
        {"127 characters go whole", line127 + "\nnext\n", line127 + "\r\nnext\r\n"},
        {"a 128-character line stops the file", "one\n" + std::string(128, 'b') + "\nthree\n", "one\r\n"},
        {"a 200-character third line stops it", "one\ntwo\n" + std::string(200, 'c') + "\nfour\n",
         "one\r\ntwo\r\n"},
        {"a line is sent up to a zero byte", std::string("ab\0cd\nef\n", 9), "ab\r\nef\r\n"},
        {"empty file", "", ""},
    };
    for (const auto& c : cases) {
        WriteFile("commands.txt", c.content);
        EXPECT_EQ(Sent(Path("commands.txt")), c.sent) << c.name;
        EXPECT_EQ(Log().find("look"), std::string::npos) << "sent lines are not logged";
    }
}

TEST_F(SendFileTest, UnreadableFilesSendNothing) {
    ::mkdir(Path("folder").c_str(), 0700);
    WriteFile("locked.txt", "secret\n");
    ::chmod(Path("locked.txt").c_str(), 0);
    const bool rootReadsAnyway = ::access(Path("locked.txt").c_str(), R_OK) == 0;
    for (const std::string& path : {std::string(), Path("missing.txt"), Path("folder"), Path("locked.txt")}) {
        if (path == Path("locked.txt") && rootReadsAnyway)
            continue;
        EXPECT_EQ(Sent(path), "") << "'" << path << "'";
    }
}

TEST_F(DialogTest, ChoosingTheFileToSend) {
    Open();
    // Checking the box with no file chosen asks for one; cancelling leaves none, so clearing it asks again.
    Click(IDC_SEND_FILE_CHECK);
    EXPECT_EQ(seams::TakeFileDialogCount(), 1);
    EXPECT_TRUE(Checked(IDC_SEND_FILE_CHECK)) << "the dialog's outcome does not change the box";
    Click(IDC_SEND_FILE_CHECK);
    EXPECT_EQ(seams::TakeFileDialogCount(), 1);
    EXPECT_FALSE(Checked(IDC_SEND_FILE_CHECK));
    EXPECT_EQ(dlg->m_strSendFile, "");

    seams::AnswerFileDialogs(Path("a.txt"));
    Click(IDC_SEND_FILE_CHECK);
    EXPECT_EQ(dlg->m_strSendFile, Path("a.txt").c_str());
    Click(IDC_SEND_FILE_CHECK);
    EXPECT_EQ(seams::TakeFileDialogCount(), 1) << "with a file chosen the box asks nothing";

    seams::AnswerFileDialogs(Path("b.txt"));
    Click(IDC_SELECT_FILE);
    EXPECT_EQ(dlg->m_strSendFile, Path("b.txt").c_str()) << "Select file replaces the choice";
    seams::AnswerFileDialogs(std::nullopt);
    Click(IDC_SELECT_FILE);
    EXPECT_EQ(dlg->m_strSendFile, Path("b.txt").c_str()) << "cancel keeps it";
}

TEST_F(SendFileTest, AcceptWithNoFileChosenStillReportsFileSent) {
    Open();
    SetChecked(IDC_SEND_FILE_CHECK, true);
    dlg->UpdateData(TRUE);
    dlg->OnAcceptRoll();
    EXPECT_EQ(Text(IDC_STATUS), "File sent");
}
