// A fresh main window for each test, in a folder of its own (settings.txt and gong.wav are looked for
// in the current directory), with every modal or noisy effect answered by the layer's seams.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ui/QuenlithDlg.h"

class DialogTest : public ::testing::Test {
protected:
    static constexpr const char* kDefaultSettings =
        "127.0.0.1\n4449\nStr: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth\n"
        "STR: %str  INT: %int  WIS: %wis  DEX: %dex  CON: %con  CHA: %oth\n";

    void SetUp() override;
    void TearDown() override;

    // Writes settings.txt (unless nullopt, which leaves it missing) and opens the window.
    CQuenlithDlg& Open(std::optional<std::string> settings = std::string(kDefaultSettings));
    void WriteFile(const std::string& name, const std::string& content) const;
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // The controls as the user sees and uses them.
    void SetText(int id, const char* text);
    std::string Text(int id) const;
    bool Enabled(int id) const;
    bool Checked(int id) const;
    void SetChecked(int id, bool checked);
    void Click(int id);
    // The log's text, with every line break as CR LF.
    std::string Log() const { return Text(IDC_OUTPUT); }
    // Saves a picture of the window into the build tree's screenshot folder.
    void SaveScreenshot(CWnd& window, const std::string& name) const;

    std::unique_ptr<CQuenlithDlg> dlg;

private:
    std::string m_dir;
    std::string m_oldDir;
};
