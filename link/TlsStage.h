// TLS between the socket and the telnet stage, through OpenSSL on memory buffers: the socket's bytes are
// written into the library and the text it gives back is passed on, and what is sent is sealed here and
// handed back to the socket, so the socket and its waits stay as they are. The handshake goes on in
// steps, each on the bytes that have arrived, so it never waits for the server.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/ByteSource.h"

namespace serverlink {

// The server's certificate as the player is shown it.
struct Certificate {
    std::string subject;  // the whole name, "CN=mud.example.org,O=Example"
    std::string issuer;
    std::string name;        // the name it is for: its common name, else its first DNS name
    std::string issuerName;  // the issuer's common name, else its organisation
    std::string notBefore;   // "Dec 18 00:00:00 2026 GMT"
    std::string notAfter;
    std::string sha256;  // the fingerprint: 32 bytes in hex pairs, "AB:CD:..."
};

// How a handshake ended.
struct Handshake {
    bool done = false;                  // the handshake finished; the owner decides on the certificate
    std::string failure;                // why it did not, for the player, when not done
    std::string brief;                  // the same in a few words, for a status line
    std::string version;                // "TLS 1.3"
    std::vector<std::string> problems;  // why the certificate did not verify; empty when it did
    Certificate certificate;
};

class TlsStage : public CByteSource {
public:
    // Hands sealed bytes to the socket without waiting (the library's own answers, as a key update).
    using WireFn = std::function<void(const char* data, std::size_t length)>;

    TlsStage(CByteSource& below, WireFn wire);
    ~TlsStage() override;
    TlsStage(const TlsStage&) = delete;
    TlsStage& operator=(const TlsStage&) = delete;

    // Begins a handshake with `host` (its name is sent and checked against the certificate; an address
    // is checked as one), in place of any session there was. The first flight goes out through the wire.
    // False, with the reason in the result, when the library could not be set up.
    bool Start(const std::string& host);
    // Forgets the session: nothing passes until the next Start.
    void Reset();
    // Takes what has arrived and goes on with the handshake: true once it has ended, either way; then
    // Result tells how. While the owner decides on the certificate, what arrives is taken and kept.
    bool Step();
    bool Handshaking() const;
    // Ends a handshake that has not ended, for `why` (the owner gave up waiting).
    void Fail(std::string brief, std::string why);
    const Handshake& Result() const { return m_result; }
    // The owner takes the certificate: the text flows from now on. Until then nothing is passed on.
    void Open();
    bool IsOpen() const;

    // Sends the close notice through the wire, so that the server sees the session end on purpose.
    void CloseNotify();
    // Seals `data` for the wire; empty when the session is not open.
    std::string Seal(const char* data, std::size_t length);

    bool Readable() override;
    unsigned long Waiting() override;
    bool Ended() override;
    bool Next(char& c, bool peek = false) override;
    unsigned long Take(char* out, unsigned long max) override;
    std::string_view Run() override;
    void Skip(std::size_t n) override;

    struct State;

private:
    std::unique_ptr<State> m;
    Handshake m_result;
};

}  // namespace serverlink
