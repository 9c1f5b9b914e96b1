// The roll cycle of one window, with no window: it takes the lines the server sends, holds the ones
// that may still become a roll, judges each roll, answers it, and keeps the recent lines and the
// statistics. What it needs done on the screen, on the link or by the desktop it asks of its owner,
// in the order the cycle needs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roll/BestWithin.h"
#include "roll/Matcher.h"
#include "roll/ParseEntry.h"
#include "roll/RecentLines.h"
#include "roll/RollForm.h"
#include "roll/RollStats.h"

namespace roll {

// Where a text shown in the log comes from: the program's own messages, the server's lines (shown in the
// colours their escape sequences set, and spoken wherever the focus is), the program's remarks, or a
// line the player sends. Messages and remarks stand on lines of their own, wherever the server's last
// line stopped; a line the player sends follows the prompt it answers.
enum class LogOrigin { kProgram, kServer, kRemark, kTyped };

// The session's two timers.
enum class SessionTimer {
    kHeldLine,  // lets a held line go when the rest of it does not come
    kReminder,  // reminds the player of a roll that waits for an answer
    kSilence,   // tells when the server has offered no roll for a while after a reroll answer
};

// What the session asks of the window that shows it.
class SessionOwner {
public:
    virtual ~SessionOwner() = default;

    // Brings the player's entries into the form (pull), and shows the form's values (push).
    virtual void PullForm() = 0;
    virtual void PushForm() = 0;
    // Sends `bytes` to the server as they are; false when the send gave up and closed the connection.
    virtual bool Send(std::string_view bytes) = 0;
    // Sends the text file the player chose, after an accept.
    virtual void SendTextFile() = 0;
    // Shows `text` at the end of the log.
    virtual void ShowInLog(std::string_view text, LogOrigin origin) = 0;
    // While rolling, the log shows the latest roll in place: the roll's lines and the server's text
    // after them form one block at the log's end. ReplaceRollBlock takes the open block's text out of
    // the log, or opens a block at the log's end when none is open; the server's text shown from then
    // on goes into it. FreezeRollBlock leaves the open block in the log as it stands, and what comes
    // next follows it. Any text but the server's freezes the block too.
    virtual void ReplaceRollBlock() = 0;
    virtual void FreezeRollBlock() = 0;
    // The log tells a screen reader a prompt it told already since the last roll that qualified, or not.
    virtual void SetQuietRepeats(bool quiet) = 0;
    // Accept Roll and Discard Roll are offered, or not.
    virtual void EnableAnswerButtons(bool enable) = 0;
    // Puts `note` on the status line for a screen reader, without changing what it shows.
    virtual void NoteStatus(std::string_view note) = 0;
    // Says `text` to a screen reader wherever the focus is.
    virtual void Announce(std::string_view text) = 0;
    // Says a roll count the same way; a newer count may take the place of one not spoken yet.
    virtual void AnnounceCount(std::string_view text) { Announce(text); }
    // The sound of a qualifying roll.
    virtual void Gong() = 0;
    // Whether the player is in another window; a desktop notification reaches them there (and the
    // window asks for attention).
    virtual bool PlayerAway() = 0;
    virtual void NotifyPlayer(std::string_view title, std::string_view body) = 0;
    // Whether the window is connected to the server.
    virtual bool Connected() = 0;
    virtual void StartTimer(SessionTimer timer, unsigned milliseconds) = 0;
    virtual void StopTimer(SessionTimer timer) = 0;
};

class RollSession {
public:
    static constexpr unsigned kHeldLineMs = 3000;
    static constexpr unsigned kReminderMs = 60'000;
    // While rolling, a screen reader hears the count this often rather than every roll's prompt.
    static constexpr unsigned kCountEvery = 100;
    // With a limit, a screen reader hears the count left on each of the last rolls too.
    static constexpr unsigned kCountLastRolls = 3;
    static constexpr const char* kLastRollStatus = "Last roll allowed: keep?";
    // Best within the limit waits for this many rolls seen on the game, to know its totals.
    static constexpr unsigned kRollsForBest = 300;
    // After a reroll answer, a server that offers no roll for this long, or sends this many lines
    // without one, has stopped offering rolls, and the status says so.
    static constexpr unsigned kSilenceMs = 10'000;
    static constexpr unsigned kLinesWithoutRoll = 8;
    static constexpr const char* kNoRollStatus = "No roll offered since the last answer";
    // The block of the latest roll holds at most this many lines of the server's text after the roll;
    // more is not a prompt but the game's own text, and the block is kept as it is.
    static constexpr unsigned kLinesAfterRoll = 4;

