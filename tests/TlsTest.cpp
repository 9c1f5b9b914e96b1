// Secure connections against loopback servers: the demo server speaking TLS with certificates made for
// each test, and a raw peer for servers that break the handshake. The system's authorities are, for
// these tests, one test authority named through SSL_CERT_FILE.
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "link/RollerSock.h"
#include "tests/DialogFixture.h"
#include "tests/support/CheckedGame.h"
#include "tests/support/DemoServer.h"
#include "tests/support/Peer.h"
#include "tests/support/SpinUntil.h"
#include "tests/support/TestCertificates.h"
#include "ui/Modal.h"
#include "ui/TrustStore.h"

using testsupport::CertificateShape;
using testsupport::MakeCertificate;
using testsupport::Pem;

namespace {

// Four groups of six comma-separated values, split by semicolons, handed to every demo server
// these tests start as its --sequence option, so that TLS and plain runs meet the same rolls.
const std::string kSequence = "3,3,3,3,3,3;9,9,9,9,9,9;16,16,16,16,16,7;18,18,18,18,18,18";
constexpr const char* kSecuring = "Securing the connection...";

// The fingerprint as the program shows it.
std::string Fingerprint(const Pem& pem) {
    // The certificate is read back from its PEM text through a memory BIO, which can be freed as
    // soon as the X509 has been parsed out of it.
    BIO* bio = BIO_new_mem_buf(pem.certificate.data(), static_cast<int>(pem.certificate.size()));
    X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // SHA-256 gives 32 bytes, so the text is 32 uppercase hex pairs joined by colons: 95
    // characters, "AB:CD:..." with no colon before the first pair.
    unsigned char digest[32];
    unsigned int length = 0;
    X509_digest(cert, EVP_sha256(), digest, &length);
    X509_free(cert);
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        char pair[4];
        // The buffer of four holds the widest piece, a colon and two digits, plus the terminating
        // NUL.
        std::snprintf(pair, sizeof pair, i ? ":%02X" : "%02X", digest[i]);
        text += pair;
    }
    return text;
}

class TlsTest : public DialogTest {
protected:
    // Each test gets a fresh authority; certificates from Signed are issued by it, and
    // MakeCertificate without an issuer gives self-signed ones that no authority vouches for.
    void SetUp() override {
        DialogTest::SetUp();
        CertificateShape authority;
        authority.commonName = "Quenlith test authority";
        authority.altNames = {};
        authority.authority = true;
        m_authority = MakeCertificate(authority);
        ASSERT_FALSE(m_authority.certificate.empty());
        WriteFile("authority.pem", m_authority.certificate);
        std::filesystem::create_directory(Path("no-authorities"));
        setenv("SSL_CERT_FILE", Path("authority.pem").c_str(), 1);
        // The certificate directory is pointed at an empty folder, so that hashed certificates
        // there cannot add authorities beside the one in the file.
        setenv("SSL_CERT_DIR", Path("no-authorities").c_str(), 1);
    }
    void TearDown() override {
        // The variables are process-wide, so they are cleared before the next test, which sets its
        // own from its own paths.
        unsetenv("SSL_CERT_FILE");
        unsetenv("SSL_CERT_DIR");
        DialogTest::TearDown();
    }

    // Default shape signed by the test authority; the first test shows it comes out as a
    // certificate for localhost.
    Pem Signed(CertificateShape shape = {}) const { return MakeCertificate(shape, &m_authority); }

    // The demo server speaking TLS with `pem`, for `connections` connections.
    std::unique_ptr<DemoServer> Serve(const Pem& pem, int connections = 1) {
        // The counter gives each server its own file names, so a second server in one test does
        // not overwrite the certificate and key of the first.
        const std::string name = "server" + std::to_string(m_servers++);
        WriteFile(name + ".pem", pem.certificate);
        WriteFile(name + ".key", pem.key);
        // The server takes at most `connections` connections, so a test that reconnects must ask
        // for two.
        return std::make_unique<DemoServer>(
            std::vector<std::string>{"--tls", Path(name + ".pem"), Path(name + ".key"), "--max-connections",
                                     std::to_string(connections), "--sequence", kSequence});
    }

