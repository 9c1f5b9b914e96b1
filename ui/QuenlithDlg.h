// The main window: it owns the connection, the roll form and every handler. The handlers are thin: the
// work behind them is the roll session (roll/), the line reader (link/) and the text files (files/);
// the window brings the user's entries in (pull) and shows the values (push) where the session asks.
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
#include "roll/RollSession.h"
#include "roll/RollStats.h"
#include "text/Sgr.h"

class CRollStatsDlg;

using roll::kStatCount;

// The roll form (roll::RollForm) is shared with the roll session, which the window shows.
class CQuenlithDlg : public CDialog, public roll::RollForm, public CRollerSockOwner {
public:
    explicit CQuenlithDlg(CWnd* parent = nullptr);
    ~CQuenlithDlg() override;

    enum { IDD = IDD_QUENLITH_DIALOG };

    // The roll session's steps (roll::RollSession), for the window's handlers and its tests.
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
    using OutputFrom = roll::LogOrigin;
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

private:
    // What the roll session asks of the window, done to its controls, its socket and the desktop.
    class SessionAdapter : public roll::SessionOwner {
    public:
        explicit SessionAdapter(CQuenlithDlg& window) : w(window) {}
        void PullForm() override;
        void PushForm() override;
        bool Send(std::string_view bytes) override;
        void SendTextFile() override;
        void ShowInLog(std::string_view text, roll::LogOrigin origin) override;
        bool LogEndsMidLine() override;
        void SetQuietRepeats(bool quiet) override;
        void EnableAnswerButtons(bool enable) override;
        void NoteStatus(std::string_view note) override;
        void Announce(std::string_view text) override;
        void Gong() override;
        bool PlayerAway() override;
        void NotifyPlayer(std::string_view title, std::string_view body) override;
        bool Connected() override;
        void StartTimer(roll::SessionTimer timer, unsigned milliseconds) override;
        void StopTimer(roll::SessionTimer timer) override;

    private:
        CQuenlithDlg& w;
    };
    SessionAdapter m_sessionOwner{*this};

public:
    // The roll cycle over this window's form, and the roll statistics since the program started (the
    // session's), and their window once opened.
    roll::RollSession m_session;
    roll::RollStats& m_rollStats;
    std::unique_ptr<CRollStatsDlg> m_pStatsDlg;
    // The folder the program started in (where settings.txt is).
    std::string m_strStartFolder;
    // Where the package installs the user guide, which Help opens when no nearer copy is found.
    std::string m_strInstalledGuide;
    // The parse string made from the log last.
    CString m_strMadeParse;
    // The settings.txt entry that the entry to keep takes the place of, while the entry to keep is still
    // m_strKeepReplacesFor (the one the answers were set on); otherwise it is added as a new line.
    CString m_strKeepReplaces;
    CString m_strKeepReplacesFor;

    HICON m_hIcon;
    CFont m_fontBold;
    // The style the server's escape sequences have set, and a sequence it has begun.
    text::Parser m_ansiServer;

    // Between the socket and the line reader: telnet commands are answered and taken out.
    std::unique_ptr<CTelnetStage> m_pTelnet;
    BOOL m_bServerEchoes = FALSE;

    // The session's timers: the one that lets a held line go when the rest of it does not come, and the
    // one that reminds the player of a roll that waits.
    static constexpr UINT_PTR kHeldLineTimer = 2;
    static constexpr UINT_PTR kReminderTimer = 3;

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    void BindRollForm(CDataExchange* dx);
    // Inserts `text` in place of the log's selection, in the style its source gives it.
    void InsertOutput(const CString& text, OutputFrom from);
};

// The host the window offers before settings.txt names one.
extern const char* const kDefaultServer;
