// Secure connections in the window: the choice beside Port, the certificate decided on once the
// handshake is done, and each failure told in the log and the status.
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include "link/Address.h"
#include "net/Hold.h"
#include "ui/CertificateDlg.h"
#include "ui/Latin1.h"
#include "ui/QuenlithDlg.h"
#include "ui/TrustStore.h"

void CQuenlithDlg::BindSecureChoice() {
    auto* server = static_cast<QLineEdit*>(Control(IDC_SERVER));
    auto* tls = static_cast<QCheckBox*>(Control(IDC_TLS));
    // The box's "tls://" is the choice; the check box shows it and puts it there or takes it away.
    connect(server, &QLineEdit::textChanged, tls, [tls](const QString& text) {
        const QSignalBlocker quiet(tls);
        tls->setChecked(serverlink::ParseServer(ui::FromQ(text)).secure);
    });
    connect(tls, &QCheckBox::toggled, server, [server](bool on) {
        const serverlink::Address address = serverlink::ParseServer(ui::FromQ(server->text()));
        if (address.secure != on)
            server->setText(ui::ToQ(serverlink::NameServer(address.host, on)));
    });
}

void CQuenlithDlg::OnHandshakeEnded() {
    const serverlink::Handshake& handshake = m_pSocket->HandshakeResult();
    if (!handshake.done) {
        EndSecureAttempt(handshake.failure, handshake.brief);
        return;
    }
    const std::string trusted = ui::TrustedFingerprint(m_strSecureHost, m_nPort);
    // A certificate trusted by name is held to; otherwise the system's authorities vouch for it.
    if (handshake.certificate.sha256 == trusted || (trusted.empty() && handshake.problems.empty())) {
        AcceptCertificate();
        return;
    }
    // Asked outside the socket's notification; the game's bytes wait in the link meanwhile.
    QTimer::singleShot(0, this, [this, connection = m_nConnection] { AskAboutCertificate(connection); });
}

void CQuenlithDlg::AskAboutCertificate(unsigned connection) {
    if (connection != m_nConnection || !m_pSocket->IsOpen() || m_pSocket->Handshaking() ||
        m_pSocket->Secure())
        return;  // disconnected meanwhile, or another connection is being made
    const serverlink::Handshake handshake = m_pSocket->HandshakeResult();
    const std::string trusted = ui::TrustedFingerprint(m_strSecureHost, m_nPort);
    const std::string server = m_strSecureHost + ":" + std::to_string(m_nPort);
    std::string problems;
    for (const std::string& problem : handshake.problems)
        problems += (problems.empty() ? "" : "; ") + problem;
    if (!trusted.empty())
        AppendOutput("Warning: the certificate of " + server + " has changed: trusted SHA-256 " + trusted +
                     ", now SHA-256 " + handshake.certificate.sha256 + "\r\n");
    else
        AppendOutput("The certificate of " + server + " is not trusted: " + problems + " (SHA-256 " +
                     handshake.certificate.sha256 + ")\r\n");
    m_strStatus = trusted.empty() ? "Certificate not trusted" : "Certificate changed";
    UpdateData(false);
    bool trust = false;
    {
        // Nothing of the connection or the window's timers runs while the player decides.
        const net::HoldNotifications hold;
        trust = ui::AskTrustCertificate(this, handshake, m_strSecureHost, m_nPort, trusted);
    }
    if (connection != m_nConnection || !m_pSocket->IsOpen())
        return;  // closed while the question was open
    if (!trust) {
        m_pSocket->Close();
        EndSecureAttempt("the certificate was refused (" + (trusted.empty() ? problems : "it changed") + ")",
                         "Certificate refused");
        return;
    }
    ui::TrustCertificate(m_strSecureHost, m_nPort, handshake.certificate.sha256);
    AppendOutput("Trusted the certificate of " + server + " (SHA-256 " + handshake.certificate.sha256 +
                 ")\r\n");
    AcceptCertificate();
}

void CQuenlithDlg::AcceptCertificate() {
    const serverlink::Handshake& handshake = m_pSocket->HandshakeResult();
    const serverlink::Certificate& c = handshake.certificate;
    const std::string secure = "Secure connection to " + m_strSecureHost + " (" + handshake.version +
                               ", certificate for " + c.name + ", issued by " + c.issuerName + ")";
    AppendOutput(secure + "\r\n");
    m_pSocket->TrustPeer();
    OnConnected(secure);
    UpdateData(false);
}

void CQuenlithDlg::EndSecureAttempt(const std::string& why, const std::string& status) {
    const std::string failed =
        "Secure connection to " + m_strSecureHost + ":" + std::to_string(m_nPort) + " failed: " + why;
    AppendOutput(failed + "\r\n");
    Announce(failed);
    m_strStatus = status;
    m_bConnected = false;
    m_bConnectionLost = false;
    ShowConnecting(false);
    UpdateData(false);
}
