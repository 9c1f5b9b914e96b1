// The TLS stage. The library reads from one memory buffer, which this fills with what the socket has
// taken, and writes into another, which this empties towards the socket. The certificate is checked
// during the handshake with every problem noted rather than refused outright, so that the owner can
// show the player why and let them trust a server they know.
#include "link/TlsStage.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "link/Certificate.h"

namespace serverlink {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

bool IsAddress(const std::string& host) {
    unsigned char buffer[16];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

// A certificate's problem in the player's words.
std::string Problem(int error) {
    switch (error) {
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
            return "it is self-signed";
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
            return "its issuer is not an authority this system trusts";
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return "it has expired";
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return "it is not valid yet";
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return "it is for another name";
        default:
            return X509_verify_cert_error_string(error);
    }
}

// The bytes a server sent where a handshake was expected, as far as they are printable, for the log.
std::string Sample(const char* data, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n && text.size() < 40; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == '\r' || c == '\n')
            break;
        text += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    return text;
}

}  // namespace

struct TlsStage::State {
    State(CByteSource& b, WireFn w) : below(b), wire(std::move(w)) {}

    CByteSource& below;
    WireFn wire;
    SSL_CTX* ctx = nullptr;
    SSL* ssl = nullptr;
    BIO* in = nullptr;   // what arrived, for the library to read; the SSL owns it
    BIO* out = nullptr;  // what the library wrote, for the socket
    enum class Phase { kIdle, kHandshake, kDecide, kOpen, kFailed } phase = Phase::kIdle;
    bool firstByte = true;  // nothing has arrived yet in this session
    bool closed = false;    // the server ended the session, or it broke
    std::vector<std::string> problems;
    std::string text;  // text taken and not yet read: text[pos, end)
    std::size_t pos = 0;
    std::vector<char> chunk = std::vector<char>(kChunk);

    void Free() {
        if (ssl)
            SSL_free(ssl);
        if (ctx)
            SSL_CTX_free(ctx);
        ssl = nullptr;
        ctx = nullptr;
        in = out = nullptr;
    }

    // Hands what the library wrote to the socket.
    void Flush() {
        while (out && BIO_ctrl_pending(out) > 0) {
            const int n = BIO_read(out, chunk.data(), static_cast<int>(chunk.size()));
            if (n <= 0)
                break;
            wire(chunk.data(), static_cast<std::size_t>(n));
        }
    }

    // Moves what the socket has into the library's buffer. False when the server's first bytes are not
    // a TLS record: `sample` then holds them.
    bool Feed(std::string* sample) {
        while (below.Waiting() > 0) {
            const auto n = below.Take(chunk.data(), chunk.size());
            if (n == 0)
                break;
            if (firstByte) {
                firstByte = false;
                // A record starts with its type (20 to 23) and the major version 3.
                const auto type = static_cast<unsigned char>(chunk[0]);
                if (type < 20 || type > 23 || (n > 1 && chunk[1] != 3)) {
                    if (sample)
                        *sample = Sample(chunk.data(), n);
                    return false;
                }
            }
            BIO_write(in, chunk.data(), static_cast<int>(n));
        }
        return true;
    }

    // Decrypts what has arrived, once the text before is all read.
    void Fill() {
        if (phase != Phase::kOpen || pos < text.size())
            return;
        text.clear();
        pos = 0;
        if (!Feed(nullptr))
            closed = true;
        while (!closed && text.size() < kChunk) {
            ERR_clear_error();
            const int n = SSL_read(ssl, chunk.data(), static_cast<int>(chunk.size()));
            if (n > 0) {
                text.append(chunk.data(), static_cast<std::size_t>(n));
                continue;
            }
            if (SSL_get_error(ssl, n) != SSL_ERROR_WANT_READ)
                closed = true;  // the server's close, or a record that does not decrypt
            break;
        }
        Flush();
    }

    static int OnVerify(int ok, X509_STORE_CTX* store) {
        auto* session =
            static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
        auto* self = static_cast<State*>(SSL_get_app_data(session));
        if (!ok && self) {
            const std::string problem = Problem(X509_STORE_CTX_get_error(store));
            if (std::find(self->problems.begin(), self->problems.end(), problem) == self->problems.end())
                self->problems.push_back(problem);
        }
        return 1;  // noted; the owner decides once the handshake is done
    }
};

TlsStage::TlsStage(CByteSource& below, WireFn wire) : m(std::make_unique<State>(below, std::move(wire))) {}

TlsStage::~TlsStage() {
    m->Free();
}

void TlsStage::Reset() {
    m->Free();
    m->phase = State::Phase::kIdle;
    m->firstByte = true;
    m->closed = false;
    m->problems.clear();
    m->text.clear();
    m->pos = 0;
    m_result = {};
}

bool TlsStage::Start(const std::string& host) {
    Reset();
    m->phase = State::Phase::kHandshake;
    const auto unset = [this] {
        Fail("TLS unavailable", "the TLS library could not be set up");
        return false;
    };
    m->ctx = SSL_CTX_new(TLS_client_method());
    if (!m->ctx)
        return unset();
    // The system's authorities, or those of SSL_CERT_FILE and SSL_CERT_DIR where the user names them.
    SSL_CTX_set_default_verify_paths(m->ctx);
    SSL_CTX_set_min_proto_version(m->ctx, TLS1_2_VERSION);
    SSL_CTX_set_verify(m->ctx, SSL_VERIFY_PEER, &State::OnVerify);
    m->ssl = SSL_new(m->ctx);
    m->in = BIO_new(BIO_s_mem());
    m->out = BIO_new(BIO_s_mem());
    if (!m->ssl || !m->in || !m->out) {
        BIO_free(m->in);
        BIO_free(m->out);
        m->in = m->out = nullptr;
        m->Free();
        return unset();
    }
    // An empty buffer means "nothing yet", not the end of the stream.
    BIO_set_mem_eof_return(m->in, -1);
    SSL_set_bio(m->ssl, m->in, m->out);
    SSL_set_app_data(m->ssl, m.get());
    SSL_set_connect_state(m->ssl);
    if (IsAddress(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m->ssl), host.c_str());
    } else {
        SSL_set_tlsext_host_name(m->ssl, host.c_str());
        SSL_set1_host(m->ssl, host.c_str());
    }
    Step();
    return true;
}

