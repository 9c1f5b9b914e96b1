// The roll statistics window: how often each value came up in the rolls seen since the program
// started, and what that says about the chance of a qualifying roll and the time it takes. Modeless; it
// refreshes from a timer of its own while open, never per roll.
#pragma once

#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "res/Resource.h"
#include "roll/RollForm.h"
#include "roll/RollStats.h"

class CRollStatsDlg : public CDialog {
public:
    // `stats` and `form` (the main window's wanted values and check boxes) outlive the window.
    CRollStatsDlg(roll::RollStats& stats, const roll::RollForm& form, CWnd* parent = nullptr);

    enum { IDD = IDD_ROLL_STATS };

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id);
    void OnDrawItem(int id, CDC* dc);
    void OnClear();
    void OnCancel() override;

    // Brings the figures up to the rolls seen.
    void Refresh();
    // The figures as the window shows them.
    static CString Summary(const roll::RollStats& stats, const roll::RollForm& form);

    const MessageMap* GetMessageMap() const override;

private:
    roll::RollStats& m_stats;
    const roll::RollForm& m_form;
    std::uint64_t m_shownRolls = ~std::uint64_t{0};
};

// Seconds on the steady clock the roll statistics count with.
double StatsClockSeconds();
