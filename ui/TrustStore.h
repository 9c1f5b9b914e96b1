// The certificates the player has trusted, each for one server and port, kept in the user's settings.
#pragma once

#include <string>

namespace ui {

// The SHA-256 fingerprint trusted for `host` and `port`; empty when none is.
std::string TrustedFingerprint(const std::string& host, unsigned port);
// From now on `host` and `port` are accepted with the certificate of `fingerprint`, and with no other.
void TrustCertificate(const std::string& host, unsigned port, const std::string& fingerprint);

}  // namespace ui
