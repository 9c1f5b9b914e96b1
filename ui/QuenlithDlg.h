// The main window: it owns the connection, the roll form and every handler. The handlers are thin: the
// work behind them is the roll engine (roll/), the line reader (link/) and the text files (files/);
// the window brings the user's entries in (pull) and shows the values (push) where the roll cycle asks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "link/RollerSock.h"
#include "link/TelnetStage.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "res/Resource.h"
#include "roll/Matcher.h"
#include "roll/RollForm.h"
#include "roll/RollStats.h"
#include "text/Sgr.h"
#include "ui/RecentLines.h"

class CRollStatsDlg;

using roll::kStatCount;

// The roll form's numbers and flags are the engine's (roll::RollForm); its texts are the window's.
class CQuenlithDlg : public CDialog, public roll::RollForm, public CRollerSockOwner {
public:
    explicit CQuenlithDlg(CWnd* parent = nullptr);
    ~CQuenlithDlg() override;

    enum { IDD = IDD_QUENLITH_DIALOG };

    // Roll engine. With a parse string over several lines, ParseLine holds each line of a roll
    // (m_bLineHeld) and is true when the last one completes it; a whole stat line that lacks the
    // question its parse string ends with is held alike, and the roll is true when the question comes.
    bool ParseLine(const CString& line);
    static bool MatchToken(const char* templateWord, const char* lineWord, int& value, int& stat);
    void EvaluateRoll();
    // A qualifying roll while the player is in another window: a desktop notification with its values
    // and whether it was taken (`accepted`) or waits, and the window asks for attention.
    void TellAbsentPlayer(bool accepted);
    // A held roll has waited a minute: the same again, as a reminder, unless the player is here.
    void RemindHeldRoll();

    // Server link.
    void ProcessIncomingLine() override;
    void OnServerDisconnected() override;
    void OnSocketClosed() override;
    void OnServerStoppedReading() override;
    // The server starts or stops echoing what the user types (a password follows while it does).
    void OnServerEcho(bool echoes);

    // Text files.
    void LoadSettings();
    void SendTextFile();

    // Output log. Text from the server is shown in the colours its escape sequences set; the program's
    // own texts and the lines the user sends in the box's style; its remarks in a style of their own.
    enum class OutputFrom { kProgram, kServer, kRemark };
    void AppendOutput(CString text, OutputFrom from = OutputFrom::kProgram);
    // Says, once per connection, that a line looks like a stat line the parse string does not match.
    void HintUnmatchedStatLine(const CString& line);
    // Says, once per connection, which checked stats the parse string has no placeholder for.
    void RemarkUnplacedStats(unsigned stats);

    // The log's context menu: a parse string made from a line or the selected lines (ended by CR LF),
    // and keeping it in settings.txt. When the server waits on a roll that the new parse string
    // matches, that roll is judged at once.
    void UseAsParseString(const CString& lines);
    void KeepParseString();
    // The parse string of the entry the window holds (its text before any answers): what the matcher
    // reads. The answers sent to reroll and to accept a roll, without their line end.
    CString ParseTemplate() const;
    CString RerollAnswer() const;
    CString AcceptAnswer() const;
    // Opens the answers window for the current entry, and rewrites the entry with what it gives.
    void EditAnswers();
    // Rewrites the entry in the parse-string box with these answers (each made one line), in the list
    // too, and offers it to Keep in settings.txt.
    void SetAnswers(const CString& reroll, const CString& accept);
    // Opens the roll statistics window, or brings it to the front.
    void ShowRollStats();

    // Handlers.
    BOOL OnInitDialog() override;
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnConnectButton();
    void OnSendButton();
    void OnDiscardRoll();
    void OnAcceptRoll();
    void OnDisconnectButton();
    void OnSelectFile();
    void OnSendFileCheck();
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    void OnHelpButton();
    // The application's help command (F1) shows the same help as the Help button.
    BOOL OnCommandHelp() override;
    void OnTimer(UINT_PTR id);

    const MessageMap* GetMessageMap() const override;

    CRollerSock* m_pSocket;
    CString m_strSendFile;
    BOOL m_bConnected;

    CButton m_btnDisconnect;
    CButton m_btnConnect;
    CEdit m_editStat[8];  // current Str ... Other, current total, and last the wanted total
    CButton m_btnDiscard;
    CButton m_btnAccept;
    CComboBox m_comboParse;
    CEdit m_editOutput;

    // The texts of the roll form, brought in from the controls with the rest of it by a pull
    // (UpdateData(TRUE)) and out to them by a push (UpdateData(FALSE)).
    CString m_strServer;
    CString m_strSendText;
    CString m_strParse;
    CString m_strStatus;

