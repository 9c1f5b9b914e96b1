// Windows and controls. A CWnd is a thin wrapper around a window handle; several wrappers may stand for
// the same window (the dialog's own and the ones the program attaches with DDX_Control).
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Afx.h"
#include "platform/CString.h"
#include "platform/MessageMap.h"
#include "text/TextStyle.h"

class CDataExchange;
struct ExchangeMemo;
class CMenu;
class CFont;

class CWnd : public CCmdTarget {
public:
    CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    ~CWnd() override;

    HWND m_hWnd = nullptr;

    void Attach(HWND hwnd) { m_hWnd = hwnd; }

    int GetDlgCtrlID() const;
    // The wrapper of child control `id`, owned by this window; nullptr when there is no such control.
    CWnd* GetDlgItem(int id) const;

    // Returns nonzero when the window was disabled before the call.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    // Tells assistive technology `note` now, with the window: a status line's reader hears its text and
    // then the note (why it says what it says), until its text changes; empty takes the note away.
    void SetAccessibleNote(LPCTSTR note);
    // Has a screen reader speak `text` now, whatever control has the focus; nothing on screen changes.
    void Announce(LPCTSTR text);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    BOOL IsIconic() const;
    void GetClientRect(CRect* rect) const;
    BOOL IsWindowVisible() const;
    // Asks for the window to be painted again on the next pass of the event loop.
    void Invalidate();
    HICON SetIcon(HICON icon, BOOL big);

    // The window's system menu (Minimize, Close and what the program appends). With revert, drops the
    // program's additions and returns nullptr.
    CMenu* GetSystemMenu(BOOL revert);
    // Whether the window has a system menu: a dialog's template says.
    virtual bool HasSystemMenuStyle() const { return false; }

    // Sends a message to this window: it runs the window's handling before returning. BM_CLICK on a
    // button clicks it as the user would (a disabled button ignores it).
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Pull (save = TRUE) or push (FALSE) the bound values through DoDataExchange. FALSE when a box did
    // not hold a valid value; the user has been told and the focus is on that box.
    BOOL UpdateData(BOOL save = TRUE);

    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* reserved = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Routes a message through the message map, falling back to DefWindowProc.
    LRESULT OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam);

    const MessageMap* GetMessageMap() const override;
    // The application's help command came from this window: TRUE when the window showed help of its
    // own, FALSE to leave it to the application's help file.
    virtual BOOL OnCommandHelp() { return FALSE; }

protected:
    virtual void DoDataExchange(CDataExchange*) {}
    // The handle of child control `id`, or nullptr.
    virtual HWND FindChildHandle(int id) const;
    // True when this window's controls live as long as it does, so that GetDlgItem may keep what it
    // found: every exchange looks up every bound control for every line from the server.
    virtual bool KeepsItems() const { return false; }
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Control `control` of this window has changed state (enabled, read-only): a dialog asks itself
    // again which font the control paints with.
    virtual void RefreshControlColour(HWND /*control*/) {}

    // Base handlers, for derived classes to call on.
    void OnPaint() {}
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnTimer(UINT_PTR) {}
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

private:
    friend class CDataExchange;
    friend struct WndInternals;

    // The wrapper this window keeps for one of its child controls.
    CWnd* ChildWrapper(HWND child) const;

    mutable std::unordered_map<HWND, std::unique_ptr<CWnd>> m_children;
    mutable std::unordered_map<int, CWnd*> m_items;      // found by GetDlgItem, when KeepsItems
    std::vector<std::pair<int, CWnd*>> m_exchangeOrder;  // the controls of the last data exchange, in order
    std::unique_ptr<ExchangeMemo> m_memo;                // of this control, made by its first exchange
    std::unique_ptr<CMenu> m_sysMenu;
};

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
};

// Scroll bars of a window.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;

// Single-line and multi-line edit boxes. Positions count characters of the box's text, in which every
// line break is the pair CR LF.
class CEdit : public CWnd {
public:
    int GetLineCount() const;
    // Position of the first character of `line`; -1 is the line holding the caret.
    int LineIndex(int line = -1) const;
    // Length of the line holding position `index`, line end excluded; -1 is the caret's line.
    int LineLength(int index = -1) const;
    // The line holding position `index`; -1 is the line of the selection's start.
    int LineFromChar(int index = -1) const;
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    // Inserts `text` in place of the selection, leaving the view where it is: SetSel and ScrollCaret
    // bring the caret into view.
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
    // The style in which later ReplaceSel calls insert text in a multi-line box; a single-line box
    // shows all its text in its own style.
    void SetTextStyle(const text::TextStyle& style);
    // Scrolls the caret into view.
    void ScrollCaret();
    // A multi-line box's scroll position on `bar` (SB_VERT: the first line in view) and the largest it
    // takes (the end of the text in view), as the box last showed them; 0 for a single-line box.
    int GetScrollPos(int bar) const;
    int GetScrollLimit(int bar) const;
    void SetReadOnly(BOOL readOnly = TRUE);

    // Adds an item to a multi-line box's context menu, after its own items. The menu is for the line
    // under the mouse, or the caret's when it is opened from the keyboard; when that line is one of the
    // selected lines, it is for every line the selection touches. `enabled` says whether the item can be
    // chosen for them and `run` acts on them; both get their text (lines joined by CR LF) and the number
    // of the first.
    using LineTest = std::function<bool(const CString& line, int index)>;
    using LineAction = std::function<void(const CString& line, int index)>;
    void AddContextMenuItem(LPCTSTR text, LineTest enabled, LineAction run);
    // A multi-line box tells assistive technology of the text it is given. While quiet, it does not tell
    // text that only repeats, numbers aside, what it told since quiet was last turned off.
    void SetQuietRepeats(BOOL on = TRUE);
    // While on, what a multi-line box tells is also announced (CWnd::Announce) when the box does not have
    // the focus; with the focus, the reader speaks the box's own telling.
    void SetAnnounceInserts(BOOL on = TRUE);
    // A single-line box that masks what is typed (a password), or shows it again.
    void SetPasswordMode(BOOL on = TRUE);
    BOOL GetPasswordMode() const;
};

class CComboBox : public CWnd {
public:
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int InsertString(int index, LPCTSTR text);
    void GetLBText(int index, CString& text) const;
    // Selects the first entry after `startAfter` (-1: from the top) that begins with `prefix`, compared
    // without regard to case. Returns its index or CB_ERR.
    int SelectString(int startAfter, LPCTSTR prefix);
    // The first entry after `startAfter` (-1: from the top) equal to `text`, case and all, or CB_ERR.
    int FindStringExact(int startAfter, LPCTSTR text) const;
    // Takes entry `index` out of the list; returns the number of entries left, or CB_ERR.
    int DeleteString(int index);
};
