// The server's certificate put in words: names, validity and fingerprint.
#include "link/Certificate.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace serverlink {
namespace {

// What `print` writes to a memory buffer, as text.
template <typename Print>
std::string Printed(Print print) {
    // A buffer that cannot be made gives empty text; the printed bytes are copied out before
    // BIO_free releases the buffer that holds them.
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio)
        return {};
    print(bio);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string text = n > 0 ? std::string(data, static_cast<std::size_t>(n)) : std::string();
    BIO_free(bio);
    return text;
}

std::string NameText(const X509_NAME* name) {
    if (!name)
        return {};
    // One line, and every byte outside printable ASCII escaped: a name is the server's text.
    return Printed([&](BIO* bio) { X509_NAME_print_ex(bio, name, 0, XN_FLAG_RFC2253); });
}

// The server's bytes as one line of printable ASCII, each other byte shown as '?'.
std::string Printable(const unsigned char* bytes, int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (bytes[i] >= 0x20 && bytes[i] < 0x7f) ? static_cast<char>(bytes[i]) : '?';
    return text;
}

std::string Entry(const X509_NAME* name, int nid) {
    // Searching from -1 starts at the first entry, so only the first entry of that kind is read.
    const int at = name ? X509_NAME_get_index_by_NID(name, nid, -1) : -1;
    if (at < 0)
        return {};
    const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, at));
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, value);
    // A failed conversion returns a negative count, for which Printable runs no loop, so the text
    // is empty.
    std::string text = Printable(utf8, n);
    OPENSSL_free(utf8);
    return text;
}

std::string FirstDnsName(X509* cert) {
    auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    std::string text;
    // Stops at the first DNS name that gives any text; alternative names of other kinds are passed
    // over.
    for (int i = 0; names && i < sk_GENERAL_NAME_num(names) && text.empty(); ++i) {
        const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
        if (name->type != GEN_DNS)
            continue;
        const ASN1_STRING* dns = name->d.dNSName;
        text = Printable(ASN1_STRING_get0_data(dns), ASN1_STRING_length(dns));
    }
    // The stack decoded by X509_get_ext_d2i belongs to the caller; it is null when the certificate
    // has no such extension.
    GENERAL_NAMES_free(names);
    return text;
}

std::string TimeText(const ASN1_TIME* time) {
    if (!time)
        return {};
    return Printed([&](BIO* bio) { ASN1_TIME_print(bio, time); });
}

}  // namespace

Certificate Describe(X509* cert) {
    Certificate c;
    if (!cert)
        return c;
    const X509_NAME* subject = X509_get_subject_name(cert);
    const X509_NAME* issuer = X509_get_issuer_name(cert);
    c.subject = NameText(subject);
    c.issuer = NameText(issuer);
    // Without a common name in the subject, the first DNS name among the alternative names stands
    // in.
    c.name = Entry(subject, NID_commonName);
    if (c.name.empty())
        c.name = FirstDnsName(cert);
    c.issuerName = Entry(issuer, NID_commonName);
    // An issuer without a common name is named by its organization instead.
    if (c.issuerName.empty())
        c.issuerName = Entry(issuer, NID_organizationName);
    c.notBefore = TimeText(X509_get0_notBefore(cert));
    c.notAfter = TimeText(X509_get0_notAfter(cert));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A digest that fails leaves the fingerprint empty.
    if (X509_digest(cert, EVP_sha256(), digest, &length) == 1) {
        for (unsigned int i = 0; i < length; ++i) {
            char pair[4];
            // Each byte becomes two upper-case hex digits, with a colon before every byte but the
            // first, so bytes 0x0A and 0xFF give "0A:FF"; four chars hold a colon, two digits and
            // the terminator.
            std::snprintf(pair, sizeof pair, i ? ":%02X" : "%02X", digest[i]);
            c.sha256 += pair;
        }
    }
    return c;
}

}  // namespace serverlink
