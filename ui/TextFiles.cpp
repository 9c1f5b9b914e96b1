// settings.txt at start, the file of commands sent after an accept, and the parse string made from the
// log kept in settings.txt.
#include <QComboBox>
#include <QLineEdit>
#include <filesystem>
#include <string>

#include "files/Settings.h"
#include "files/TextFile.h"
#include "roll/ParseBuilder.h"
#include "roll/ParseEntry.h"
#include "sys/FileDialog.h"
#include "sys/MessageBox.h"
#include "ui/Latin1.h"
#include "ui/QuenlithDlg.h"
#include "ui/widgets/LogView.h"

using ui::FromQ;
using ui::ToQ;

void CQuenlithDlg::LoadSettings() {
    files::Settings settings;
    if (!files::ReadSettings("settings.txt", settings)) {
        sys::ShowMessage(QStringLiteral("Failed to load settings.txt"));
        return;
    }
    m_strServer = settings.server;
    m_nPort = settings.port;
    for (const std::string& parse : settings.parseStrings)
        m_comboParse->addItem(ToQ(parse));
    UpdateData(false);
    m_comboParse->setCurrentIndex(0);
    // What the box shows now, so that a push before the next pull shows it again.
    if (!settings.parseStrings.empty())
        m_strParse = settings.parseStrings.front();
}

void CQuenlithDlg::SendTextFile() {
    m_strStatus = "Sending text file";
    UpdateData(false);
    // A line that could not go whole ends the connection, and the sending with it.
    bool stopped = false;
    files::SendFileLines(m_strSendFile, [this, &stopped](const std::string& line) {
        stopped = !m_pSocket->Send(line.data(), line.size()) && m_pSocket->SendGaveUp();
        return !stopped;
    });
    if (stopped)
        return;
    m_strStatus = "File sent";
    UpdateData(false);
}

void CQuenlithDlg::OnSelectFile() {
    if (const std::optional<std::string> path = sys::ChooseFileToOpen(this))
        m_strSendFile = *path;
}

void CQuenlithDlg::OnSendFileCheck() {
    if (m_strSendFile.empty())
        OnSelectFile();
}

void CQuenlithDlg::UseAsParseString(const std::string& lines) {
    const std::string made = roll::BuildParseString(lines);
    if (made.empty())
        return;
    // The answers the server wants stay with the new template.
    UpdateData(true);
    roll::ParseEntry entry = roll::SplitEntry(m_strParse);
    entry.parse = made;
    m_strMadeParse = roll::JoinEntry(entry);
    int index = m_comboParse->findText(ToQ(m_strMadeParse), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        m_comboParse->addItem(ToQ(m_strMadeParse));
        index = m_comboParse->count() - 1;
    }
    // The roll cycle pulls the box's text with the next line.
    m_comboParse->setCurrentIndex(index);
    m_strParse = m_strMadeParse;
    // The player need not answer by hand the roll the server waits on.
    m_session.JudgeRecentRoll();
}

void CQuenlithDlg::KeepParseString() {
    if (m_strMadeParse.empty())
        return;
    const std::string server = FromQ(static_cast<QLineEdit*>(Control(IDC_SERVER))->text());
    const std::string port = FromQ(static_cast<QLineEdit*>(Control(IDC_PORT))->text());
    const std::string path = (std::filesystem::path(m_strStartFolder) / "settings.txt").string();
    const std::string replaces = m_strKeepReplacesFor == m_strMadeParse ? m_strKeepReplaces : std::string();
    if (!files::KeepEntry(path, server, port, replaces, m_strMadeParse)) {
        sys::ShowMessage(QStringLiteral("Failed to write settings.txt"));
        return;
    }
    // Kept once: the item is offered again after the next use.
    m_strMadeParse.clear();
    m_strKeepReplaces.clear();
    m_strKeepReplacesFor.clear();
}

void CQuenlithDlg::AddLogMenu() {
    LogView& log = *m_editOutput;
    // The lines the menu is for: the selected ones when it is opened on one of them, else its own line.
    // A selection that ends at the start of a line leaves that line out.
    auto menuLines = [&log](int line) {
        long long a = 0, b = 0;
        log.Selection(a, b);
        int last = line;
        if (a != b) {
            const int first = log.LineAt(a);
            const int end = log.LineAt(b);
            if (line >= first && line <= end) {
                line = first;
                last = end > first && log.LineStart(end) == b ? end - 1 : end;
            }
        }
        const std::string all = log.Text();
        const auto from = static_cast<size_t>(log.LineStart(line));
        const auto to = static_cast<size_t>(log.LineStart(last) + log.LineLength(last));
        return all.substr(from, to - from);
    };
    log.AddMenuItem({"&Use as parse string",
                     [menuLines](int line) { return !roll::BuildParseString(menuLines(line)).empty(); },
                     [this, menuLines](int line) { UseAsParseString(menuLines(line)); }});
    log.AddMenuItem({"&Keep in settings.txt", [this](int) { return !m_strMadeParse.empty(); },
                     [this](int) { KeepParseString(); }});
    log.AddMenuItem({"A&nswers...", [](int) { return true; }, [this](int) { EditAnswers(); }});
}
