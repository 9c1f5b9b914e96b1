/*
 * Builds the question shown when a server's certificate is not trusted, and asks it.
 * CertificateQuestion writes plain text: a warning naming both fingerprints when a fingerprint was
 * trusted before, otherwise the handshake's problems, then the certificate's subject, issuer,
 * validity and fingerprint. AskTrustCertificate shows that text in a modal dialog whose default
 * button refuses. It returns true only when the trust button accepts the dialog.
 */
#include "ui/CertificateDlg.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "res/Resource.h"
#include "ui/Modal.h"

namespace ui {
namespace {
// Joins the problems with "; ", so {"expired", "self-signed"} gives "expired; self-signed". When
// nothing was joined, the fixed reason stands in its place.
std::string Joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& problem : problems)
        text += (text.empty() ? "" : "; ") + problem;
    return text.empty() ? "it is not the one trusted before" : text;
}
}  // namespace

std::string CertificateQuestion(const serverlink::Handshake& handshake, const std::string& host,
                                unsigned port, const std::string& trusted) {
    const serverlink::Certificate& c = handshake.certificate;
    const std::string server = host + ":" + std::to_string(port);
    std::string text;
    // A nonempty fingerprint here means another certificate was trusted for this server before, so
    // the warning wording is used.
    if (!trusted.empty()) {
        text = "Warning: the certificate of " + server +
               " has changed since you trusted it. Someone may be reading the connection, or the server has "
               "a new certificate.\n\nTrusted SHA-256: " +
               trusted + "\nNow SHA-256:     " + c.sha256 + "\n\n";
    } else {
        text = "The certificate of " + server + " is not trusted: " + Joined(handshake.problems) + ".\n\n";
    }
    text += "Subject: " + c.subject + "\nIssuer: " + c.issuer + "\nValid from " + c.notBefore + " to " +
            c.notAfter + "\nSHA-256: " + c.sha256 +
            "\n\nTrust it only if you know this is the server's own certificate (its admin can tell you the "
            "fingerprint). Once trusted, " +
            server + " is accepted with this certificate only.";
    return text;
}

bool AskTrustCertificate(QWidget* parent, const serverlink::Handshake& handshake, const std::string& host,
                         unsigned port, const std::string& trusted) {
    QDialog dialog(parent);
    const bool changed = !trusted.empty();
    dialog.setWindowTitle(changed ? QStringLiteral("Certificate changed")
                                  : QStringLiteral("Certificate not trusted"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text =
        new QLabel(QString::fromStdString(CertificateQuestion(handshake, host, port, trusted)), &dialog);
    text->setTextFormat(Qt::PlainText);  // the names are the server's text
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setMinimumWidth(460);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(&dialog);
    auto* trust =
        buttons->addButton(QStringLiteral("Trust for this server and port"), QDialogButtonBox::AcceptRole);
    auto* refuse = buttons->addButton(QStringLiteral("Do not connect"), QDialogButtonBox::RejectRole);
    // Enter refuses: trusting is a choice the player makes on purpose.
    trust->setAutoDefault(false);
    refuse->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The focus also starts on the refusing button, so Space refuses as well.
    refuse->setFocus();
    // The dialog id differs with the case. Only IDOK, from the accept-role button, counts as
    // trust.
    return RunModal(dialog, changed ? IDD_CERTIFICATE_CHANGED : IDD_CERTIFICATE) == IDOK;
}

}  // namespace ui
