// Certificates made at test time, with OpenSSL: a test authority, servers it signs and self-signed
// ones, each with the names and the validity a test asks for. Nothing here is kept between runs.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct Pem {
    std::string certificate;
    std::string key;
};

struct CertificateShape {
    std::string commonName = "localhost";
    // Subject alternative names, as OpenSSL writes them: "DNS:localhost", "IP:127.0.0.1".
    std::vector<std::string> altNames = {"DNS:localhost", "IP:127.0.0.1"};
    long validFromDays = -1;  // relative to now
    long validToDays = 30;
    bool authority = false;
};

// Signed by `issuer`, or self-signed when it is null. An empty result when OpenSSL fails.
Pem MakeCertificate(const CertificateShape& shape, const Pem* issuer = nullptr);

}  // namespace testsupport
