// The line reader on a real connection: the window connects to a listener of ours on 127.0.0.1, the
// input's bytes are written from the server's side, and the program reads what is waiting, line by
// line, and handles each line as it does a line from the server (a roll is evaluated, anything else
// goes to the log).
//
// Input: byte 0 chooses how the bytes arrive and how the input ends; byte 1 where the bytes are cut
// into pieces; the rest are the bytes the server writes.
//   byte 0 bits 0-1: 1, 2 or 3 pieces (3 means 1); each piece is read before the next is written.
//   byte 0 bits 2-3: 0 or 1 the connection stays; 2 the server ends the stream; 3 it resets.
//   byte 0 bit 4:    only read the lines, without handling them.
// A connection that has ended is replaced by a fresh one at the start of the next input.
//
// The bytes pass the window's telnet stage, which starts afresh for each input.
//
// Checks beyond the sanitizers: the lines hold every text byte written, in order, and nothing else
// (unless a reset threw bytes away): no telnet command, IAC IAC as one 0xFF, CR NUL as CR; a line end
// stands only at the end of a line, one or two characters long.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzWindow.h"
#include "link/RollerSock.h"
#include "res/Resource.h"
#include "tests/support/Connection.h"
#include "tests/support/Peer.h"

namespace {

CQuenlithDlg* g_dlg = nullptr;
Peer* g_peer = nullptr;  // the server's side: its listener and the current connection

enum class End { Stay, Finish, Reset };

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool ProgramOpen() {
    return g_dlg->m_pSocket->IsOpen();
}

// Connects the window with the Connect button's handler, which runs whatever state the buttons are in,
// and takes the connection.
void Reconnect() {
    g_peer->Close();
    const std::string failed = testsupport::ConnectToPeer(*g_dlg, *g_peer, testsupport::Press::Handler);
    if (!failed.empty())
        fuzzwin::Fail(("the window did not connect to the peer: " + failed).c_str());
}

// The text in `bytes` as telnet has it, for inputs whose subnegotiations are short.
std::string TelnetText(const std::string& bytes) {
    enum { Data, Iac, Option, SubOption, Sub, SubIac } state = Data;
    std::string text;
    bool afterCr = false;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        switch (state) {
            case Data:
                if (b == 0xFF) {
                    state = Iac;
                } else if (!(c == '\0' && afterCr)) {
                    text += c;
                    afterCr = c == '\r';
                } else {
                    afterCr = false;
                }
                break;
            case Iac:
                if (b == 0xFF) {
                    text += c;
                    afterCr = false;
                }
                state = b == 0xFF ? Data : b >= 251 ? Option : b == 250 ? SubOption : Data;
                break;
            case Option:
                state = Data;
                break;
            case SubOption:
                state = Sub;
                break;
            case Sub:
                state = b == 0xFF ? SubIac : Sub;
                break;
            case SubIac:
                // IAC IAC is a byte of the subnegotiation, SE its end; another command ends it too.
                state = b == 0xFF ? Sub : b == 240 ? Data : b >= 251 ? Option : b == 250 ? SubOption : Data;
                break;
        }
    }
    return text;
}

void CheckLine(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i) {
        if (!IsLineEnd(line[i]))
            continue;
        const bool last = i + 1 == line.size();
        const bool lastButOne = i + 2 == line.size() && IsLineEnd(line[i + 1]);
        if (!last && !lastButOne)
            fuzzwin::Fail("ReadLine gave a line with a line end inside it");
    }
}

// Reads lines while the program's socket has something waiting, as the program's notification does.
void ReadWaiting(bool handle, std::string& got) {
    int idle = 0;
    while (ProgramOpen() && g_dlg->m_pSocket->IsReadable()) {
        std::string line;
        g_dlg->m_pSocket->ReadLine(line);
        CheckLine(line);
        got += line;
        // Readable with nothing to take and the socket still open: the reader would spin for ever.
        idle = line.empty() && ProgramOpen() ? idle + 1 : 0;
        if (idle > 100)
            fuzzwin::Fail("ReadLine takes nothing from a socket that stays readable");
        if (handle) {
            if (g_dlg->ParseLine(line))
                g_dlg->EvaluateRoll();
            else
                g_dlg->AppendOutput(line, CQuenlithDlg::OutputFrom::kServer);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dlg = &fuzzwin::KeptWindow();
    g_peer = new Peer;  // kept for the whole process
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t mode = size > 0 ? data[0] : 0;
    const std::uint8_t cut = size > 1 ? data[1] : 0;
    const std::string bytes = size > 2 ? std::string(reinterpret_cast<const char*>(data) + 2, size - 2) : "";
    const int pieces = (mode & 3) == 3 ? 1 : (mode & 3) + 1;
    const End end = ((mode >> 2) & 3) == 2 ? End::Finish : ((mode >> 2) & 3) == 3 ? End::Reset : End::Stay;
    const bool handle = !(mode & 0x10);

    if (!ProgramOpen() || !g_peer->Connected())
        Reconnect();
    g_dlg->m_pTelnet->Reset();

    std::vector<size_t> bounds{0};
    if (pieces == 2) {
        bounds.push_back(bytes.size() * cut / 256);
    } else if (pieces == 3) {
        const size_t first = bytes.size() * (cut & 15) / 16;
        bounds.push_back(first);
        bounds.push_back(first + (bytes.size() - first) * (cut >> 4) / 16);
    }
    bounds.push_back(bytes.size());

    std::string got;
    for (size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::string piece = bytes.substr(bounds[i], bounds[i + 1] - bounds[i]);
        // The program has read everything before, so the layer's own buffer is empty and the system's
        // count is the whole count.
        if (!piece.empty() && ProgramOpen()) {
            if (!g_peer->Write(piece))
                fuzzwin::Fail("the server side could not write");
            if (!testsupport::WaitForBytes(*g_dlg, piece.size()))
                fuzzwin::Fail("written bytes did not arrive");
        }
        ReadWaiting(handle, got);
        // What the program has sent (its answers to rolls), taken so that its sends never wait on us.
        g_peer->TakeWaiting();
    }
    if (got != TelnetText(bytes))
        fuzzwin::Fail("the lines read differ from the text written");

    if (end != End::Stay && ProgramOpen()) {
        if (end == End::Reset) {
            g_peer->Close(/*reset=*/true);
        } else {
            // The end of the stream without a close, so that answers still in flight cause no reset.
            g_peer->ShutdownWrite();
        }
        if (!testsupport::WaitForBytes(*g_dlg, 0, /*closed=*/true))
            fuzzwin::Fail("the end of the stream did not arrive");
        std::string after;
        ReadWaiting(handle, after);
        if (!after.empty())
            fuzzwin::Fail("a line came after the end of the stream");
        if (ProgramOpen())
            fuzzwin::Fail("the socket stayed open after the end of the stream");
    }
    // The window's own handling of what is left: notifications, the timer, repainting.
    QCoreApplication::processEvents();
    fuzzwin::FinishInput();
    return 0;
}
