// The main window: it owns the connection, the roll form and every handler. The handlers are thin: the
// work behind them is the roll engine (roll/), the line reader (link/) and the text files (files/);
// the window brings the user's entries in (pull) and shows the values (push) where the roll cycle asks.
#pragma once

#include <memory>
#include <string>

#include "link/RollerSock.h"
#include "link/TelnetStage.h"
#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "res/Resource.h"
#include "roll/RollForm.h"
#include "roll/RollStats.h"
#include "text/Sgr.h"

class CRollStatsDlg;

using roll::kStatCount;

// The roll form's numbers and flags are the engine's (roll::RollForm); its texts are the window's.
class CQuenlithDlg : public CDialog, public roll::RollForm, public CRollerSockOwner {
public:
    explicit CQuenlithDlg(CWnd* parent = nullptr);
    ~CQuenlithDlg() override;

    enum { IDD = IDD_QUENLITH_DIALOG };

    // Roll engine.
    bool ParseLine(const CString& line);
    static bool MatchToken(const char* templateWord, const char* lineWord, int& value, int& stat);
    void EvaluateRoll();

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

    // The log's context menu: a parse string made from a line, and keeping it in settings.txt.
    void UseAsParseString(const CString& line);
    void KeepParseString();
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
    CString m_strMadeParse;
    BOOL m_bHintShown = FALSE;

    HICON m_hIcon;
    CFont m_fontBold;
    // The style the server's escape sequences have set, and a sequence it has begun.
    text::Parser m_ansiServer;

    // Between the socket and the line reader: telnet commands are answered and taken out.
    std::unique_ptr<CTelnetStage> m_pTelnet;
    BOOL m_bServerEchoes = FALSE;
    // The first part of a line that may become a stat line, waiting for the rest.
    CString m_strHeldLine;

    // The timer that lets a held line go when the rest of it does not come.
    static constexpr UINT_PTR kHeldLineTimer = 2;
    static constexpr UINT kHeldLineMs = 100;

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    void BindRollForm(CDataExchange* dx);
    // A line as the server sent it: a stat line is judged, anything else is shown.
    void RouteLine(const CString& line);
    // Routes the held line, if any.
    void ReleaseHeldLine();
};

// The host the window offers before settings.txt names one.
extern const char* const kDefaultServer;