    // The roll statistics since the program started, and their window once opened.
    roll::RollStats m_rollStats;
    std::unique_ptr<CRollStatsDlg> m_pStatsDlg;
    // The folder the program started in (where settings.txt is), the parse string made from the log
    // last, and whether this connection has shown the hint about an unmatched stat line.
    std::string m_strStartFolder;
    // Where the package installs the user guide, which Help opens when no nearer copy is found.
    std::string m_strInstalledGuide;
    CString m_strMadeParse;
    // The settings.txt entry that the entry to keep takes the place of, while the entry to keep is still
    // m_strKeepReplacesFor (the one the answers were set on); otherwise it is added as a new line.
    CString m_strKeepReplaces;
    CString m_strKeepReplacesFor;
    BOOL m_bHintShown = FALSE;
    // Whether this connection has said which checked stats the parse string cannot read.
    BOOL m_bUnplacedShown = FALSE;

    HICON m_hIcon;
    CFont m_fontBold;
    // The style the server's escape sequences have set, and a sequence it has begun.
    text::Parser m_ansiServer;

    // Between the socket and the line reader: telnet commands are answered and taken out.
    std::unique_ptr<CTelnetStage> m_pTelnet;
    BOOL m_bServerEchoes = FALSE;
    // The first part of a line that may become a stat line, waiting for the rest.
    CString m_strHeldLine;
    // The last line ParseLine saw matched the parse string but ended before a checked stat's value.
    bool m_bLineEndedShort = false;
    // With a parse string over several lines: the lines of the roll so far, held out of the log until
    // its last line comes, the parse string they matched, and whether ParseLine held the last line.
    roll::RollLines m_rollLines;
    std::vector<CString> m_heldRollLines;
    std::string m_strHeldRollParse;
    bool m_bLineHeld = false;
    // A whole stat line that lacked the question its parse string ends with waits in m_heldRollLines
    // for it: the words of the question, and the values the line read.
    std::string m_strQuestionLeft;
    unsigned m_nQuestionValues[kStatCount] = {};
    unsigned m_nQuestionCaptured = 0;
    int m_nQuestionBlanks = 0;
    // What the server sent since the program last sent anything, as shown in the log.
    CRecentLines m_recentLines;

    // The timer that lets a held line go when the rest of it does not come.
    static constexpr UINT_PTR kHeldLineTimer = 2;
    static constexpr UINT kHeldLineMs = 3000;
    // A roll waits at "Keep roll?", and the timer that reminds the player of it.
    BOOL m_bRollHeld = FALSE;
    static constexpr UINT_PTR kReminderTimer = 3;
    static constexpr UINT kReminderMs = 60'000;

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    void BindRollForm(CDataExchange* dx);
    // Inserts `text` in place of the log's selection, in the style its source gives it.
    void InsertOutput(const CString& text, OutputFrom from);
    // A line as the server sent it: a stat line is judged, anything else is shown.
    void RouteLine(const CString& line);
    // A checked stat that the parse string has no placeholder for reads 0, so that no roll qualifies
    // on a value its line does not hold; the log says so once.
    void ReadUnplacedStatsAsZero();
    // Routes the held line, if any, then shows the held lines of a roll that it did not complete.
    void ReleaseHeldLine();
    // ParseLine with a parse string over several lines: holds the line while the roll it belongs to is
    // not complete, and is true once its last line has come.
    bool ParseRollLine(const CString& line, const CString& parseTemplate);
    // Holds a whole stat line that lacks the question its parse string ends with (m_strQuestionLeft).
    void HoldForQuestion(const CString& line, const CString& parseTemplate, unsigned captured);
    // The next line after one held for its question: true when it is taken (a blank line held, or the
    // question, which shows it and leaves the roll in m_nCurrent); false when the held line has been
    // shown and this one is for the caller to route.
    bool ParseQuestionLine(const CString& line, const CString& parseTemplate);
    // Shows the held lines of a roll over several lines, or of a line held for its question, in their
    // order, and forgets them.
    void ReleaseHeldRoll();
    // The stats the parse string has a placeholder for, and the parse string they were read from.
    unsigned PlacedStats(const CString& parseTemplate);
    CString m_strPlacedStatsOf;
    unsigned m_nPlacedStats = 0;
    // Shows a line of the server's in the log, announced, and keeps it among the recent lines.
    void ShowServerLine(const CString& line);
    // Whether the first part of a line could become a stat line, or the next line of a held roll.
    bool MayBecomeRollLine(const CString& part);
    // Keeps a line shown in the log among the recent lines, or forgets them all once the program sends.
    void RememberLine(const CString& line);
    // Judges the roll the server waits on, if the recent lines end with one the parse string matches.
    void JudgeRecentRoll();
};

// The host the window offers before settings.txt names one.
extern const char* const kDefaultServer;
