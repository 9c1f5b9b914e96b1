// The values a player sets for a game (the wanted values, the ticks, Auto accept, Send file on accept
// and the file) come back at the next start and whenever the game is named again; settings.txt stays
// as it was.
#include <QApplication>
#include <QSettings>
#include <fstream>
#include <iterator>
#include <string>

#include "sys/Seams.h"
#include "tests/DialogFixture.h"
#include "tests/support/Peer.h"
#include "ui/GameSettings.h"

namespace {

constexpr int kWanted[7] = {IDC_WANT_STR,     IDC_WANT_STR + 1, IDC_WANT_STR + 2, IDC_WANT_STR + 3,
                            IDC_WANT_STR + 4, IDC_WANT_STR + 5, IDC_WANT_TOTAL};
constexpr int kUse[7] = {IDC_USE_STR,     IDC_USE_STR + 1, IDC_USE_STR + 2, IDC_USE_STR + 3,
                         IDC_USE_STR + 4, IDC_USE_STR + 5, IDC_USE_TOTAL};

struct Values {
    unsigned wanted[7];  // Str ... Other, Total
    bool use[7];
    bool autoAccept;
    bool sendFileOnAccept;
};

const Values kFirstGame = {
    {15, 9, 10, 11, 12, 13, 70}, {true, false, true, true, false, true, true}, true, true};
const Values kSecondGame = {
    {3, 4, 5, 6, 7, 4000000000u, 20}, {false, true, true, false, true, false, false}, false, false};

class GameSettingsTest : public DialogTest {
protected:
    void Set(const Values& v) {
        for (int i = 0; i < 7; ++i) {
            SetText(kWanted[i], std::to_string(v.wanted[i]).c_str());
            SetChecked(kUse[i], v.use[i]);
        }
        SetChecked(IDC_AUTO_ACCEPT, v.autoAccept);
        SetChecked(IDC_SEND_FILE_CHECK, v.sendFileOnAccept);
    }
    void ExpectShown(const Values& v) {
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(Text(kWanted[i]), std::to_string(v.wanted[i])) << "wanted " << i;
            EXPECT_EQ(Checked(kUse[i]), v.use[i]) << "tick " << i;
        }
        EXPECT_EQ(Checked(IDC_AUTO_ACCEPT), v.autoAccept);
        EXPECT_EQ(Checked(IDC_SEND_FILE_CHECK), v.sendFileOnAccept);
    }
    void ChooseFile(const std::string& name) {
        sys::seams::AnswerFileDialogs(Path(name));
        Click(IDC_SELECT_FILE);
    }
    // Types in the box and leaves it with Tab, as the player does.
    void Name(int id, const char* text) {
        dlg->Control(id)->setFocus();
        SetText(id, text);
        dlg->Control(IDC_SEND_TEXT)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    std::string SettingsFile() const {
        std::ifstream in(Path("settings.txt"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

}  // namespace

TEST_F(GameSettingsTest, EachGamesValuesComeBackAtTheNextStart) {
    const std::string settings = testsupport::kDefaultSettings;
    Open(settings);
    Set(kFirstGame);
    ChooseFile("first.txt");
    Name(IDC_SERVER, "mud.example.org");
    ExpectShown(kFirstGame);  // a game not seen before keeps the values shown
    Set(kSecondGame);
    ChooseFile("second.txt");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dlg.get(), &escape);
    ASSERT_TRUE(dlg->HasEnded());

    // The next start: the game settings.txt names, then the other one named again, then a third.
    Open(settings);
    EXPECT_EQ(Text(IDC_SERVER), "127.0.0.1");
    ExpectShown(kFirstGame);
    EXPECT_EQ(dlg->m_strSendFile, Path("first.txt"));
    Name(IDC_SERVER, "mud.example.org");
    ExpectShown(kSecondGame);
    EXPECT_EQ(dlg->m_strSendFile, Path("second.txt"));
    Name(IDC_PORT, "4000");
    ExpectShown(kSecondGame);
    Name(IDC_PORT, "4449");
    Name(IDC_SERVER, "127.0.0.1");
    ExpectShown(kFirstGame);
    EXPECT_EQ(dlg->m_strSendFile, Path("first.txt"));
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());
    EXPECT_EQ(SettingsFile(), settings) << "settings.txt is never written";
}

// The values are kept when the connection is made: a window that never closes (the program killed)
// leaves them behind.
TEST_F(GameSettingsTest, KeptWhenAConnectionIsMade) {
    Peer peer;
    const std::string settings = "127.0.0.1\n" + std::to_string(peer.Port()) + "\nStr: %str\n";
    Open(settings);
    Set(kSecondGame);
    ConnectTo(peer);
    Set(kFirstGame);  // after the connect: not kept, since the window goes without closing
    dlg.reset();
    Open(settings);
    ExpectShown(kSecondGame);
}

// Values that do not read as the program keeps them are passed over; the others still come back.
TEST_F(GameSettingsTest, KeptValuesThatDoNotReadAreLeftAlone) {
    {
        QSettings kept;
        kept.beginGroup(ui::GameKey("game", "127.0.0.1:4449"));
        kept.setValue("wanted/str", "lots");
        kept.setValue("wanted/int", "-3");
        kept.setValue("wanted/wis", "4294967296");
        kept.setValue("wanted/dex", 17);
        kept.setValue("use/str", 7);
        kept.setValue("use/oth", 1);
        kept.setValue("autoAccept", "yes");
    }
    Open();
    EXPECT_EQ(Text(IDC_WANT_STR), "8");
    EXPECT_EQ(Text(IDC_WANT_STR + 1), "8");
    EXPECT_EQ(Text(IDC_WANT_STR + 2), "8");
    EXPECT_EQ(Text(IDC_WANT_STR + 3), "17");
    EXPECT_TRUE(Checked(IDC_USE_STR));
    EXPECT_TRUE(Checked(IDC_USE_STR + 5));
    EXPECT_FALSE(Checked(IDC_AUTO_ACCEPT));
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());
}