    // Names tls://127.0.0.1 at `port` and clicks Connect, as the player does.
    void StartConnecting(int port) {
        SetText(IDC_SERVER, "tls://127.0.0.1");
        SetText(IDC_PORT, std::to_string(port).c_str());
        Click(IDC_CONNECT);
    }
    // Connects as the player does and waits for the handshake to end.
    void Connect(int port) {
        // A window already open is reused, so a reconnect keeps its boxes and its log.
        if (!dlg)
            Open();
        StartConnecting(port);
        // A question is asked once the socket's notification is over, and answered at once.
        ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) != kSecuring; }));
    }

    // Only the start of the status is checked, so any TLS 1.x version and any issuer wording
    // passes.
    bool Secure() const { return Text(IDC_STATUS).rfind("Secure connection to 127.0.0.1 (TLS 1.", 0) == 0; }

    Pem m_authority;
    int m_servers = 0;
};

}  // namespace

// Signed by the authority the environment names, the certificate needs no question, leaves no
// dialog and is not pinned.
TEST_F(TlsTest, ACertificateFromATrustedAuthorityConnectsWithoutAQuestion) {
    auto server = Serve(Signed());
    Open();
    EXPECT_FALSE(Checked(IDC_TLS));
    Connect(server->Port());
    EXPECT_EQ(Text(IDC_STATUS),
              "Secure connection to 127.0.0.1 (TLS 1.3, certificate for localhost, issued by Quenlith test "
              "authority)");
    EXPECT_TRUE(Checked(IDC_TLS)) << "the box's tls:// is the check box's choice";
    EXPECT_TRUE(ui::TakeDialogs().empty());
    // The demo server's text is waited for before the secure status is looked for in the log,
    // directly followed by the connect line.
    ASSERT_TRUE(SpinUntil([&] { return Log().find("known? ") != std::string::npos; })) << Log();
    EXPECT_NE(
        Log().find("Secure connection to 127.0.0.1 (TLS 1.3, certificate for localhost, issued by Quenlith "
                   "test authority)\r\nSuccessfully connected\r\n"),
        std::string::npos)
        << Log();
    SetText(IDC_SEND_TEXT, "Tester");
    Click(IDC_SEND);
    EXPECT_TRUE(SpinUntil([&] { return server->Transcript().rfind("Tester\r\n", 0) == 0; }))
        << "the server reads the line in plain text";
    EXPECT_TRUE(ui::TrustedFingerprint("127.0.0.1", static_cast<unsigned>(server->Port())).empty())
        << "a certificate the authorities vouch for is not pinned";
}

// No answer is set beforehand, and the pin that follows shows the question was taken as trust; the
// server allows two connections for the reconnect.
TEST_F(TlsTest, ASelfSignedCertificateIsAskedAboutOnceAndThenHeldTo) {
    const Pem self = MakeCertificate({});
    auto server = Serve(self, 2);
    Connect(server->Port());
    // The log line gives host and port, the reason and the fingerprint in the same colon form as
    // Fingerprint.
    EXPECT_EQ(ui::TakeDialogs(), std::vector<unsigned>{IDD_CERTIFICATE});
    EXPECT_NE(Log().find("The certificate of 127.0.0.1:" + std::to_string(server->Port()) +
                         " is not trusted: it is self-signed (SHA-256 " + Fingerprint(self) + ")\r\n"),
              std::string::npos)
        << Log();
    EXPECT_TRUE(Secure()) << Text(IDC_STATUS);
    EXPECT_EQ(ui::TrustedFingerprint("127.0.0.1", static_cast<unsigned>(server->Port())), Fingerprint(self));
    ASSERT_TRUE(SpinUntil([&] { return Log().find("known? ") != std::string::npos; })) << Log();

    Click(IDC_DISCONNECT);
    Connect(server->Port());
    EXPECT_TRUE(ui::TakeDialogs().empty()) << "trusted once, the server is not asked about again";
    EXPECT_TRUE(Secure()) << Text(IDC_STATUS);
}

