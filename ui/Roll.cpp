// What the roll session asks of the window: the form pulled and pushed, the answers sent, the log, the
// buttons, the gong and what a screen reader and an absent player are told.
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>

#include "sys/Sound.h"
#include "ui/Latin1.h"
#include "ui/QuenlithDlg.h"
#include "ui/RollStatsDlg.h"
#include "ui/widgets/Accessible.h"
#include "ui/widgets/LogView.h"

void CQuenlithDlg::PullForm() {
    UpdateData(true);
}

void CQuenlithDlg::PushForm() {
    UpdateData(false);
}

bool CQuenlithDlg::Send(std::string_view bytes) {
    // A send that fails without giving up (the connection is not open) changes nothing here.
    return m_pSocket->Send(bytes.data(), bytes.size()) || !m_pSocket->SendGaveUp();
}

void CQuenlithDlg::ShowInLog(std::string_view text, roll::LogOrigin origin) {
    // The server's text is spoken wherever the focus is.
    const bool server = origin == roll::LogOrigin::kServer;
    if (server)
        m_editOutput->SetAnnounceInserts(true);
    AppendOutput(std::string(text), origin);
    if (server)
        m_editOutput->SetAnnounceInserts(false);
}

bool CQuenlithDlg::LogEndsMidLine() const {
    return m_editOutput->LineLength(m_editOutput->LineCount() - 1) > 0;
}

void CQuenlithDlg::SetQuietRepeats(bool quiet) {
    m_editOutput->SetQuietRepeats(quiet);
}

void CQuenlithDlg::EnableAnswerButtons(bool enable) {
    m_btnDiscard->setEnabled(enable);
    m_btnAccept->setEnabled(enable);
}

void CQuenlithDlg::NoteStatus(std::string_view note) {
    widgets::SetAccessibleNote(m_labelStatus, ui::ToQ(note));
}

void CQuenlithDlg::Announce(std::string_view text) {
    QString said = ui::ToQ(text);
    // While a roll waits for the player's answer, what they are told ends with the keys that give it.
    if (m_session.RollHeld() && m_pSocket && m_pSocket->IsOpen()) {
        const auto key = [](const QPushButton* button) {
            return QKeySequence::mnemonic(button->text()).toString(QKeySequence::NativeText);
        };
        said += QStringLiteral(" %1 accepts, %2 discards.").arg(key(m_btnAccept), key(m_btnDiscard));
    }
    widgets::Announce(this, said);
}

void CQuenlithDlg::AnnounceCount(std::string_view text) {
    widgets::AnnounceCount(this, ui::ToQ(text));
}

void CQuenlithDlg::Gong() {
    sys::PlaySound("gong.wav");
}

void CQuenlithDlg::OnAcceptRoll() {
    m_session.AcceptRoll();
    Control(IDC_SEND_TEXT)->setFocus();  // not the next button, where a second Space would disconnect
}

void CQuenlithDlg::OnDiscardRoll() {
    m_session.DiscardRoll();
    Control(IDC_SEND_TEXT)->setFocus();
}

void CQuenlithDlg::ShowRollStats() {
    if (!m_pStatsDlg)
        m_pStatsDlg = std::make_unique<CRollStatsDlg>(m_rollStats, *this, this);
    m_pStatsDlg->ShowModeless();
}
