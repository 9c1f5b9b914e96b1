// The roll form's bindings: which control shows which value, in the order pull and push go through them.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/QuenlithDlg.h"
#include "ui/widgets/ValueLabel.h"

// Runs in Create after MakeControls, since each lookup casts the control made under that number;
// the order of these calls is the order pull and push go through the values.
void CQuenlithDlg::BindRollForm() {
    auto box = [this](int id) { return static_cast<QLineEdit*>(Control(id)); };
    auto value = [this](int id) { return static_cast<ValueLabel*>(Control(id)); };
    auto check = [this](int id) { return static_cast<QAbstractButton*>(Control(id)); };
    // The stat controls are reached by adding the index to the Str control's number, so the ids
    // for the kStatCount stats run in a row: the third stat (i = 2) is IDC_MAX_STR + 2.
    for (int i = 0; i < kStatCount; ++i)
        m_form.Number(value(IDC_MAX_STR + i), m_nMax[i]);
    for (int i = 0; i < kStatCount; ++i)
        m_form.Number(box(IDC_WANT_STR + i), m_nWanted[i]);
    m_form.Number(box(IDC_WANT_TOTAL), m_nWantedTotal);
    m_form.Number(value(IDC_MAX_TOTAL), m_nMaxTotal);
    for (int i = 0; i < kStatCount; ++i)
        m_form.Number(value(IDC_CUR_STR + i), m_nCurrent[i]);
    m_form.Number(value(IDC_CUR_TOTAL), m_nCurrentTotal);
    m_form.Text(box(IDC_SERVER), m_strServer);
    m_form.Number(box(IDC_PORT), m_nPort);
    m_form.Text(box(IDC_SEND_TEXT), m_strSendText);
    m_form.ComboText(m_comboParse, m_strParse);
    // The Use boxes bind Int through Other first, then Total, and Str last.
    m_form.Check(check(IDC_USE_STR + 1), m_bUseInt);
    m_form.Check(check(IDC_USE_STR + 2), m_bUseWis);
    m_form.Check(check(IDC_USE_STR + 3), m_bUseDex);
    m_form.Check(check(IDC_USE_STR + 4), m_bUseCon);
    m_form.Check(check(IDC_USE_STR + 5), m_bUseOther);
    m_form.Check(check(IDC_USE_TOTAL), m_bUseTotal);
    m_form.Check(check(IDC_USE_STR), m_bUseStr);
    m_form.Text(m_labelStatus, m_strStatus);
    m_form.Number(value(IDC_TOTAL_ROLLS), m_nTotalRolls);
    // Rolls left is bound as text rather than a number, unlike Total rolls above.
    m_form.Text(value(IDC_ROLLS_LEFT), m_strRollsLeft);
    m_form.Check(check(IDC_AUTO_ACCEPT), m_bAutoAccept);
    m_form.Check(check(IDC_SEND_FILE_CHECK), m_bSendFileOnAccept);
}
