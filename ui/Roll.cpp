// The roll cycle's handlers: the roll session matches, judges and answers; the window's handlers call
// into it and show the statistics.
#include <string>

#include "roll/Matcher.h"
#include "roll/ParseEntry.h"
#include "ui/QuenlithDlg.h"
#include "ui/RollStatsDlg.h"

bool CQuenlithDlg::MatchToken(const char* templateWord, const char* lineWord, int& value, int& stat) {
    return roll::MatchToken(templateWord, lineWord, value, stat);
}

CString CQuenlithDlg::ParseTemplate() const {
    return CString(roll::SplitEntry(m_strParse).parse);
}

CString CQuenlithDlg::RerollAnswer() const {
    return CString(roll::SplitEntry(m_strParse).reroll);
}

CString CQuenlithDlg::AcceptAnswer() const {
    return CString(roll::SplitEntry(m_strParse).accept);
}

bool CQuenlithDlg::ParseLine(const CString& line) {
    return m_session.ParseLine(line.str());
}

void CQuenlithDlg::EvaluateRoll() {
    m_session.EvaluateRoll();
}

void CQuenlithDlg::OnAcceptRoll() {
    m_session.AcceptRoll();
}

void CQuenlithDlg::OnDiscardRoll() {
    m_session.DiscardRoll();
}

void CQuenlithDlg::TellAbsentPlayer(bool accepted) {
    m_session.TellAbsentPlayer(accepted);
}

void CQuenlithDlg::RemindHeldRoll() {
    m_session.RemindHeldRoll();
}

void CQuenlithDlg::HintUnmatchedStatLine(const CString& line) {
    m_session.HintUnmatchedStatLine(line.str());
}

void CQuenlithDlg::RemarkUnplacedStats(unsigned stats) {
    m_session.RemarkUnplacedStats(stats);
}

void CQuenlithDlg::ShowRollStats() {
    if (!m_pStatsDlg)
        m_pStatsDlg = std::make_unique<CRollStatsDlg>(m_rollStats, *this, this);
    m_pStatsDlg->ShowModeless();
}