// Two certificates made alike are expected to differ, so the pinned fingerprint no longer matches
// the one the server presents.
TEST_F(TlsTest, AChangedCertificateIsRefusedNamingBothFingerprints) {
    const Pem before = MakeCertificate({});
    const Pem now = MakeCertificate({});
    auto server = Serve(now);
    const auto port = static_cast<unsigned>(server->Port());
    ui::TrustCertificate("127.0.0.1", port, Fingerprint(before));
    // The changed-certificate question is refused, so the old pin must survive and the connection
    // must end.
    ui::AnswerDialogs(IDCANCEL);
    Connect(server->Port());
    EXPECT_EQ(ui::TakeDialogs(), std::vector<unsigned>{IDD_CERTIFICATE_CHANGED});
    EXPECT_NE(Log().find("Warning: the certificate of 127.0.0.1:" + std::to_string(port) +
                         " has changed: trusted SHA-256 " + Fingerprint(before) + ", now SHA-256 " +
                         Fingerprint(now) + "\r\n"),
              std::string::npos)
        << Log();
    EXPECT_EQ(Text(IDC_STATUS), "Certificate refused");
    EXPECT_NE(Log().find("failed: the certificate was refused (it changed)\r\n"), std::string::npos) << Log();
    EXPECT_EQ(ui::TrustedFingerprint("127.0.0.1", port), Fingerprint(before)) << "the old trust stands";
    EXPECT_EQ(Log().find("known? "), std::string::npos) << "no byte of the game is read";
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    // The server ends normally having read no line: refusal happens before any game text is read
    // or sent.
    EXPECT_EQ(server->ExitCode(), 0);
    EXPECT_EQ(server->Transcript(), "") << "nor sent";
}

TEST_F(TlsTest, ExpiredAndWrongNameCertificatesAreRefusedWithTheirReasons) {
    struct Case {
        const char* what;
        CertificateShape shape;
        const char* reason;
    };
    // Valid from thirty days ago until one day ago, so it has already expired.
    CertificateShape expired;
    expired.validFromDays = -30;
    expired.validToDays = -1;
    CertificateShape otherName;
    otherName.commonName = "other.example";
    otherName.altNames = {"DNS:other.example"};
    for (const Case& c : {Case{"expired", expired, "it has expired"},
                          Case{"wrong name", otherName, "it is for another name"}}) {
        SCOPED_TRACE(c.what);
        auto server = Serve(Signed(c.shape));
        // Each case refuses its question, so the connection ends and Connect is enabled again for
        // the next case.
        ui::AnswerDialogs(IDCANCEL);
        Connect(server->Port());
        EXPECT_EQ(ui::TakeDialogs(), std::vector<unsigned>{IDD_CERTIFICATE});
        EXPECT_NE(Log().find(std::string(" is not trusted: ") + c.reason + " (SHA-256 "), std::string::npos)
            << Log();
        EXPECT_NE(Log().find(std::string("failed: the certificate was refused (") + c.reason + ")\r\n"),
                  std::string::npos)
            << Log();
        EXPECT_EQ(Text(IDC_STATUS), "Certificate refused");
        EXPECT_EQ(Log().find("known? "), std::string::npos);
        EXPECT_EQ(server->ExitCode(), 0);
        EXPECT_EQ(server->Transcript(), "");
    }
}

