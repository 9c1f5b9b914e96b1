// The answers that reroll and accept a roll and the rolls the server allows, set in a window of their
// own and kept with the entry.
#include <QComboBox>

#include "roll/ParseEntry.h"
#include "ui/AnswersDlg.h"
#include "ui/Latin1.h"
#include "ui/QuenlithDlg.h"

using ui::FromQ;
using ui::ToQ;

void CQuenlithDlg::EditAnswers() {
    const roll::ParseEntry entry = roll::SplitEntry(FromQ(m_comboParse->currentText()));
    CAnswersDlg dialog(this);
    dialog.m_strReroll = entry.reroll;
    dialog.m_strAccept = entry.accept;
    dialog.m_nLimit = entry.limit;
    dialog.m_bBestWithin = m_bBestWithin != 0;
    if (dialog.DoModal() == IDOK) {
        SetAnswers(dialog.m_strReroll, dialog.m_strAccept, dialog.m_nLimit);
        SetBestWithin(dialog.m_bBestWithin);
    }
}

void CQuenlithDlg::SetAnswers(const std::string& reroll, const std::string& accept,
                              std::optional<unsigned> limit) {
    const std::string old = FromQ(m_comboParse->currentText());
    roll::ParseEntry entry = roll::SplitEntry(old);
    entry.reroll = roll::OneLineAnswer(reroll);
    entry.accept = roll::OneLineAnswer(accept);
    if (limit)
        entry.limit = *limit;
    const std::string joined = roll::JoinEntry(entry);

    // The entry takes its old place in the list, or is added when the box held text of its own.
    int index = m_comboParse->findText(ToQ(old), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        m_comboParse->removeItem(index);
        m_comboParse->insertItem(index, ToQ(joined));
    } else {
        m_comboParse->addItem(ToQ(joined));
        index = m_comboParse->count() - 1;
    }
    m_comboParse->setCurrentIndex(index);
    m_strParse = joined;

    // Keep in settings.txt then writes the entry over the line it came from. An entry made from the log
    // and not kept yet has no line: it still goes in as a new one.
    if (m_strMadeParse.empty() || m_strMadeParse != old)
        m_strKeepReplaces = old;
    else if (m_strKeepReplacesFor != old)
        m_strKeepReplaces.clear();
    m_strMadeParse = joined;
    m_strKeepReplacesFor = joined;
}
