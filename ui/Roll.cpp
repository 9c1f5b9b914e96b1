// The roll cycle's handlers: the engine matches and judges; the window pulls the user's entries first,
// shows the outcome, and answers the server.
#include <string>

#include "files/Settings.h"
#include "platform/Effects.h"
#include "roll/Matcher.h"
#include "ui/QuenlithDlg.h"
#include "ui/RollStatsDlg.h"

namespace {
// While rolling, a screen reader hears the count this often, rather than every roll's prompt: the log
// does not tell again a prompt it has told since the last roll that qualified.
constexpr unsigned kCountEvery = 100;
const char* const kStatNames[] = {"Str", "Int", "Wis", "Dex", "Con", "Other"};

// Why the gong sounded, for a screen reader: the roll's values and the total of the checked stats.
std::string QualifyingNote(const roll::RollForm& form) {
    std::string note = "Roll qualifies:";
    for (int i = 0; i < roll::kStatCount; ++i)
        note += std::string(i ? ", " : " ") + kStatNames[i] + " " + std::to_string(form.m_nCurrent[i]);
    return note + ", Total " + std::to_string(form.m_nCurrentTotal);
}

// Tells `note` with the status line, and announces it, with what the status says after it, wherever the
// focus is: the player may be typing in the send box.
void TellStatus(CWnd& window, const std::string& note, const CString& status) {
    if (CWnd* line = window.GetDlgItem(IDC_STATUS))
        line->SetAccessibleNote(note.c_str());
    window.Announce(status.IsEmpty() ? note.c_str() : (note + ". " + status.str()).c_str());
}

// Sends an answer and its line end; false when the send could not finish and the connection was closed
// for it.
bool Answer(CRollerSock& socket, const CString& answer) {
    const std::string line = answer.str() + "\r\n";
    return socket.Send(line.data(), line.size()) || !socket.SendGaveUp();
}
}  // namespace

bool CQuenlithDlg::MatchToken(const char* templateWord, const char* lineWord, int& value, int& stat) {
    return roll::MatchToken(templateWord, lineWord, value, stat);
}

CString CQuenlithDlg::ParseTemplate() const {
    return files::SplitEntry(m_strParse).parse;
}

CString CQuenlithDlg::RerollAnswer() const {
    return files::SplitEntry(m_strParse).reroll;
}

CString CQuenlithDlg::AcceptAnswer() const {
    return files::SplitEntry(m_strParse).accept;
}

unsigned CQuenlithDlg::PlacedStats(const CString& parseTemplate) {
    // Asked for every roll, of a parse string that seldom changes.
    if (parseTemplate != m_strPlacedStatsOf) {
        m_strPlacedStatsOf = parseTemplate;
        m_nPlacedStats = roll::StatsInParse(parseTemplate.str());
    }
    return m_nPlacedStats;
}

bool CQuenlithDlg::ParseLine(const CString& line) {
    // The parse string and values as the window shows them now.
    UpdateData(TRUE);
    m_bLineEndedShort = false;
    m_bLineHeld = false;
    const CString parse = ParseTemplate();
    if (roll::SpansLines(parse.str()))
        return ParseRollLine(line, parse);
    if (!m_strQuestionLeft.empty() && ParseQuestionLine(line, parse))
        return !m_bLineHeld;
    if (!m_heldRollLines.empty())
        ReleaseHeldRoll();  // held under a parse string over several lines
    unsigned captured = 0;
    // Only a whole line can lack the question: of a line cut short, the rest is still to come.
    std::string* questionLeft = CRecentLines::Ends(line) ? &m_strQuestionLeft : nullptr;
    if (!roll::MatchLine(line.str(), parse.str(), m_nCurrent, &captured, questionLeft))
        return false;
    // A line that ends before the value of a checked stat is no roll: judged, it would take that value
    // from the roll before.
    if (CheckedStats() & PlacedStats(parse) & ~captured) {
        m_strQuestionLeft.clear();
        m_bLineEndedShort = true;
        return false;
    }
    if (!m_strQuestionLeft.empty()) {
        HoldForQuestion(line, parse, captured);
        return false;
    }
    UpdateData(FALSE);
    return true;
}

void CQuenlithDlg::ReadUnplacedStatsAsZero() {
    const unsigned unplaced = CheckedStats() & ~PlacedStats(ParseTemplate());
    if (!unplaced)
        return;
    // The box would hold whatever the last parse string read there.
    for (int i = 0; i < kStatCount; ++i)
        if (unplaced & roll::StatBit(i + 1))
            m_nCurrent[i] = 0;
    UpdateData(FALSE);
    RemarkUnplacedStats(unplaced);
}

void CQuenlithDlg::EvaluateRoll() {
    UpdateData(TRUE);
    m_rollStats.Add(m_nCurrent, StatsClockSeconds());
    if (!roll::JudgeRoll(*this)) {
        if (!Answer(*m_pSocket, RerollAnswer()))
            return;
        m_strStatus = "Rolling...";
        UpdateData(FALSE);
        m_editOutput.SetQuietRepeats(TRUE);
        if (m_nTotalRolls % kCountEvery == 0)
            TellStatus(*this, std::to_string(m_nTotalRolls) + " rolls", CString());
        return;
    }

    m_editOutput.SetQuietRepeats(FALSE);
    m_btnDiscard.EnableWindow(TRUE);
    m_btnAccept.EnableWindow(TRUE);
    if (m_bAutoAccept) {
        // Answered already: the buttons are for a roll still waiting for the user.
        const bool sent = Answer(*m_pSocket, AcceptAnswer());
        m_btnDiscard.EnableWindow(FALSE);
        m_btnAccept.EnableWindow(FALSE);
        if (!sent)
            return;
        m_strStatus = "Roll accepted";
        UpdateData(FALSE);
        if (m_bSendFileOnAccept)
            SendTextFile();
    } else {
        m_strStatus = "Keep roll?";
        m_bRollHeld = TRUE;
        SetTimer(kReminderTimer, kReminderMs, nullptr);
    }
    PlaySoundA("gong.wav", nullptr, SND_FILENAME | SND_ASYNC);
    UpdateData(FALSE);
    TellStatus(*this, QualifyingNote(*this), m_strStatus);
    TellAbsentPlayer(m_bAutoAccept != 0);
}

void CQuenlithDlg::OnAcceptRoll() {
    m_bRollHeld = FALSE;
    const bool sent = Answer(*m_pSocket, AcceptAnswer());
    m_btnDiscard.EnableWindow(FALSE);
    m_btnAccept.EnableWindow(FALSE);
    if (!sent)
        return;
    m_strStatus = "Roll accepted";
    UpdateData(FALSE);
    Announce(m_strStatus);
    if (m_bSendFileOnAccept)
        SendTextFile();
}

void CQuenlithDlg::OnDiscardRoll() {
    m_bRollHeld = FALSE;
    Answer(*m_pSocket, RerollAnswer());
    m_btnDiscard.EnableWindow(FALSE);
    m_btnAccept.EnableWindow(FALSE);
}

void CQuenlithDlg::ShowRollStats() {
    if (!m_pStatsDlg)
        m_pStatsDlg = std::make_unique<CRollStatsDlg>(m_rollStats, *this, this);
    m_pStatsDlg->ShowModeless();
}
