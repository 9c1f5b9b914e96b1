// What the roll session asks of the window: the form's pull and push, the socket, the log, the buttons,
// the timers, and the desktop's sound, announcements and notifications.
#include <string>

#include "platform/Effects.h"
#include "platform/Notify.h"
#include "ui/QuenlithDlg.h"

namespace {
UINT_PTR TimerId(roll::SessionTimer timer) {
    return timer == roll::SessionTimer::kReminder ? CQuenlithDlg::kReminderTimer
                                                  : CQuenlithDlg::kHeldLineTimer;
}
}  // namespace

void CQuenlithDlg::SessionAdapter::PullForm() {
    w.UpdateData(TRUE);
}

void CQuenlithDlg::SessionAdapter::PushForm() {
    w.UpdateData(FALSE);
}

bool CQuenlithDlg::SessionAdapter::Send(std::string_view bytes) {
    CRollerSock& socket = *w.m_pSocket;
    return socket.Send(bytes.data(), static_cast<int>(bytes.size())) != SOCKET_ERROR || !socket.SendGaveUp();
}

void CQuenlithDlg::SessionAdapter::SendTextFile() {
    w.SendTextFile();
}

void CQuenlithDlg::SessionAdapter::ShowInLog(std::string_view text, roll::LogOrigin origin) {
    // The server's text is spoken wherever the focus is.
    const bool announce = origin == roll::LogOrigin::kServer;
    if (announce)
        w.m_editOutput.SetAnnounceInserts(TRUE);
    w.AppendOutput(CString(std::string(text)), origin);
    if (announce)
        w.m_editOutput.SetAnnounceInserts(FALSE);
}

bool CQuenlithDlg::SessionAdapter::LogEndsMidLine() {
    const int lastLineStart = w.m_editOutput.LineIndex(w.m_editOutput.GetLineCount() - 1);
    return w.m_editOutput.LineLength(lastLineStart) > 0;
}

void CQuenlithDlg::SessionAdapter::SetQuietRepeats(bool quiet) {
    w.m_editOutput.SetQuietRepeats(quiet ? TRUE : FALSE);
}

void CQuenlithDlg::SessionAdapter::EnableAnswerButtons(bool enable) {
    w.m_btnDiscard.EnableWindow(enable ? TRUE : FALSE);
    w.m_btnAccept.EnableWindow(enable ? TRUE : FALSE);
}

void CQuenlithDlg::SessionAdapter::NoteStatus(std::string_view note) {
    if (CWnd* line = w.GetDlgItem(IDC_STATUS))
        line->SetAccessibleNote(std::string(note).c_str());
}

void CQuenlithDlg::SessionAdapter::Announce(std::string_view text) {
    w.Announce(std::string(text).c_str());
}

void CQuenlithDlg::SessionAdapter::Gong() {
    PlaySoundA("gong.wav", nullptr, SND_FILENAME | SND_ASYNC);
}

bool CQuenlithDlg::SessionAdapter::PlayerAway() {
    return w.m_hWnd && GetForegroundWindow() != w.m_hWnd;
}

void CQuenlithDlg::SessionAdapter::NotifyPlayer(std::string_view title, std::string_view body) {
    ShowDesktopNotification(w.m_hWnd, std::string(title), std::string(body));
    FlashWindow(w.m_hWnd, TRUE);
}

bool CQuenlithDlg::SessionAdapter::Connected() {
    return w.m_bConnected != FALSE;
}

void CQuenlithDlg::SessionAdapter::StartTimer(roll::SessionTimer timer, unsigned milliseconds) {
    w.SetTimer(TimerId(timer), milliseconds, nullptr);
}

void CQuenlithDlg::SessionAdapter::StopTimer(roll::SessionTimer timer) {
    w.KillTimer(TimerId(timer));
}
