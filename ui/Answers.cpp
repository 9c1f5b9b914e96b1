// The answers that reroll and accept a roll, set in a window of their own and kept with the entry.
#include "roll/ParseEntry.h"
#include "ui/AnswersDlg.h"
#include "ui/QuenlithDlg.h"

void CQuenlithDlg::EditAnswers() {
    CString text;
    m_comboParse.GetWindowText(text);
    const roll::ParseEntry entry = roll::SplitEntry(text.str());
    CAnswersDlg dialog(this);
    dialog.m_strReroll = CString(entry.reroll);
    dialog.m_strAccept = CString(entry.accept);
    if (dialog.DoModal() == IDOK)
        SetAnswers(dialog.m_strReroll, dialog.m_strAccept);
}

void CQuenlithDlg::SetAnswers(const CString& reroll, const CString& accept) {
    CString old;
    m_comboParse.GetWindowText(old);
    roll::ParseEntry entry = roll::SplitEntry(old.str());
    entry.reroll = roll::OneLineAnswer(reroll.str());
    entry.accept = roll::OneLineAnswer(accept.str());
    const CString joined(roll::JoinEntry(entry));

    // The entry takes its old place in the list, or is added when the box held text of its own.
    int index = m_comboParse.FindStringExact(-1, old);
    if (index != CB_ERR) {
        m_comboParse.DeleteString(index);
        index = m_comboParse.InsertString(index, joined);
    } else {
        index = m_comboParse.InsertString(m_comboParse.GetCount(), joined);
    }
    m_comboParse.SetCurSel(index);
    m_strParse = joined.str();

    // Keep in settings.txt then writes the entry over the line it came from. An entry made from the log
    // and not kept yet has no line: it still goes in as a new one.
    if (m_strMadeParse.IsEmpty() || m_strMadeParse != old)
        m_strKeepReplaces = old;
    else if (m_strKeepReplacesFor != old)
        m_strKeepReplaces.Empty();
    m_strMadeParse = joined;
    m_strKeepReplacesFor = joined;
}
