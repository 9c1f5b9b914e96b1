// The program's one socket: it turns the server's byte stream into lines and reports arrivals and the
// server's close to its owner, the main window.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "link/ByteSource.h"
#include "platform/Socket.h"

class CString;

// What the socket calls on its owner.
class CRollerSockOwner {
public:
    // Reads one line from the socket and routes it.
    virtual void ProcessIncomingLine() = 0;
    // The socket was readable with nothing left to read: the server is gone.
    virtual void OnServerDisconnected() = 0;
    // The close notification: the server closed the connection (or its sending side); the socket
    // closes its own side once this returns.
    virtual void OnSocketClosed() = 0;
    // A send could not finish (the server took too little for too long, or the user cancelled it) and
    // the socket has closed the connection, so that nothing follows the part that went.
    virtual void OnServerStoppedReading() = 0;

protected:
    ~CRollerSockOwner() = default;
};

class CRollerSock : public CSocket {
public:
    explicit CRollerSock(CRollerSockOwner* dlg);

    // True when reading would not block right now.
    bool IsReadable();
    // The next waiting byte without taking it, or 0 when nothing is waiting.
    char PeekChar();
    // Fills `line` with the next line as far as it has arrived, its one or two line-end characters
    // included. Closes the socket when it finds the server gone.
    void ReadLine(CString& line);
    // Whether the last line read is whole although it has no line end: the server marked its end (a
    // prompt), or the connection ended after it.
    bool LastLineWhole() const { return m_lastWhole; }

    // Where the reader takes its bytes from: a protocol stage in front of this socket, or nullptr for
    // the socket itself.
    void SetSource(CByteSource* source);
    // The socket's own bytes, for a stage to read.
    CByteSource& SocketBytes() { return m_socketBytes; }

    // How long one notification may go on reading lines before it lets the window handle clicks, keys
    // and paints; the socket layer calls again for the rest.
    static constexpr std::chrono::microseconds kPassBudget{10'000};
    void SetPassBudget(std::chrono::microseconds budget) { m_passBudget = budget; }

    // Replies of a protocol stage are queued and sent without waiting; a server that does not read them
    // gets no more once this many bytes wait.
    static constexpr std::size_t kMaxQueuedReplies = 64 * 1024;
    void QueueReply(const char* data, std::size_t length);
    // Sends the queued replies first, then `data`, each whole (blocking). A send that gives up closes
    // the connection and tells the owner.
    int Send(const void* data, int length, int flags = 0) override;
    // Whether the last Send gave up and closed the connection.
    bool SendGaveUp() const { return m_sendGaveUp; }

    BOOL Create() override;
    void Close() override;
    void OnReceive(int errorCode) override;
    void OnClose(int errorCode) override;
    void OnSend(int errorCode) override;

    CRollerSockOwner* m_pDlg;  // not owned

private:
    // The socket's bytes through the direct socket calls: select, FIONREAD and one-byte receives.
    class DirectBytes : public CByteSource {
    public:
        explicit DirectBytes(CRollerSock& socket) : m_socket(socket) {}
        bool Readable() override;
        unsigned long Waiting() override;
        bool Ended() override;
        bool Next(char& c, bool peek) override;
        unsigned long Take(char* out, unsigned long max) override;

    private:
        CRollerSock& m_socket;
    };

    DirectBytes m_socketBytes{*this};
    std::chrono::microseconds m_passBudget = kPassBudget;
    CByteSource* m_pSource = &m_socketBytes;
    bool m_lastWhole = false;
    std::string m_replies;  // queued replies not yet handed to the network
    bool m_sendGaveUp = false;

    void FlushReplies();
    int SendWhole(const void* data, int length, int flags);
};