    // Seconds on any steady clock, for the statistics' pace.
    using Clock = std::function<double()>;

    // `form` is the window's form, shared: the session reads the entries the owner pulls into it and
    // writes the values for the owner to push.
    RollSession(RollForm& form, SessionOwner& owner, Clock clock);

    // A line from the link, as read: `lastLineWhole` is what the link says of it (a line that itself
    // ends in CR or LF is whole anyway). The first part of a line that may become a stat line waits
    // for the rest (the held-line timer); the rest is routed: judged when it is a roll, else shown.
    void ReceiveLine(const std::string& line, bool lastLineWhole);
    // The timer `timer` has fired.
    void OnTimer(SessionTimer timer);

    // Matches `line` against the form's parse string and true when it is a roll, its values in the
    // form's current values (and pushed). With a parse string over several lines, each line of a roll
    // is held (LineHeld) and the last one makes it true; a whole stat line that lacks the question its
    // parse string ends with is held alike, and the question makes the roll true.
    bool ParseLine(const std::string& line);
    // Judges the roll in the form's current values, answers it and tells the outcome.
    void EvaluateRoll();
    // The player's answers to a roll that waits.
    void AcceptRoll();
    void DiscardRoll();
    // Judges the roll the server waits on, if the recent lines end with one the parse string matches
    // (after a new parse string is chosen).
    void JudgeRecentRoll();

    // A qualifying roll while the player is away: a notification with its values and whether it was
    // taken or waits. A roll that has waited a minute: the same again as a reminder.
    void TellAbsentPlayer(bool accepted);
    void RemindHeldRoll();
    // Says, once per connection, that a line looks like a stat line the parse string does not match.
    void HintUnmatchedStatLine(const std::string& line);
    // Says, once per connection, which checked stats the parse string has no placeholder for.
    void RemarkUnplacedStats(unsigned stats);

    // A new connection starts: what was held is shown and the once-per-connection remarks may come again.
    void BeginConnection();
    // Routes the held line, if any, then shows the held lines of a roll it did not complete.
    void ReleaseHeldLine();
    // No roll waits for the player any more, and none is awaited (the connection is going).
    void ForgetHeldRoll();
    // The player has sent the server something: the recent lines are answered, and what the server
    // sends next starts a line of its own.
    void ForgetRecentLines() {
        m_recentLines.Clear();
        m_cutRun = 0;
        EndRollBlock();
    }

    // The form's entry split into its parts, and its parse string (what the matcher reads).
    const ParseEntry& Entry();
    const std::string& ParseTemplate() { return Entry().parse; }

    RollStats& Stats() { return m_stats; }
    bool RollHeld() const { return m_rollHeld; }
    bool LineHeld() const { return m_lineHeld; }
    const std::string& HeldLine() const { return m_heldLine; }
    const std::vector<std::string>& HeldRollLines() const { return m_heldRollLines; }
    const RecentLines& Recent() const { return m_recentLines; }
    // The rolls the server allows after the one judged last, when the entry or the server sets a limit.
    std::optional<unsigned> RollsLeft() const { return m_rollsLeft; }

private:
    void RouteLine(const std::string& line);
    void ReadUnplacedStatsAsZero();
    bool ParseRollLine(const std::string& line, const std::string& parse);
    void HoldForQuestion(const std::string& line, const std::string& parse, unsigned captured);
    bool ParseQuestionLine(const std::string& line, const std::string& parse);
    void ReleaseHeldRoll();
    unsigned PlacedStats(const std::string& parse);
    void ShowServerLine(const std::string& line);
    void ShowRoll();
    void EndRollBlock();
    void NoteLineAfterRoll(const std::string& line);
    void AwaitRoll(bool awaiting);
    void TellNoRoll();
    bool MayBecomeRollLine(const std::string& part);
    bool Answer(const std::string& answer);
    void TellStatus(const std::string& note);
    std::string RollValues() const;
    void NoteLineBetweenRolls(const std::string& line);
    void CountRollsLeft();
    void RemarkServerCount(unsigned left);
    void HoldLastRoll();
    void StartCharacter();
    bool ReachesBest();

