// A fresh main window for each test, in a folder of its own that is the current directory for the whole
// test (settings.txt and gong.wav are looked for there), with every modal or noisy effect answered by
// their seams.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "tests/support/Window.h"
#include "ui/QuenlithDlg.h"

class Peer;
class QWidget;

class DialogTest : public ::testing::Test {
protected:
    DialogTest() : m_folder("quenlith-test") {}
    void SetUp() override;
    void TearDown() override;

    // Writes settings.txt (unless nullopt, which leaves it missing) and opens the window.
    CQuenlithDlg& Open(std::optional<std::string> settings = std::string(testsupport::kDefaultSettings));
    void WriteFile(const std::string& name, const std::string& content) const;
    std::string Path(const std::string& name) const { return m_folder.Path(name); }

    // The controls as the user sees and uses them.
    void SetText(int id, const char* text);
    std::string Text(int id) const;
    bool Enabled(int id) const;
    bool Checked(int id) const;
    void SetChecked(int id, bool checked);
    void Click(int id);
    // The log's text, with every line break as CR LF.
    std::string Log() const { return Text(IDC_OUTPUT); }
    // Connects the open window to the peer as the user does; fails the test unless the peer has the
    // connection and the status says so.
    void ConnectTo(Peer& peer);
    // Saves a picture of the window into the build tree's screenshot folder.
    void SaveScreenshot(QWidget& window, const std::string& name) const;

    std::unique_ptr<CQuenlithDlg> dlg;

private:
    testsupport::TempFolder m_folder;
    std::optional<testsupport::InFolder> m_inFolder;
};
