// The roll statistics of each game kept across runs, by server and port, in the window's settings: the
// chances and the counts start from what earlier visits saw. A Clear in the statistics window empties
// them, and the next save forgets them. Best within the limit is kept by game too.
#include <QSettings>
#include <QString>

#include "ui/GameSettings.h"
#include "ui/QuenlithDlg.h"
#include "ui/RollStatsDlg.h"

using ui::Game;
using ui::GameKey;

namespace {
QString StatsKey(const std::string& game) {
    return GameKey("rollStats", game);
}
}  // namespace

void CQuenlithDlg::KeepRollStatsFor(const std::string& server, unsigned port) {
    const std::string game = Game(server, port);
    if (game == m_strStatsGame)
        return;
    SaveRollStats();
    m_strStatsGame = game;
    const QSettings settings;
    m_bBestWithin = settings.value(GameKey("bestWithin", game)).toBool() ? 1 : 0;
    const QString saved = settings.value(StatsKey(game)).toString();
    if (saved.isEmpty() || !m_rollStats.Load(saved.toStdString()))
        m_rollStats.Clear();
    if (m_pStatsDlg)
        m_pStatsDlg->Refresh();
}

void CQuenlithDlg::SaveRollStats() {
    if (m_strStatsGame.empty())
        return;
    QSettings settings;
    if (m_rollStats.Rolls() == 0)
        settings.remove(StatsKey(m_strStatsGame));
    else
        settings.setValue(StatsKey(m_strStatsGame), QString::fromStdString(m_rollStats.Save()));
}

void CQuenlithDlg::SetBestWithin(bool on) {
    UpdateData(true);
    m_bBestWithin = on ? 1 : 0;
    QSettings settings;
    const QString key = GameKey("bestWithin", Game(m_strServer, m_nPort));
    if (on)
        settings.setValue(key, true);
    else
        settings.remove(key);
}