    RollForm& m_form;
    SessionOwner& m_owner;
    Clock m_clock;
    RollStats m_stats;

    // The entry last split, and what it was split from.
    std::string m_entryOf;
    ParseEntry m_entry;
    bool m_hasEntry = false;
    // The stats the parse string has a placeholder for, and the parse string they were read from.
    std::string m_placedStatsOf;
    unsigned m_placedStats = 0;

    // The first part of a line that may become a stat line, waiting for the rest.
    std::string m_heldLine;
    // The bytes taken since the last line end (or the last send) in pieces that had none. Past
    // kMaxMatchedLine the line is over-long: it and the rest of it, to its line end, are only shown, so
    // that no part of it is judged as a line of its own.
    size_t m_cutRun = 0;
    // The last line ParseLine saw matched the parse string but ended before a checked stat's value.
    bool m_lineEndedShort = false;
    // With a parse string over several lines: the lines of the roll so far, held out of the log until
    // its last line comes, the parse string they matched, and whether ParseLine held the last line.
    RollLines m_rollLines;
    std::vector<std::string> m_heldRollLines;
    std::string m_heldRollParse;
    bool m_lineHeld = false;
    // A whole stat line that lacked the question its parse string ends with waits in m_heldRollLines
    // for it: the words of the question, and the values the line read.
    std::string m_questionLeft;
    unsigned m_questionValues[kStatCount] = {};
    unsigned m_questionCaptured = 0;
    int m_questionBlanks = 0;
    // What the server sent since the program last sent anything, as shown in the log.
    RecentLines m_recentLines;
    // The lines of the roll ParseLine found last, as the server sent them.
    std::vector<std::string> m_judgedLines;
    // The log's block of the latest roll (SessionOwner::ReplaceRollBlock): whether one is open and the
    // rolls in it; the text after its latest roll, numbers aside, and the lines of it; and the text
    // that came after the roll before it, once known: what the server sends after every roll.
    bool m_blockOpen = false;
    unsigned m_blockRolls = 0;
    std::string m_afterRoll;
    unsigned m_afterLines = 0;
    std::optional<std::string> m_afterEveryRoll;
    // A reroll was answered and no roll has come since; the lines the server has sent since.
    bool m_awaitingRoll = false;
    unsigned m_linesSinceAnswer = 0;
    // A roll waits at "Keep roll?".
    bool m_rollHeld = false;
    // Whether this connection has shown the hint about an unmatched stat line, and the remark about
    // checked stats the parse string cannot read.
    bool m_hintShown = false;
    bool m_unplacedShown = false;

    // The rolls judged since the connection began or a roll was accepted, and how many the server allows
    // after the last of them.
    unsigned m_rollsSeen = 0;
    std::optional<unsigned> m_rollsLeft;
    // The lines with one number that the server sent since the last roll and before it: the words
    // around the number, and the number. The server's count of the rolls left is the line whose number
    // fell by one (its words once found), told of once a connection.
    struct CountLine {
        std::string shape;
        unsigned number;
    };
    std::vector<CountLine> m_betweenRolls;
    std::vector<CountLine> m_beforeRoll;
    std::string m_countShape;
    bool m_countRemarked = false;
    // The best plan, and the rolls and checked stats it was worked out from.
    BestPlan m_plan;
    std::uint64_t m_planRolls = 0;
    unsigned m_planStats = 0;
};

}  // namespace roll
