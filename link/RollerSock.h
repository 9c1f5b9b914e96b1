// The program's one connection: it turns the server's byte stream into lines and reports arrivals and
// the server's close to its owner, the main window.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "link/ByteSource.h"
#include "link/TlsStage.h"
#include "net/Socket.h"

// What the connection calls on its owner.
class CRollerSockOwner {
public:
    // Reads one line from the connection and routes it.
    virtual void ProcessIncomingLine() = 0;
    // The socket was readable with nothing left to read: the server is gone.
    virtual void OnServerDisconnected() = 0;
    // The close notification: the server closed the connection (or its sending side); the connection
    // closes its own side once this returns.
    virtual void OnSocketClosed() = 0;
    // A send could not finish (the server took too little for too long, or the user cancelled it) and
    // the connection is closed, so that nothing follows the part that went.
    virtual void OnServerStoppedReading() = 0;
    // A secure connection's handshake has ended (HandshakeResult tells how). When it failed the
    // connection closes once this returns; when it is done the owner calls TrustPeer or Close.
    virtual void OnHandshakeEnded() {}

protected:
    ~CRollerSockOwner() = default;
};

class CRollerSock final : public net::SocketOwner {
public:
    explicit CRollerSock(CRollerSockOwner* dlg);

    // Connects afresh (blocking), in place of any connection there was, with no replies queued. With
    // `secure` the TLS handshake with `host` starts once the connection stands and goes on in the
    // notifications, never waiting; nothing of the game is read or sent before TrustPeer.
    bool Connect(const std::string& host, unsigned port, bool secure = false);
    bool Handshaking() const { return m_secure && m_tls.Handshaking(); }
    const serverlink::Handshake& HandshakeResult() const { return m_tls.Result(); }
    // The owner accepts the server's certificate: the game's bytes flow from now on.
    void TrustPeer();
    // Whether the connection is a secure one, open past its handshake.
    bool Secure() const { return m_secure && m_tls.IsOpen(); }
    // Whether a secure connection is still being made: in its handshake, or its certificate undecided.
    bool Securing() const { return m_secure && !m_tls.IsOpen(); }
    // How long the server may take to finish a handshake; a periodic Poll gives up after it.
    static constexpr std::chrono::milliseconds kHandshakeLimit{20'000};
    void SetHandshakeLimit(std::chrono::milliseconds limit) { m_handshakeLimit = limit; }
    std::chrono::milliseconds HandshakeLimit() const { return m_handshakeLimit; }
    // Ends a handshake that is still going on as one that ran out of time, and tells the owner.
    void GiveUpHandshake();
    // Ends sending to the server: it reads the end of the stream (after the close notice, when secure).
    void ShutdownSending();
    void Close();
    bool IsOpen() const { return m_socket.IsOpen(); }
    // The connection itself, for what the window sets on it and for tests.
    net::Socket& Socket() { return m_socket; }

    // True when reading would not block right now.
    bool IsReadable();
    // For a periodic look: when something is waiting that no notification has told of yet, asks for one,
    // so that every line is read by a notification. Takes nothing. False when nothing was waiting.
    bool Poll();
    // The next waiting byte without taking it, or 0 when nothing is waiting.
    char PeekChar();
    // Fills `line` with the next line as far as it has arrived, its one or two line-end characters
    // included. Closes the connection when it finds the server gone.
    void ReadLine(std::string& line);
    // Whether the last line read is whole although it has no line end: the server marked its end (a
    // prompt), or the connection ended after it.
    bool LastLineWhole() const { return m_lastWhole; }

    // Where the reader takes its bytes from: a protocol stage in front of the socket, or nullptr for
    // the socket itself.
    void SetSource(CByteSource* source);
    // The connection's bytes, for a stage to read: the socket's, or the text TLS gives on a secure one.
    CByteSource& SocketBytes() { return m_connectionBytes; }

    // How long one notification may go on reading lines before it lets the window handle clicks, keys
    // and paints; the socket calls again for the rest.
    static constexpr std::chrono::microseconds kPassBudget{10'000};
    void SetPassBudget(std::chrono::microseconds budget) { m_passBudget = budget; }

    // Replies of a protocol stage are queued and sent without waiting; a server that does not read them
    // gets no more once this many bytes wait.
    static constexpr std::size_t kMaxQueuedReplies = 64 * 1024;
    void QueueReply(const char* data, std::size_t length);
    // Sends the queued replies first, then `data`, each whole (blocking): true when all went. A send
    // that gives up closes the connection and tells the owner.
    bool Send(const char* data, std::size_t length);
    // Whether the last Send gave up and closed the connection.
    bool SendGaveUp() const { return m_sendGaveUp; }

    void OnReceive() override;
    void OnClose() override;
    void OnSend() override;

    CRollerSockOwner* m_pDlg;  // not owned

private:
    // The socket's bytes, straight from its receive buffer.
    class DirectBytes : public CByteSource {
    public:
        explicit DirectBytes(net::Socket& socket) : m_socket(socket) {}
        bool Readable() override { return m_socket.Readable(); }
        unsigned long Waiting() override { return static_cast<unsigned long>(m_socket.Waiting()); }
        bool Ended() override { return m_socket.Ended(); }
        bool Next(char& c, bool peek) override { return peek ? m_socket.Peek(c) : m_socket.Take(&c, 1) == 1; }
        unsigned long Take(char* out, unsigned long max) override {
            return static_cast<unsigned long>(m_socket.Take(out, max));
        }
        std::string_view Run() override { return m_socket.Buffered(); }
        void Skip(std::size_t n) override { m_socket.Consume(n); }

    private:
        net::Socket& m_socket;
    };

    // The bytes above TLS: the TLS stage's on a secure connection, the socket's otherwise.
    class ConnectionBytes : public CByteSource {
    public:
        explicit ConnectionBytes(CRollerSock& sock) : m_sock(sock) {}
        bool Readable() override { return Below().Readable(); }
        unsigned long Waiting() override { return Below().Waiting(); }
        bool Ended() override { return Below().Ended(); }
        bool Next(char& c, bool peek) override { return Below().Next(c, peek); }
        unsigned long Take(char* out, unsigned long max) override { return Below().Take(out, max); }
        std::string_view Run() override { return Below().Run(); }
        void Skip(std::size_t n) override { Below().Skip(n); }

    private:
        CByteSource& Below() {
            return m_sock.m_secure ? static_cast<CByteSource&>(m_sock.m_tls) : m_sock.m_socketBytes;
        }
        CRollerSock& m_sock;
    };

    net::Socket m_socket{this};
    DirectBytes m_socketBytes{m_socket};
    serverlink::TlsStage m_tls{m_socketBytes,
                               [this](const char* data, std::size_t n) { QueueSealed(data, n); }};
    ConnectionBytes m_connectionBytes{*this};
    bool m_secure = false;
    std::chrono::milliseconds m_handshakeLimit = kHandshakeLimit;
    std::chrono::steady_clock::time_point m_handshakeUntil;
    std::chrono::microseconds m_passBudget = kPassBudget;
    CByteSource* m_pSource = &m_connectionBytes;
    bool m_lastWhole = false;
    std::string m_replies;  // queued replies not yet handed to the network
    bool m_sendGaveUp = false;

    void FlushReplies();
    // Queues bytes sealed already (or the handshake's), whole, ahead of nothing else.
    void QueueSealed(const char* data, std::size_t length);
    // Goes on with the handshake on what has arrived, and tells the owner when it has ended.
    void StepHandshake();
    bool SendWhole(const char* data, std::size_t length);
};