// The peer reads the program's first flight, answers with the case's bytes or nothing, and closes.
TEST_F(TlsTest, AServerThatBreaksTheHandshakeIsToldWhy) {
    struct Case {
        const char* what;
        std::string reply;  // after the program's first flight; then the peer closes
        const char* status;
        const char* log;
    };
    // Plain text is quoted in the log only up to its first line end; the close case writes nothing
    // before closing.
    const Case cases[] = {
        {"plain text", "Welcome to the realm!\r\nName? ", "No TLS on that port",
         "failed: the server does not speak TLS on this port (it sent plain text: \"Welcome to the "
         "realm!\")\r\n"},
        {"alert", std::string("\x15\x03\x03\x00\x02\x02\x28", 7), "TLS handshake refused",
         "failed: the server refused the handshake (sslv3 alert handshake failure)\r\n"},
        {"close", "", "Cut during TLS handshake", "failed: the connection was cut during the handshake\r\n"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses a fresh peer on its own port, named in the log line that is checked.
        Peer peer;
        StartConnecting(peer.Port());
        ASSERT_TRUE(peer.Accept());
        EXPECT_EQ(Text(IDC_STATUS), kSecuring);
        // The program's first flight, read whole, so that the peer's close is no reset.
        std::string flight = peer.Read(5);
        ASSERT_GE(flight.size(), 5u);
        EXPECT_EQ(flight[0], '\x16') << "a handshake record comes first";
        // A TLS record header is type, two version bytes, then a big-endian length: length bytes
        // 0x01 and 0x00 give 5 + 256 = 261 bytes in all.
        const std::size_t whole =
            5 + static_cast<unsigned char>(flight[3]) * 256u + static_cast<unsigned char>(flight[4]);
        if (flight.size() < whole)
            flight += peer.Read(whole - flight.size());
        EXPECT_EQ(flight.size(), whole);
        if (!c.reply.empty())
            peer.Write(c.reply);
        peer.Close();
        ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) != kSecuring; }));
        EXPECT_EQ(Text(IDC_STATUS), c.status);
        // On a line of its own.
        const std::size_t at = Log().find(std::string("Secure connection to 127.0.0.1:") +
                                          std::to_string(peer.Port()) + " " + c.log);
        ASSERT_NE(at, std::string::npos) << Log();
        // The failure starts a log line: either the log begins with it or a newline comes just
        // before.
        EXPECT_TRUE(at == 0 || Log()[at - 1] == '\n') << Log();
        EXPECT_EQ(Log().find("Welcome to the realm!\r\n"), std::string::npos) << "the text is not the game's";
        EXPECT_TRUE(Enabled(IDC_CONNECT));
        // Every failure also closes the socket, so the next case starts from a closed one.
        EXPECT_FALSE(dlg->m_pSocket->IsOpen());
    }
}

// The peer accepts but never answers, so the handshake stalls until the window ends it.
TEST_F(TlsTest, DisconnectEndsAStalledHandshakeAtOnceAndTheLimitEndsItAlone) {
    Open();
    Peer peer;
    StartConnecting(peer.Port());
    ASSERT_TRUE(peer.Accept());
    EXPECT_EQ(Text(IDC_STATUS), kSecuring);
    EXPECT_TRUE(Enabled(IDC_DISCONNECT)) << "the handshake does not hold the window";
    QElapsedTimer clock;
    clock.start();
    // Disconnect must close the socket at once: the peer sees the end, well within a second.
    Click(IDC_DISCONNECT);
    peer.ReadToEnd();
    EXPECT_TRUE(peer.SawEnd());
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    EXPECT_NE(Log().find("Disconnected\r\n"), std::string::npos) << Log();

    // The server that never answers is given up on at the handshake's limit.
    dlg->m_pSocket->SetHandshakeLimit(std::chrono::milliseconds(50));
    Click(IDC_CONNECT);
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) != kSecuring; }));
    EXPECT_EQ(Text(IDC_STATUS), "TLS handshake timed out");
    EXPECT_NE(Log().find("failed: the server did not finish the handshake within 50 ms\r\n"),
              std::string::npos)
        << Log();
    // After the timeout the peer sees the close too, showing the socket was shut and not just
    // abandoned.
    peer.ReadToEnd();
    EXPECT_TRUE(peer.SawEnd());
}

