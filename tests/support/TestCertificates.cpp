/*
 * Builds an X.509 certificate and its P-256 key in memory and returns both as PEM text. Each call
 * makes a fresh key. With an issuer, that issuer's PEM key and certificate are parsed back and
 * used to name and sign the new certificate; without one, the certificate names and signs itself.
 * The shape sets the validity, the names and whether the result may sign others, so calls can be
 * chained: first an authority, then servers given that authority's Pem.
 */
#include "tests/support/TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace testsupport {
namespace {

// Lets unique_ptr release OpenSSL objects through their own free functions, so every early return
// below frees the key and the certificates.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;

// Writes the object through a memory BIO and copies the bytes out before the BIO is freed, because
// the pointer from BIO_get_mem_data points into the BIO's own storage.
std::string ToPem(int (*write)(BIO*, const void*), const void* object) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio, object);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return text;
}

// Builds the extension from OpenSSL's text form, with the signer and the subject set in the
// context, and appends it at the end of the list (-1). The built extension is freed here whether
// or not adding it succeeded.
bool AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext)
        return false;
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

}  // namespace

Pem MakeCertificate(const CertificateShape& shape, const Pem* issuer) {
    Key key(EVP_EC_gen("P-256"));
    Cert cert(X509_new());
    if (!key || !cert)
        return {};
    Key issuerKey;
    Cert issuerCert;
    if (issuer) {
        BIO* keyBio = BIO_new_mem_buf(issuer->key.data(), static_cast<int>(issuer->key.size()));
        BIO* certBio =
            BIO_new_mem_buf(issuer->certificate.data(), static_cast<int>(issuer->certificate.size()));
        issuerKey.reset(PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr));
        issuerCert.reset(PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr));
        BIO_free(keyBio);
        BIO_free(certBio);
        if (!issuerKey || !issuerCert)
            return {};
    }
    // Version value 2 means X.509 v3, which is the version that carries the extensions added
    // below.
    X509_set_version(cert.get(), 2);
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the random 64-bit serial below 2^63, so it stays a positive
    // number of at most eight bytes.
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
    BN_free(number);
    // Days become seconds from now: the defaults -1 and 30 put notBefore one day back and notAfter
    // 2592000 seconds ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), shape.validFromDays * 86400L);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), shape.validToDays * 86400L);
    // The public key has to be set before the subject key identifier is made from it with "hash"
    // below.
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Quenlith tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(shape.commonName.c_str()), -1, -1, 0);
    // For a self-signed certificate, the subject name filled just above is copied as the issuer
    // name, so the subject entries must come first.
    X509* signer = issuer ? issuerCert.get() : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    std::string altNames;
    for (const std::string& alt : shape.altNames)
        altNames += (altNames.empty() ? "" : ",") + alt;
    if (!AddExtension(cert.get(), signer, NID_basic_constraints,
                      shape.authority ? "critical,CA:TRUE" : "CA:FALSE") ||
        !AddExtension(cert.get(), signer, NID_key_usage,
                      shape.authority ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature") ||
        !AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash") ||
        (!altNames.empty() && !AddExtension(cert.get(), signer, NID_subject_alt_name, altNames)))
        return {};
    // Signed with the issuer's key, or with the new key when self-signed; any failure up to this
    // point returns an empty Pem.
    if (X509_sign(cert.get(), issuer ? issuerKey.get() : key.get(), EVP_sha256()) <= 0)
        return {};
    Pem pem;
    pem.certificate = ToPem(
        [](BIO* b, const void* c) { return PEM_write_bio_X509(b, static_cast<X509*>(const_cast<void*>(c))); },
        cert.get());
    pem.key = ToPem(
        [](BIO* b, const void* k) {
            return PEM_write_bio_PrivateKey(b, static_cast<EVP_PKEY*>(const_cast<void*>(k)), nullptr, nullptr,
                                            0, nullptr, nullptr);
        },
        key.get());
    return pem;
}

}  // namespace testsupport
