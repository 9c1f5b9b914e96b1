// The main window: it owns the connection, the roll form and every handler. The handlers are thin: the
// roll cycle is the roll session's (roll/), the bytes are the link's (link/), the files are files/'s;
// the window brings the player's entries into the form (pull) and shows its values (push) where the
// roll cycle asks, and shows what the session tells it.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "link/RollerSock.h"
#include "link/TelnetStage.h"
#include "res/Resource.h"
#include "roll/RollForm.h"
#include "roll/RollSession.h"
#include "text/Sgr.h"
#include "ui/FormBinder.h"
#include "ui/SendHistory.h"

class CRollStatsDlg;
class LogView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace widgets {
class CaretRest;
}

using roll::kStatCount;

class CQuenlithDlg : public QDialog,
                     public roll::RollForm,
                     public CRollerSockOwner,
                     private roll::SessionOwner {
public:
    explicit CQuenlithDlg(QWidget* parent = nullptr);
    ~CQuenlithDlg() override;

    // Makes the controls and runs OnInitDialog (which reads settings.txt from the current folder).
    // False when the window was made already.
    bool Create();
    // Shows the window and returns once it has closed: IDOK for Close, IDCANCEL for Esc or the title
    // bar's close box.
    int DoModal();
    bool HasEnded() const { return m_bEnded; }
    int GetEndResult() const { return m_nResult; }

    // The control with this number (res/Resource.h), or nullptr; and the number of a control, or of the
    // control `widget` is part of (a combo box's edit field), or IDC_STATIC.
    QWidget* Control(int id) const;
    int IdOf(const QWidget* widget) const;

    // Pull (true) brings the player's entries into the form; push (false) shows the form. False when a
    // box did not hold a number: the player was told, the focus is in that box.
    bool UpdateData(bool save = true);

    // Roll engine: the session's, with the form as the window shows it.
    bool ParseLine(const std::string& line) { return m_session.ParseLine(line); }
    void EvaluateRoll() { m_session.EvaluateRoll(); }
    void TellAbsentPlayer(bool accepted) { m_session.TellAbsentPlayer(accepted); }
    void RemindHeldRoll() { m_session.RemindHeldRoll(); }

    // Server link.
    void ProcessIncomingLine() override;
    void OnServerDisconnected() override;
    void OnSocketClosed() override;
    void OnServerStoppedReading() override;
    // A secure connection's handshake ended: the certificate is accepted, asked about, or the failure told.
    void OnHandshakeEnded() override;
    // The server starts or stops echoing what the player types (a password follows while it does).
    void OnServerEcho(bool echoes);

    // Text files.
    void LoadSettings();
    void SendTextFile() override;

    // Output log. Text from the server is shown in the colours its escape sequences set; the program's
    // own texts and the lines the player sends in the log's plain style; its remarks in a style of
    // their own.
    using OutputFrom = roll::LogOrigin;
    void AppendOutput(std::string text, OutputFrom from = OutputFrom::kProgram);
    void HintUnmatchedStatLine(const std::string& line) { m_session.HintUnmatchedStatLine(line); }
    void RemarkUnplacedStats(unsigned stats) { m_session.RemarkUnplacedStats(stats); }

    // The log's context menu: a parse string made from a line or the selected lines, and keeping it in
    // settings.txt. When the server waits on a roll that the new parse string matches, that roll is
    // judged at once.
    void UseAsParseString(const std::string& lines);
    void KeepParseString();
    // The parse string of the entry the window holds (its text before any answers), and the answers
    // sent to reroll and to accept a roll, without their line end.
    std::string ParseTemplate() { return m_session.Entry().parse; }
    std::string RerollAnswer() { return m_session.Entry().reroll; }
    std::string AcceptAnswer() { return m_session.Entry().accept; }
    // Opens the answers window for the current entry, and rewrites the entry with what it gives.
    void EditAnswers();
    // Rewrites the entry in the parse-string box with these answers (each made one line) and, when
    // given, the rolls the server allows, in the list too, and offers it to Keep in settings.txt.
    void SetAnswers(const std::string& reroll, const std::string& accept,
                    std::optional<unsigned> limit = std::nullopt);
    // Opens the roll statistics window, or brings it to the front.
    void ShowRollStats();
    // The statistics become those of the game at `server` and `port`, as earlier runs left them; the
    // ones before are saved for their game. SaveRollStats saves them now.
    void KeepRollStatsFor(const std::string& server, unsigned port);
    void SaveRollStats();
    // Best within the limit, on or off for the game in the Server and Port boxes, kept for it.
    void SetBestWithin(bool on);
    // The game is the one the Server and Port boxes name: when it is another than before, the values
    // kept for the one before are saved, and those kept for this one, if any, shown. SaveGame keeps the
    // wanted values, the ticks, Auto accept, Send file on accept and the file for the game now.
    void ChooseGame();
    void SaveGame();

    // Handlers.
    bool OnInitDialog();
    // The window menu's items: IDM_ABOUTBOX, IDM_ROLL_STATS, IDM_ANSWERS.
    void OnSysCommand(unsigned id);
    void OnConnectButton();
    void OnSendButton();
    void OnDiscardRoll();
    void OnAcceptRoll();
    void OnDisconnectButton();
    void OnSelectFile();
    void OnSendFileCheck();
    void OnHelpButton();
    // Timer 1 polls the socket every 250 ms, from the connection's start for as long as a look finds
    // something waiting; kHeldLineTimer, kReminderTimer and kSilenceTimer are the session's.
    void OnTimer(int id);
    bool Polling() const { return m_pollTimer.isActive(); }
    // Close: the form is pulled, and the window closes unless a box is bad or the player, asked while
    // connected, keeps the connection. OnCancel ends the window at once (Escape, when not connected; the
    // close box, once the player has agreed).
    void OnOK();
    void OnCancel();
    // Opens the window menu (About, Answers, Roll statistics) at `where`, in global coordinates.
    void ShowWindowMenu(const QPoint& where);

    CRollerSock* m_pSocket = nullptr;
    std::string m_strSendFile;
    bool m_bConnected = false;

    QPushButton* m_btnDisconnect = nullptr;
    QPushButton* m_btnConnect = nullptr;
    QWidget* m_editStat[8] = {};  // current Str ... Other, current total, and last the wanted total
    QPushButton* m_btnDiscard = nullptr;
    QPushButton* m_btnAccept = nullptr;
    QComboBox* m_comboParse = nullptr;
    LogView* m_editOutput = nullptr;

    // The roll cycle, and the statistics it keeps since the program started.
    roll::RollSession m_session;
    roll::RollStats& m_rollStats;
    std::string m_strStatsGame;  // "server:port" of the statistics, empty before the first connection
    std::string m_strGame;       // "server:port" of the values shown, empty until settings.txt is read
    std::unique_ptr<CRollStatsDlg> m_pStatsDlg;
    // The folder the program started in (where settings.txt is), and where the package installs the
    // user guide, which Help opens when no nearer copy is found.
    std::string m_strStartFolder;
    std::string m_strInstalledGuide;
    // The parse string made from the log last, not kept yet.
    std::string m_strMadeParse;
    // The settings.txt entry that the entry to keep takes the place of, while the entry to keep is still
    // m_strKeepReplacesFor (the one the answers were set on); otherwise it is added as a new line.
    std::string m_strKeepReplaces;
    std::string m_strKeepReplacesFor;

    // The style the server's escape sequences have set, and a sequence it has begun.
    text::Parser m_ansiServer;
    // The lone CR or LF that the server's last text ended with, whose partner may start the next.
    char m_logLineEnd = 0;
    // Where the log's open roll block starts.
    struct LogPlace {
        int line = 0;
        long long column = 0;
    };
    std::optional<LogPlace> m_rollBlock;
    // Between the socket and the line reader: telnet commands are answered and taken out.
    std::unique_ptr<CTelnetStage> m_pTelnet;
    bool m_bServerEchoes = false;
    // The last connection ended by itself (the server closed it, or a send gave up), not by Disconnect:
    // a line typed now is kept for the next connection rather than dropped.
    bool m_bConnectionLost = false;

    static constexpr int kPollTimer = 1;
    static constexpr int kHeldLineTimer = 2;
    static constexpr int kReminderTimer = 3;
    static constexpr int kSilenceTimer = 4;

protected:
    bool event(QEvent* e) override;
    void done(int result) override;
    void reject() override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // What the roll session asks of the window.
    void PullForm() override;
    void PushForm() override;
    bool Send(std::string_view bytes) override;
    void ShowInLog(std::string_view text, roll::LogOrigin origin) override;
    void ReplaceRollBlock() override;
    void FreezeRollBlock() override { m_rollBlock.reset(); }
    void SetQuietRepeats(bool quiet) override;
    void EnableAnswerButtons(bool enable) override;
    void NoteStatus(std::string_view note) override;
    void Announce(std::string_view text) override;
    void AnnounceCount(std::string_view text) override;
    void Gong() override;
    bool PlayerAway() override;
    void NotifyPlayer(std::string_view title, std::string_view body) override;
    bool Connected() override { return m_bConnected; }
    void StartTimer(roll::SessionTimer timer, unsigned milliseconds) override;
    void StopTimer(roll::SessionTimer timer) override;
    QTimer& SessionTimer(roll::SessionTimer timer);

    // Whether a connection is open, so that closing the window would end it.
    bool Playing() const;
    // What closing the window would end, asked of the player.
    std::string QuitQuestion() const;
    // True when the window may close: not connected, or the player agreed to disconnect (done here).
    bool MayQuit();

    // Tells the telnet stage the log's size in character cells, for a server that asks.
    void TellLogSize();

    void MakeControls();
    // Secure connections (Secure.cpp): the TLS check box and the "tls://" before the server name one
    // choice; a connection that stands is secured, the player asked about a certificate not trusted.
    void BindSecureChoice();
    void AskAboutCertificate(unsigned connection);
    void AcceptCertificate();
    void EndSecureAttempt(const std::string& why, const std::string& status);
    // The connection stands (secured, when it is to be): the game begins.
    void OnConnected(const std::string& status = "Connected");
    std::string m_strSecureHost;  // the host a secure connection is made to, without "tls://"
    unsigned m_nConnection = 0;   // counts the connections made, so that a late question is dropped
    // While connecting or connected, Disconnect is offered and the Server and Port boxes take no typing;
    // otherwise Connect is offered.
    void ShowConnecting(bool on);
    void BindRollForm();
    void AddLogMenu();
    // Puts `text` at the log's end, from the open roll block's start when `inBlock` (the block's text
    // replaced), keeping a reader's view and selection.
    void WriteAtLogEnd(const std::string& text, OutputFrom from, bool inBlock);
    long long BlockStart() const;
    // Inserts `text` at the log's end, in the style its source gives it.
    void InsertOutput(const std::string& text, OutputFrom from);
    // Whether the log's last line holds text.
    bool LogEndsMidLine() const;
    // Paints the window, its logs brought up to their text first.
    bool Paint(QEvent* request);
    void RestoreGame();
    void RestoreGeometry();
    void SaveGeometry() const;

    FormBinder m_form;
    SendHistory m_sendHistory;
    // Up and Down in the send box: a line from the history in its place.
    bool BrowseSendHistory(QWidget* box, const QKeyEvent& key);
    std::unordered_map<int, QWidget*> m_controls;
    QLabel* m_labelStatus = nullptr;
    QTimer m_pollTimer;
    std::unique_ptr<widgets::CaretRest> m_caretRest;  // the send box's caret blinks only while typed in
    QTimer m_heldLineTimer;
    QTimer m_reminderTimer;
    QTimer m_silenceTimer;
    bool m_bCreated = false;
    bool m_bEnded = false;
    int m_nResult = -1;
    bool m_bClosing = false;
    // A pull the program runs by itself, for a line from the server or a timer, rather than one the
    // player starts: it reports a given bad box once.
    bool m_bBackground = false;
    // The window paints at the display's pace: a paint asked for within a frame of the last one waits
    // for that frame's end.
    QElapsedTimer m_sincePaint;
    QTimer m_frameEnd;
    // The log's place and size at the window's first size; the log takes whatever the window grows by.
    QRect m_logAtFirstSize;
    QSize m_firstSize;
};

// The host the window offers before settings.txt names one.
extern const char* const kDefaultServer;