bool TlsStage::Step() {
    if (m->phase == State::Phase::kDecide)
        m->Feed(nullptr);
    if (m->phase != State::Phase::kHandshake)
        return m->phase != State::Phase::kIdle;
    const auto fail = [this](const char* brief, std::string why) {
        Fail(brief, std::move(why));
        return true;
    };
    constexpr const char* kNoTls = "No TLS on that port";
    constexpr const char* kCut = "Cut during TLS handshake";
    std::string sample;
    if (!m->Feed(&sample))
        return fail(kNoTls, "the server does not speak TLS on this port (it sent plain text" +
                                (sample.empty() ? std::string() : ": \"" + sample + "\"") + ")");
    ERR_clear_error();
    const int r = SSL_do_handshake(m->ssl);
    m->Flush();
    if (r == 1) {
        m->phase = State::Phase::kDecide;
        m_result.done = true;
        std::string version = SSL_get_version(m->ssl);  // "TLSv1.3"
        if (version.rfind("TLSv", 0) == 0)
            version = "TLS " + version.substr(4);
        m_result.version = version;
        m_result.problems = m->problems;
        m_result.certificate = Describe(SSL_get0_peer_certificate(m->ssl));
        return true;
    }
    const int error = SSL_get_error(m->ssl, r);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
        if (m->below.Ended())
            return fail(kCut, "the connection was cut during the handshake");
        return false;
    }
    if (error == SSL_ERROR_SSL) {
        const unsigned long code = ERR_peek_last_error();
        const char* reason = ERR_reason_error_string(code);
        const std::string why = reason ? reason : "unknown error";
        if (ERR_GET_REASON(code) >= SSL_AD_REASON_OFFSET)
            return fail("TLS handshake refused", "the server refused the handshake (" + why + ")");
        if (ERR_GET_REASON(code) == SSL_R_WRONG_VERSION_NUMBER)
            return fail(kNoTls, "the server does not speak TLS on this port (" + why + ")");
        return fail("TLS handshake failed", "the handshake failed (" + why + ")");
    }
    return fail(kCut, "the connection was cut during the handshake");
}

bool TlsStage::Handshaking() const {
    return m->phase == State::Phase::kHandshake;
}

void TlsStage::Fail(std::string brief, std::string why) {
    if (m->phase != State::Phase::kHandshake)
        return;
    m->phase = State::Phase::kFailed;
    m_result.brief = std::move(brief);
    m_result.failure = std::move(why);
}

void TlsStage::Open() {
    if (m->phase == State::Phase::kDecide)
        m->phase = State::Phase::kOpen;
}

bool TlsStage::IsOpen() const {
    return m->phase == State::Phase::kOpen;
}

void TlsStage::CloseNotify() {
    if (m->phase != State::Phase::kOpen)
        return;
    ERR_clear_error();
    SSL_shutdown(m->ssl);
    m->Flush();
}

std::string TlsStage::Seal(const char* data, std::size_t length) {
    std::string sealed;
    if (m->phase != State::Phase::kOpen)
        return sealed;
    std::size_t done = 0;
    while (done < length) {
        const int chunk = static_cast<int>(std::min<std::size_t>(length - done, kChunk));
        ERR_clear_error();
        const int n = SSL_write(m->ssl, data + done, chunk);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    while (BIO_ctrl_pending(m->out) > 0) {
        const int n = BIO_read(m->out, m->chunk.data(), static_cast<int>(m->chunk.size()));
        if (n <= 0)
            break;
        sealed.append(m->chunk.data(), static_cast<std::size_t>(n));
    }
    return sealed;
}

bool TlsStage::Readable() {
    m->Fill();
    return m->pos < m->text.size() || Ended();
}

unsigned long TlsStage::Waiting() {
    m->Fill();
    return static_cast<unsigned long>(m->text.size() - m->pos);
}

bool TlsStage::Ended() {
    if (m->phase == State::Phase::kFailed)
        return true;
    if (m->phase != State::Phase::kOpen)
        return false;
    m->Fill();
    return m->pos == m->text.size() && (m->closed || m->below.Ended());
}

bool TlsStage::Next(char& c, bool peek) {
    m->Fill();
    if (m->pos == m->text.size())
        return false;
    c = m->text[m->pos];
    if (!peek)
        ++m->pos;
    return true;
}

unsigned long TlsStage::Take(char* out, unsigned long max) {
    m->Fill();
    const std::size_t n = std::min<std::size_t>(max, m->text.size() - m->pos);
    std::memcpy(out, m->text.data() + m->pos, n);
    m->pos += n;
    return static_cast<unsigned long>(n);
}

std::string_view TlsStage::Run() {
    m->Fill();
    return std::string_view(m->text).substr(m->pos);
}

void TlsStage::Skip(std::size_t n) {
    m->pos += std::min(n, m->text.size() - m->pos);
}

}  // namespace serverlink
