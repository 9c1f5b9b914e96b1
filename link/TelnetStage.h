// The telnet protocol between the socket and the line reader: it reads the socket's bytes, answers the
// server's negotiations and passes on only the text.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "link/ByteSource.h"

class CTelnetStage : public CByteSource {
public:
    // Sends bytes to the server (the stage's answers).
    using SendFn = std::function<void(const char* data, std::size_t length)>;
    // Told when the server starts (true) or stops (false) echoing what the user types.
    using EchoFn = std::function<void(bool serverEchoes)>;

    // A subnegotiation longer than this is dropped up to its end; the text after it is passed on.
    static constexpr std::size_t kMaxSubnegotiation = 16 * 1024;

    CTelnetStage(CByteSource& below, SendFn send, EchoFn echo);
    ~CTelnetStage() override;
    CTelnetStage(const CTelnetStage&) = delete;
    CTelnetStage& operator=(const CTelnetStage&) = delete;

    // Forgets everything about the last connection: options, half-read commands, text not yet taken.
    void Reset();
    // Whether the server echoes (it said WILL ECHO and we agreed).
    bool ServerEchoes() const;
    // The size of the player's view of the server's text, in character cells (each at most 65535). A
    // server that asks for it (DO NAWS) is sent it then, and again whenever it changes. Kept across
    // Reset, which forgets only that the server asked.
    void SetWindowSize(unsigned columns, unsigned rows);

    bool Readable() override;
    unsigned long Waiting() override;
    bool Ended() override;
    bool Next(char& c, bool peek = false) override;
    bool TakeLineMark() override;
    std::string_view Run() override;
    void Skip(std::size_t n) override;

    struct State;

private:
    std::unique_ptr<State> m;
};
