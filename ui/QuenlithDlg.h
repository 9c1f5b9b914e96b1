// The main window: it owns the connection, the roll form and every handler. Its member functions live
// in the folder of the subsystem they belong to: the roll engine in roll/, the server link in link/,
// the text files in files/, the window itself and its log here.
#pragma once

#include "platform/Dialog.h"
#include "platform/Gdi.h"
#include "res/Resource.h"

class CRollerSock;

// Stats in their fixed order; arrays of six are indexed by StatIndex minus 1.
enum StatIndex { kStatNone = 0, kStatStr = 1, kStatInt, kStatWis, kStatDex, kStatCon, kStatOther };
constexpr int kStatCount = 6;

// Working buffers of the matcher hold this many bytes: 511 characters and a terminating zero.
constexpr int kMatchBufferSize = 512;

class CQuenlithDlg : public CDialog {
public:
    explicit CQuenlithDlg(CWnd* parent = nullptr);
    ~CQuenlithDlg() override;

    enum { IDD = IDD_QUENLITH_DIALOG };

    // Roll engine.
    bool ParseLine(const CString& line);
    static bool MatchToken(const char* templateWord, const char* lineWord, int& value, int& stat);
    void EvaluateRoll();

    // Server link.
    void ProcessIncomingLine();
    void OnServerDisconnected();

    // Text files.
    void LoadSettings();
    void SendTextFile();

    // Output log.
    void AppendOutput(CString text);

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

    // The roll form: the values the window shows, brought in from the controls by a pull
    // (UpdateData(TRUE)) and out to them by a push (UpdateData(FALSE)).
    UINT m_nMax[kStatCount];
    UINT m_nWanted[kStatCount];
    UINT m_nWantedTotal;
    UINT m_nMaxTotal;
    UINT m_nCurrent[kStatCount];
    UINT m_nCurrentTotal;
    CString m_strServer;
    UINT m_nPort;
    CString m_strSendText;
    CString m_strParse;
    int m_bUseInt;
    int m_bUseWis;
    int m_bUseDex;
    int m_bUseCon;
    int m_bUseOther;
    int m_bUseTotal;
    int m_bUseStr;
    CString m_strStatus;
    UINT m_nTotalRolls;
    int m_bAutoAccept;
    int m_bSendFileOnAccept;

    HICON m_hIcon;
    CFont m_fontBold;

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    void SetRollFormDefaults();
    void BindRollForm(CDataExchange* dx);
};

// The host the window offers before settings.txt names one.
extern const char* const kDefaultServer;