TEST_F(TlsTest, ARollCycleOverTlsAnswersExactlyAsOverPlainTcp) {
    // Indexed by the bool: 0 for plain, 1 for TLS.
    std::string transcripts[2];
    for (const bool secure : {false, true}) {
        SCOPED_TRACE(secure ? "tls" : "plain");
        // The plain server takes one connection through --once; the TLS one defaults to one
        // through Serve.
        auto server =
            secure
                ? Serve(Signed())
                : std::make_unique<DemoServer>(std::vector<std::string>{"--once", "--sequence", kSequence});
        Open();
        SetText(IDC_SERVER, secure ? "tls://127.0.0.1" : "127.0.0.1");
        SetText(IDC_PORT, std::to_string(server->Port()).c_str());
        Click(IDC_CONNECT);
        ASSERT_TRUE(SpinUntil([&] { return Log().find("known? ") != std::string::npos; })) << Log();
        SetText(IDC_SEND_TEXT, "Tester");
        Click(IDC_SEND);
        // The window answers the first two rolls itself; the third is put to the player, which is
        // why the total shows 3.
        ASSERT_TRUE(SpinUntil([&] { return Text(IDC_STATUS) == "Keep roll?"; })) << Log();
        EXPECT_EQ(Text(IDC_TOTAL_ROLLS), "3");
        Click(IDC_ACCEPT);
        ASSERT_TRUE(SpinUntil([&] { return Log().find("Tester is created") != std::string::npos; })) << Log();
        Click(IDC_DISCONNECT);
        EXPECT_EQ(server->ExitCode(), 0);
        transcripts[secure] = server->Transcript();
        // A fresh window for the second pass, so nothing of the first connection carries over.
        dlg.reset();
    }
    // The name, two refusals sent by the window, and the player's acceptance, byte for byte the
    // same over TLS.
    EXPECT_EQ(transcripts[0], "Tester\r\nn\r\nn\r\ny\r\n");
    EXPECT_EQ(transcripts[1], transcripts[0]);
}

TEST_F(TlsTest, ALongGameOverTlsAndTelnetAnswersEveryRollRight) {
    const Pem self = MakeCertificate({});
    WriteFile("game.pem", self.certificate);
    WriteFile("game.key", self.key);
    testsupport::GameShape shape;
    // Telnet and TLS together with a self-signed certificate; the checked game decides every roll
    // and compares answers.
    shape.serverOptions = {"--telnet", "--tls", Path("game.pem"), Path("game.key")};
    shape.serverBox = "tls://127.0.0.1";
    shape.minimum = 11;
    testsupport::TempFolder folder("quenlith-tls-game");
    const testsupport::GameOutcome o = testsupport::PlayCheckedGame(shape, "tls", folder, 400, 20261218);
    EXPECT_TRUE(o.faults.empty()) << ::testing::PrintToString(o.faults);
    EXPECT_EQ(o.rolls, 400u);
    EXPECT_EQ(o.answers, 400u);
    // Every roll must be answered, without faults, and at least one must pass the minimum so that
    // stopping is exercised.
    EXPECT_GT(o.expected, 0u) << "some rolls qualify, so that stopping is checked too";
}

TEST_F(TlsTest, TheCheckBoxAndTheServerPrefixAreOneChoice) {
    // The settings text gives server, port and parse string, one per line.
    Open("tls://mud.example.org\n4000\nStr: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth\n");
    EXPECT_EQ(Text(IDC_SERVER), "tls://mud.example.org") << "settings.txt's first line is kept as it is";
    EXPECT_TRUE(Checked(IDC_TLS));
    SetChecked(IDC_TLS, false);
    EXPECT_EQ(Text(IDC_SERVER), "mud.example.org");
    SetChecked(IDC_TLS, true);
    EXPECT_EQ(Text(IDC_SERVER), "tls://mud.example.org");
    // The prefix is recognised in capitals too; dropping it clears the check box again.
    SetText(IDC_SERVER, "TLS://other.example");
    EXPECT_TRUE(Checked(IDC_TLS));
    SetText(IDC_SERVER, "other.example");
    EXPECT_FALSE(Checked(IDC_TLS));
}
