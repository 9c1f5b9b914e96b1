// The roll cycle: a line is routed, a roll is judged, answered and told; the player's answers.
#include "roll/RollSession.h"

#include <string>
#include <utility>

namespace roll {

namespace {
const char* const kStatNames[kStatCount] = {"Str", "Int", "Wis", "Dex", "Con", "Other"};

// Why the gong sounded, for a screen reader: the roll's values and the total of the checked stats.
std::string QualifyingNote(const RollForm& form) {
    std::string note = "Roll qualifies:";
    for (int i = 0; i < kStatCount; ++i)
        note += std::string(i ? ", " : " ") + kStatNames[i] + " " + std::to_string(form.m_nCurrent[i]);
    return note + ", Total " + std::to_string(form.m_nCurrentTotal);
}
}  // namespace

RollSession::RollSession(RollForm& form, SessionOwner& owner, Clock clock)
    : m_form(form), m_owner(owner), m_clock(std::move(clock)) {}

const ParseEntry& RollSession::Entry() {
    // Asked for every line, of an entry that seldom changes.
    if (!m_hasEntry || m_form.m_strParse != m_entryOf) {
        m_entryOf = m_form.m_strParse;
        m_entry = SplitEntry(m_entryOf);
        m_hasEntry = true;
    }
    return m_entry;
}

unsigned RollSession::PlacedStats(const std::string& parse) {
    if (parse != m_placedStatsOf) {
        m_placedStatsOf = parse;
        m_placedStats = StatsInParse(parse);
    }
    return m_placedStats;
}

void RollSession::ReceiveLine(const std::string& line, bool lastLineWhole) {
    const bool whole = lastLineWhole || RecentLines::Ends(line);
    const std::string* text = &line;
    std::string joined;
    if (!m_heldLine.empty()) {
        joined = std::exchange(m_heldLine, {});
        joined += line;
        text = &joined;
        m_owner.StopTimer(SessionTimer::kHeldLine);
    }
    // A line cut by the network is judged once, on its whole text: the first part of one that may
    // become a stat line waits a little for the rest.
    if (!whole && !text->empty()) {
        m_owner.PullForm();
        if (m_cutRun + text->size() <= kMaxMatchedLine && MayBecomeRollLine(*text)) {
            m_heldLine = *text;
            m_owner.StartTimer(SessionTimer::kHeldLine, kHeldLineMs);
            return;
        }
    }
    if (m_cutRun + text->size() > kMaxMatchedLine) {
        // Not kept among the recent lines either: a later parse string must not judge it.
        m_cutRun = whole ? 0 : kMaxMatchedLine + 1;
        EndRollBlock();  // no prompt
        m_owner.ShowInLog(*text, LogOrigin::kServer);
        return;
    }
    m_cutRun = whole ? 0 : m_cutRun + text->size();  // an answer the text brings starts afresh
    RouteLine(*text);
}

void RollSession::OnTimer(SessionTimer timer) {
    if (timer == SessionTimer::kReminder) {
        m_owner.StopTimer(SessionTimer::kReminder);
        RemindHeldRoll();
    } else if (timer == SessionTimer::kSilence) {
        TellNoRoll();
    } else {
        ReleaseHeldLine();
    }
}

void RollSession::RouteLine(const std::string& line) {
    if (ParseLine(line)) {
        ShowRoll();
        ReadUnplacedStatsAsZero();
        m_recentLines.Clear();  // answered now
        EvaluateRoll();
    } else if (!m_lineHeld) {
        ShowServerLine(line);
        // The parse string does match a line that ended short; the hint would say it does not.
        if (!m_lineEndedShort)
            HintUnmatchedStatLine(line);
    }
}

bool RollSession::ParseLine(const std::string& line) {
    // The parse string and values as the window shows them now.
    m_owner.PullForm();
    m_lineEndedShort = false;
    m_lineHeld = false;
    const std::string& parse = ParseTemplate();
    if (SpansLines(parse))
        return ParseRollLine(line, parse);
    if (!m_questionLeft.empty() && ParseQuestionLine(line, parse))
        return !m_lineHeld;
    if (!m_heldRollLines.empty())
        ReleaseHeldRoll();  // held under a parse string over several lines
    unsigned captured = 0;
    // Only a whole line can lack the question: of a line cut short, the rest is still to come.
    std::string* questionLeft = RecentLines::Ends(line) ? &m_questionLeft : nullptr;
    if (!MatchLine(line, parse, m_form.m_nCurrent, &captured, questionLeft))
        return false;
    // A line that ends before the value of a checked stat is no roll: judged, it would take that value
    // from the roll before.
    if (m_form.CheckedStats() & PlacedStats(parse) & ~captured) {
        m_questionLeft.clear();
        m_lineEndedShort = true;
        return false;
    }
    if (!m_questionLeft.empty()) {
        HoldForQuestion(line, parse, captured);
        return false;
    }
    m_judgedLines.assign(1, line);
    m_owner.PushForm();
    return true;
}

void RollSession::ReadUnplacedStatsAsZero() {
    const unsigned unplaced = m_form.CheckedStats() & ~PlacedStats(ParseTemplate());
    if (!unplaced)
        return;
    // The box would hold whatever the last parse string read there.
    for (int i = 0; i < kStatCount; ++i)
        if (unplaced & StatBit(i + 1))
            m_form.m_nCurrent[i] = 0;
    m_owner.PushForm();
    RemarkUnplacedStats(unplaced);
}

bool RollSession::Answer(const std::string& answer) {
    // Built apart from the entry: a send that waits may let the player change the entry meanwhile.
    const std::string line = answer + "\r\n";
    m_cutRun = 0;  // the server's next text answers it
    return m_owner.Send(line);
}

void RollSession::TellStatus(const std::string& note) {
    // Told with the status line, and announced with what the status says after it, wherever the focus
    // is: the player may be typing in the send box.
    m_owner.NoteStatus(note);
    m_owner.Announce(m_form.m_strStatus.empty() ? note : note + ". " + m_form.m_strStatus);
}

void RollSession::EvaluateRoll() {
    m_owner.PullForm();
    AwaitRoll(false);
    m_stats.Add(m_form.m_nCurrent, m_clock());
    const bool qualifies = JudgeRoll(m_form);
    CountRollsLeft();
    const bool best = !qualifies && ReachesBest();
    if (!qualifies && !best) {
        // The last roll the server allows is the player's to answer.
        if (m_rollsLeft == 0u) {
            HoldLastRoll();
            return;
        }
        if (!Answer(Entry().reroll))
            return;
        m_form.m_strStatus = "Rolling...";
        AwaitRoll(true);
        m_owner.PushForm();
        m_owner.SetQuietRepeats(true);
        if (m_form.m_nTotalRolls % kCountEvery == 0 || (m_rollsLeft && *m_rollsLeft <= kCountLastRolls)) {
            std::string count = std::to_string(m_form.m_nTotalRolls) + " rolls";
            if (m_rollsLeft)
                count += ", " + std::to_string(*m_rollsLeft) + " left";
            m_owner.NoteStatus(count);
            m_owner.AnnounceCount(count);
        }
        return;
    }

    // The roll that qualified stays in the log, and what follows it is the game's.
    EndRollBlock();
    m_owner.SetQuietRepeats(false);
    m_owner.EnableAnswerButtons(true);
    if (m_form.m_bAutoAccept) {
        // Answered already: the buttons are for a roll still waiting for the user.
        const bool sent = Answer(Entry().accept);
        m_owner.EnableAnswerButtons(false);
        if (!sent)
            return;
        m_form.m_strStatus = "Roll accepted";
        StartCharacter();
        m_owner.PushForm();
        if (m_form.m_bSendFileOnAccept)
            m_owner.SendTextFile();
    } else {
        m_form.m_strStatus = "Keep roll?";
        m_rollHeld = true;
        m_owner.StartTimer(SessionTimer::kReminder, kReminderMs);
    }
    m_owner.Gong();
    m_owner.PushForm();
    TellStatus(best ? "Best within the limit: " + RollValues() : QualifyingNote(m_form));
    TellAbsentPlayer(m_form.m_bAutoAccept != 0);
}

void RollSession::AcceptRoll() {
    m_rollHeld = false;
    const bool sent = Answer(Entry().accept);
    m_owner.EnableAnswerButtons(false);
    if (!sent)
        return;
    m_form.m_strStatus = "Roll accepted";
    StartCharacter();
    m_owner.PushForm();
    m_owner.Announce(m_form.m_strStatus);
    if (m_form.m_bSendFileOnAccept)
        m_owner.SendTextFile();
}

void RollSession::DiscardRoll() {
    m_rollHeld = false;
    Answer(Entry().reroll);
    m_owner.EnableAnswerButtons(false);
}

void RollSession::ForgetHeldRoll() {
    m_rollHeld = false;
    AwaitRoll(false);
    EndRollBlock();
}

void RollSession::BeginConnection() {
    ReleaseHeldLine();
    ForgetHeldRoll();
    m_cutRun = 0;
    m_recentLines.Clear();
    m_hintShown = false;
    m_unplacedShown = false;
    m_countShape.clear();
    m_countRemarked = false;
    StartCharacter();
}

}  // namespace roll
