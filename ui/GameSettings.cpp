// The wanted values, the ticks, Auto accept, Send file on accept and the file, kept for each game in
// the user's settings. They are saved when a connection is made, when the player turns to another
// game and when the window closes, and they come back when the game is chosen again: at the start for
// the game settings.txt names, and when the player leaves the Server or Port box having named another.
// A game the program has not seen keeps the values shown. settings.txt is never written here.
#include "ui/GameSettings.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSettings>
#include <QUrl>

#include "ui/Latin1.h"
#include "ui/QuenlithDlg.h"

namespace ui {

std::string Game(const std::string& server, unsigned port) {
    return server + ":" + std::to_string(port);
}

QString GameKey(const char* group, const std::string& game) {
    return QString::fromLatin1(group) + QLatin1Char('/') +
           QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(game)));
}

}  // namespace ui

namespace {

// The keys of the six stats, then of the total, in the form's order, and their boxes and ticks.
constexpr const char* kStatKeys[] = {"str", "int", "wis", "dex", "con", "oth", "total"};
constexpr int kWantedIds[] = {IDC_WANT_STR,     IDC_WANT_STR + 1, IDC_WANT_STR + 2, IDC_WANT_STR + 3,
                              IDC_WANT_STR + 4, IDC_WANT_STR + 5, IDC_WANT_TOTAL};
constexpr int kUseIds[] = {IDC_USE_STR,     IDC_USE_STR + 1, IDC_USE_STR + 2, IDC_USE_STR + 3,
                           IDC_USE_STR + 4, IDC_USE_STR + 5, IDC_USE_TOTAL};

QLineEdit* Box(const CQuenlithDlg& dlg, int id) {
    return static_cast<QLineEdit*>(dlg.Control(id));
}

QAbstractButton* Tick(const CQuenlithDlg& dlg, int id) {
    return static_cast<QAbstractButton*>(dlg.Control(id));
}

// A kept number, or nothing when the key is missing or does not hold one.
bool ReadKept(const QSettings& settings, const QString& key, unsigned& value) {
    bool ok = false;
    const uint read = settings.value(key).toString().toUInt(&ok, 10);
    if (ok)
        value = read;
    return ok;
}

bool ReadFlag(const QSettings& settings, const QString& key, int& flag) {
    unsigned value = 0;
    if (!ReadKept(settings, key, value) || value > 1)
        return false;
    flag = static_cast<int>(value);
    return true;
}

}  // namespace

// The controls are read and written here directly, not through a pull or a push: the game may change
// in the middle of a handler (the focus leaving the Server box as a connect ends), where a pull would
// take back values the handler has set and not shown yet.
void CQuenlithDlg::ChooseGame() {
    unsigned port = 0;
    if (!FormBinder::ReadNumber(static_cast<QLineEdit*>(Control(IDC_PORT))->text(), port))
        return;  // the player hears of it on leaving the box
    const std::string game = ui::Game(ui::FromQ(static_cast<QLineEdit*>(Control(IDC_SERVER))->text()), port);
    if (game == m_strGame)
        return;
    SaveGame();
    m_strGame = game;
    RestoreGame();
}

void CQuenlithDlg::SaveGame() {
    if (m_strGame.empty())
        return;
    QSettings settings;
    settings.beginGroup(ui::GameKey("game", m_strGame));
    for (int i = 0; i < 7; ++i) {
        const QString stat = QString::fromLatin1(kStatKeys[i]);
        // A box that holds no number yet keeps the last number it held.
        unsigned wanted = i < kStatCount ? m_nWanted[i] : m_nWantedTotal;
        FormBinder::ReadNumber(Box(*this, kWantedIds[i])->text(), wanted);
        settings.setValue(QStringLiteral("wanted/") + stat, wanted);
        settings.setValue(QStringLiteral("use/") + stat, Tick(*this, kUseIds[i])->isChecked() ? 1 : 0);
    }
    settings.setValue(QStringLiteral("autoAccept"), Tick(*this, IDC_AUTO_ACCEPT)->isChecked() ? 1 : 0);
    settings.setValue(QStringLiteral("sendFileOnAccept"),
                      Tick(*this, IDC_SEND_FILE_CHECK)->isChecked() ? 1 : 0);
    // The path byte for byte, as the file dialog gave it.
    settings.setValue(QStringLiteral("sendFile"), QByteArray::fromStdString(m_strSendFile));
}

// Each value kept is put in its member and in its control, so that the next pull and push agree.
void CQuenlithDlg::RestoreGame() {
    QSettings settings;
    settings.beginGroup(ui::GameKey("game", m_strGame));
    if (settings.childKeys().isEmpty() && settings.childGroups().isEmpty())
        return;  // a game not seen before: the values shown stay
    int* const use[7] = {&m_bUseStr, &m_bUseInt,   &m_bUseWis,  &m_bUseDex,
                         &m_bUseCon, &m_bUseOther, &m_bUseTotal};
    for (int i = 0; i < 7; ++i) {
        const QString stat = QString::fromLatin1(kStatKeys[i]);
        unsigned& wanted = i < kStatCount ? m_nWanted[i] : m_nWantedTotal;
        if (ReadKept(settings, QStringLiteral("wanted/") + stat, wanted))
            Box(*this, kWantedIds[i])->setText(QString::number(wanted));
        if (ReadFlag(settings, QStringLiteral("use/") + stat, *use[i]))
            Tick(*this, kUseIds[i])->setChecked(*use[i] != 0);
    }
    if (ReadFlag(settings, QStringLiteral("autoAccept"), m_bAutoAccept))
        Tick(*this, IDC_AUTO_ACCEPT)->setChecked(m_bAutoAccept != 0);
    if (ReadFlag(settings, QStringLiteral("sendFileOnAccept"), m_bSendFileOnAccept))
        Tick(*this, IDC_SEND_FILE_CHECK)->setChecked(m_bSendFileOnAccept != 0);
    if (settings.contains(QStringLiteral("sendFile")))
        m_strSendFile = settings.value(QStringLiteral("sendFile")).toByteArray().toStdString();
}
