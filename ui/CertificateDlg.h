// The question a secure connection asks when the server's certificate is not one this system trusts:
// why, the certificate itself, and whether to trust it for this server and port from now on.
#pragma once

#include <string>

#include "link/TlsStage.h"

class QWidget;

namespace ui {

// The dialog's text: why the certificate is not trusted (or, with `trusted` set, that it is not the
// one trusted before, naming both fingerprints), and its subject, issuer, validity and fingerprint.
std::string CertificateQuestion(const serverlink::Handshake& handshake, const std::string& host,
                                unsigned port, const std::string& trusted);

// Asks; true when the player trusts the certificate. The dialog is IDD_CERTIFICATE, or
// IDD_CERTIFICATE_CHANGED when another was trusted before.
bool AskTrustCertificate(QWidget* parent, const serverlink::Handshake& handshake, const std::string& host,
                         unsigned port, const std::string& trusted);

}  // namespace ui
