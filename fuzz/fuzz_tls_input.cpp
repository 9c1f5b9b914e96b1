// The TLS stage's input path, with the telnet stage and the line reader above it as the window has
// them: what the server sends goes through memory, not a socket.
//
// Input: byte 0 chooses the mode; byte 1 the size of the pieces the bytes arrive in (1 to 256); the
// rest are the bytes.
//   byte 0 bit 0 clear: the bytes are the server's whole answer to the program's first flight, so that
//                       its handshake replies, alerts and plain text are parsed; the stage must end the
//                       handshake, either way, by the time the stream ends, and pass no text before it
//                       is opened.
//   byte 0 bit 0 set:   a real handshake with an in-process server first (a certificate made at
//                       start), then the bytes are the server's text, sealed by it; with bit 1 also set,
//                       one byte of the sealed stream is flipped (at the place byte 0's upper bits
//                       choose), so that a record that does not decrypt reaches the stage.
// Checks beyond the sanitizers: text sealed whole comes out whole, in order, and as nothing else; the
// telnet stage's lines hold no more bytes than came.
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "link/LineReader.h"
#include "link/TelnetStage.h"
#include "link/TlsStage.h"
#include "tests/support/TestCertificates.h"

namespace {

// Bytes that have arrived, as the socket's receive side has them.
class Arrived : public CByteSource {
public:
    std::string bytes;
    std::size_t pos = 0;
    bool ended = false;
    bool Readable() override { return pos < bytes.size() || ended; }
    unsigned long Waiting() override { return static_cast<unsigned long>(bytes.size() - pos); }
    bool Ended() override { return ended && pos == bytes.size(); }
    bool Next(char& c, bool peek) override {
        if (pos == bytes.size())
            return false;
        c = bytes[pos];
        pos += peek ? 0 : 1;
        return true;
    }
};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_tls_input: %s\n", what);
    std::abort();
}

SSL_CTX* ServerContext() {
    static SSL_CTX* context = [] {
        const testsupport::Pem pem = testsupport::MakeCertificate({});
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        BIO* certBio = BIO_new_mem_buf(pem.certificate.data(), static_cast<int>(pem.certificate.size()));
        BIO* keyBio = BIO_new_mem_buf(pem.key.data(), static_cast<int>(pem.key.size()));
        X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
        EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
        if (!ctx || SSL_CTX_use_certificate(ctx, cert) != 1 || SSL_CTX_use_PrivateKey(ctx, key) != 1)
            Fail("the server's context could not be made");
        X509_free(cert);
        EVP_PKEY_free(key);
        BIO_free(certBio);
        BIO_free(keyBio);
        return ctx;
    }();
    return context;
}

// Everything `from` holds.
std::string Drain(BIO* from) {
    std::string out;
    char buffer[4096];
    int n = 0;
    while ((n = BIO_read(from, buffer, sizeof buffer)) > 0)
        out.append(buffer, static_cast<std::size_t>(n));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // No authorities: the stage's checks run the same, without reading the system's store each input.
    setenv("SSL_CERT_FILE", "/dev/null", 1);
    setenv("SSL_CERT_DIR", "/nonexistent", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const unsigned mode = data[0];
    const std::size_t piece = 1 + data[1];
    const std::string input(reinterpret_cast<const char*>(data + 2), size - 2);

    Arrived arrived;
    std::string toServer;
    serverlink::TlsStage tls(arrived, [&](const char* p, std::size_t n) { toServer.append(p, n); });
    tls.Start("fuzz.example");

    std::string sealed = input;
    SSL* server = nullptr;
    BIO* serverOut = nullptr;
    if (mode & 1) {
        // A real handshake, flight by flight, through memory.
        server = SSL_new(ServerContext());
        BIO* serverIn = BIO_new(BIO_s_mem());
        serverOut = BIO_new(BIO_s_mem());
        BIO_set_mem_eof_return(serverIn, -1);
        SSL_set_bio(server, serverIn, serverOut);
        SSL_set_accept_state(server);
        for (int round = 0; round < 8 && !tls.Step(); ++round) {
            BIO_write(serverIn, toServer.data(), static_cast<int>(toServer.size()));
            toServer.clear();
            SSL_do_handshake(server);
            arrived.bytes += Drain(serverOut);
        }
        if (!tls.Result().done)
            Fail("the handshake with a well-behaved server did not end");
        tls.Open();
        BIO_write(serverIn, toServer.data(), static_cast<int>(toServer.size()));
        if (!input.empty())
            SSL_write(server, input.data(), static_cast<int>(input.size()));
        sealed = Drain(serverOut);
        if ((mode & 2) && !sealed.empty())
            sealed[(mode >> 2) * 7 % sealed.size()] ^= 0x20;
    }

    CTelnetStage telnet(
        tls, [](const char*, std::size_t) {}, [](bool) {});
    std::string text;
    std::string lines;
    std::size_t fed = 0;
    while (fed < sealed.size() || !arrived.ended) {
        const std::size_t n = std::min(piece, sealed.size() - fed);
        arrived.bytes.append(sealed, fed, n);
        fed += n;
        arrived.ended = fed == sealed.size();
        if (!(mode & 1)) {
            const bool ended = tls.Step();
            if (arrived.ended && !ended)
                Fail("the stream ended and the handshake did not");
            if (tls.Readable() && tls.Waiting() > 0)
                Fail("text passed before the stage was opened");
            continue;
        }
        // Half the inputs read the text directly, half through telnet and the line reader.
        if (mode & 4) {
            char buffer[512];
            while (unsigned long got = tls.Take(buffer, sizeof buffer))
                text.append(buffer, got);
        } else {
            std::string line;
            while (telnet.Readable() && telnet.Waiting() > 0) {
                serverlink::ReadLine(telnet, line);
                lines += line;
            }
        }
    }
    if ((mode & 1) && !(mode & 2) && (mode & 4) && text != input)
        Fail("the text sealed did not come out as it went in");
    if (lines.size() > input.size())
        Fail("the lines hold more than the server sent");
    if (server)
        SSL_free(server);
    return 0;
}
