// The roll statistics window: how often each value came up in the rolls seen since the program
// started, and what that says about the chance of a qualifying roll and the time it takes. Modeless; it
// refreshes from a timer of its own while open, never per roll.
#pragma once

#include <QDialog>
#include <QTimer>
#include <cstdint>
#include <string>

#include "roll/RollForm.h"
#include "roll/RollStats.h"

class QLabel;
class QPainter;

class CRollStatsDlg : public QDialog {
public:
    // `stats` and `form` (the main window's wanted values and check boxes) outlive the window.
    CRollStatsDlg(roll::RollStats& stats, const roll::RollForm& form, QWidget* parent = nullptr);

    // Shows the window, or brings it to the front. Closing it only hides it.
    void ShowModeless();
    void OnClear();
    // Brings the figures up to the rolls seen.
    void Refresh();
    // The figures as the window shows them.
    static std::string Summary(const roll::RollStats& stats, const roll::RollForm& form);
    // What chart `index` (a stat's, or kStatCount for the total) tells a screen reader, and its picture.
    std::string ChartTextOf(int index) const;
    void DrawChartOf(int index, QPainter& painter, const QRect& area) const;

    QLabel* m_text = nullptr;
    QWidget* m_charts[roll::kStatCount + 1] = {};

private:
    roll::RollStats& m_stats;
    const roll::RollForm& m_form;
    std::uint64_t m_shownRolls = ~std::uint64_t{0};
    QTimer m_refresh;
};

// Seconds on the steady clock the roll statistics count with.
double StatsClockSeconds();
