#include "tests/DialogFixture.h"

#include <QDir>
#include <QPixmap>
#include <QSettings>
#include <QWidget>

#include "sys/Seams.h"
#include "tests/support/Connection.h"
#include "tests/support/Peer.h"

namespace {
// A peer that cannot do what a test asked fails that test, where it happened.
[[maybe_unused]] const bool g_peerFailsTests =
    (SetPeerFailure([](const std::string& what) { ADD_FAILURE() << what; }), true);
}  // namespace

void DialogTest::SetUp() {
    ASSERT_TRUE(m_folder.Made());
    m_inFolder.emplace(m_folder);
    testsupport::AnswerEveryEffect();
    // Each window starts at its first size and place, whatever the one before kept.
    QSettings().clear();
    // The program's file and the installed guide are in the test's folder, where a test puts the guides
    // Help looks for; blanks in the folder names are as a user's folders may have them.
    sys::seams::SetProgramFile(m_folder.Path("the program/quenlith"));
}

void DialogTest::TearDown() {
    dlg.reset();
    m_inFolder.reset();
    sys::seams::SetProgramFile(std::nullopt);
}

CQuenlithDlg& DialogTest::Open(std::optional<std::string> settings) {
    dlg = std::make_unique<CQuenlithDlg>();
    dlg->m_strInstalledGuide = Path("the package/quenlith-guide.html");
    EXPECT_TRUE(testsupport::OpenWindow(*dlg, m_folder, settings));
    return *dlg;
}

void DialogTest::WriteFile(const std::string& name, const std::string& content) const {
    EXPECT_TRUE(m_folder.WriteFile(name, content)) << name;
}

void DialogTest::SetText(int id, const char* text) {
    testsupport::SetText(*dlg, id, text);
}

std::string DialogTest::Text(int id) const {
    return testsupport::Text(*dlg, id);
}

bool DialogTest::Enabled(int id) const {
    return testsupport::Enabled(*dlg, id);
}

bool DialogTest::Checked(int id) const {
    return testsupport::Checked(*dlg, id);
}

void DialogTest::SetChecked(int id, bool checked) {
    testsupport::SetChecked(*dlg, id, checked);
}

void DialogTest::Click(int id) {
    testsupport::Click(*dlg, id);
}

void DialogTest::ConnectTo(Peer& peer) {
    ASSERT_EQ(testsupport::ConnectToPeer(*dlg, peer), "");
}

void DialogTest::SaveScreenshot(QWidget& window, const std::string& name) const {
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    window.show();
    const QString file = QStringLiteral(SCREENSHOT_DIR "/") + QString::fromStdString(name);
    ASSERT_TRUE(window.grab().save(file)) << file.toStdString();
}
