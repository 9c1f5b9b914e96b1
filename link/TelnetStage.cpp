// Telnet through libtelnet. The parser runs on what the socket has waiting, taken in bulk whenever the
// text already parsed has all been read, so reading stays one memory access per byte.
#include "link/TelnetStage.h"

#include <libtelnet.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// We agree to the server echoing, to its going without go-aheads and to telling it the size of our
// window; every other option is refused, in either direction.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WILL, TELNET_DONT},
    {-1, 0, 0},
};

constexpr std::size_t kChunk = 64 * 1024;
constexpr unsigned char kCompressV1 = 85;

}  // namespace

struct CTelnetStage::State {
    State(CByteSource& b, SendFn s, EchoFn e) : below(b), send(std::move(s)), echo(std::move(e)) {}

    CByteSource& below;
    SendFn send;
    EchoFn echo;
    telnet_t* telnet = nullptr;
    // Text parsed and not yet read: text[pos, end).
    std::string text;
    std::size_t pos = 0;
    // Where in `text` the server marked a line's end (GA, EOR), in order.
    std::deque<std::size_t> marks;
    std::vector<char> chunk;
    bool serverEchoes = false;
    // The window's size in cells, and whether the server has asked for it.
    unsigned columns = 0;
    unsigned rows = 0;
    bool sendsSize = false;
    bool afterCr = false;      // the last text byte was CR: a NUL next is its padding
    bool droppingSub = false;  // a subnegotiation outgrew the parser's buffer: drop to its end
    // Where the parser is, as far as subnegotiations go, followed beside it.
    enum class Scan { Data, Iac, Option, SubOption, Sub, SubIac } scan = Scan::Data;

    void Start() { telnet = telnet_init(kOptions, &State::OnEvent, 0, this); }
    void Stop() {
        if (telnet)
            telnet_free(telnet);
        telnet = nullptr;
    }

    // Appends text, without the NUL that pads a CR.
    void AddText(const char* p, std::size_t n) {
        if (droppingSub || n == 0)
            return;
        if (afterCr && *p == '\0') {
            ++p;
            --n;
        }
        afterCr = false;
        while (n > 0) {
            const auto* cr = static_cast<const char*>(std::memchr(p, '\r', n));
            if (!cr) {
                text.append(p, n);
                return;
            }
            const auto through = static_cast<std::size_t>(cr - p) + 1;
            text.append(p, through);
            p += through;
            n -= through;
            if (n == 0) {
                afterCr = true;
                return;
            }
            if (*p == '\0') {
                ++p;
                --n;
            }
        }
    }

    void Mark() {
        if (marks.empty() || marks.back() != text.size())
            marks.push_back(text.size());
    }

    void SetEcho(bool on) {
        if (on == serverEchoes)
            return;
        serverEchoes = on;
        if (echo)
            echo(on);
    }

    // IAC SB NAWS, width and height as 16-bit numbers, IAC SE; the parser doubles a 255 byte in them.
    void SendSize() {
        const char size[4] = {static_cast<char>(columns >> 8), static_cast<char>(columns & 0xFF),
                              static_cast<char>(rows >> 8), static_cast<char>(rows & 0xFF)};
        telnet_subnegotiation(telnet, TELNET_TELOPT_NAWS, size, sizeof size);
    }

    static void OnEvent(telnet_t*, telnet_event_t* ev, void* user) {
        auto* s = static_cast<State*>(user);
        switch (ev->type) {
            case TELNET_EV_DATA:
                s->AddText(ev->data.buffer, ev->data.size);
                break;
            case TELNET_EV_SEND:
                if (s->send)
                    s->send(ev->data.buffer, ev->data.size);
                break;
            case TELNET_EV_IAC:
                if (ev->iac.cmd == TELNET_GA || ev->iac.cmd == TELNET_EOR) {
                    if (!s->droppingSub)
                        s->Mark();
                } else if (ev->iac.cmd == TELNET_SE) {
                    // The end of a subnegotiation the parser gave up on.
                    s->droppingSub = false;
                }
                break;
            case TELNET_EV_WILL:
                if (ev->neg.telopt == TELNET_TELOPT_ECHO)
                    s->SetEcho(true);
                break;
            case TELNET_EV_WONT:
                if (ev->neg.telopt == TELNET_TELOPT_ECHO)
                    s->SetEcho(false);
                break;
            case TELNET_EV_DO:
                // The parser has said WILL NAWS: the size follows.
                if (ev->neg.telopt == TELNET_TELOPT_NAWS) {
                    s->sendsSize = true;
                    s->SendSize();
                }
                break;
            case TELNET_EV_DONT:
                if (ev->neg.telopt == TELNET_TELOPT_NAWS)
                    s->sendsSize = false;
                break;
            case TELNET_EV_WARNING:
            case TELNET_EV_ERROR:
                // The parser's subnegotiation buffer is full: it drops the subnegotiation and would take the
                // rest of it for text. The parser leaves the event's error code unset, so the message tells.
                if (ev->error.msg && std::strstr(ev->error.msg, "subnegotiation buffer size limit"))
                    s->droppingSub = true;
                break;
            default:
                break;
        }
    }

    // The parser would start decompressing at a compression subnegotiation even though we never agreed
    // to it; such a subnegotiation is made one of an option that is only reported.
    void Defuse(char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (scan == Scan::Data) {
                const void* iac = std::memchr(p + i, TELNET_IAC, n - i);
                if (!iac)
                    return;
                i = static_cast<std::size_t>(static_cast<const char*>(iac) - p);
                scan = Scan::Iac;
                continue;
            }
            const auto b = static_cast<unsigned char>(p[i]);
            switch (scan) {
                case Scan::Data:
                    scan = b == TELNET_IAC ? Scan::Iac : Scan::Data;
                    break;
                case Scan::SubIac:
                    if (b == TELNET_IAC || b == TELNET_SE) {
                        scan = b == TELNET_IAC ? Scan::Sub : Scan::Data;
                        break;
                    }
                    // Any other command ends the subnegotiation and is taken as a command.
                    [[fallthrough]];
                case Scan::Iac:
                    scan = b == TELNET_SB                        ? Scan::SubOption
                           : b >= TELNET_WILL && b != TELNET_IAC ? Scan::Option
                                                                 : Scan::Data;
                    break;
                case Scan::Option:
                    scan = Scan::Data;
                    break;
                case Scan::SubOption:
                    if (b == kCompressV1 || b == TELNET_TELOPT_COMPRESS2)
                        p[i] = static_cast<char>(TELNET_TELOPT_BINARY);
                    scan = Scan::Sub;
                    break;
                case Scan::Sub:
                    scan = b == TELNET_IAC ? Scan::SubIac : Scan::Sub;
                    break;
            }
        }
    }

    bool Dry() const { return pos >= text.size(); }

    // Parses what the socket has waiting, once the text before it has all been read.
    void Pump() {
        if (!Dry())
            return;
        // A mark at the end of the text read stays, at the start of what comes.
        const bool markAtEnd = !marks.empty() && marks.back() >= text.size();
        marks.clear();
        if (markAtEnd)
            marks.push_back(0);
        text.clear();
        pos = 0;
        if (chunk.empty())
            chunk.resize(kChunk);
        // Commands alone bring no text: go on while the socket has more.
        while (Dry()) {
            const unsigned long waiting = below.Waiting();
            if (waiting == 0)
                return;
            const unsigned long n = below.Take(chunk.data(), std::min<unsigned long>(waiting, chunk.size()));
            if (n == 0)
                return;
            Feed(chunk.data(), n);
        }
    }

    // Text up to the first command goes to the text directly: the parser would hand it on unchanged, a
    // run at a time through its callback. The rest goes through the parser.
    void Feed(char* p, std::size_t n) {
        if (scan == Scan::Data && !droppingSub) {
            const void* iac = std::memchr(p, TELNET_IAC, n);
            const std::size_t plain = iac ? static_cast<std::size_t>(static_cast<const char*>(iac) - p) : n;
            AddText(p, plain);
            p += plain;
            n -= plain;
        }
        if (n == 0)
            return;
        Defuse(p, n);
        telnet_recv(telnet, p, n);
    }
};

CTelnetStage::CTelnetStage(CByteSource& below, SendFn send, EchoFn echo)
    : m(std::make_unique<State>(below, std::move(send), std::move(echo))) {
    m->Start();
}

CTelnetStage::~CTelnetStage() {
    m->Stop();
}

void CTelnetStage::Reset() {
    m->Stop();
    m->text.clear();
    m->pos = 0;
    m->marks.clear();
    m->afterCr = m->droppingSub = m->sendsSize = false;
    m->scan = State::Scan::Data;
    m->SetEcho(false);
    m->Start();
}

bool CTelnetStage::ServerEchoes() const {
    return m->serverEchoes;
}

void CTelnetStage::SetWindowSize(unsigned columns, unsigned rows) {
    columns = std::min(columns, 0xFFFFu);
    rows = std::min(rows, 0xFFFFu);
    if (columns == m->columns && rows == m->rows)
        return;
    m->columns = columns;
    m->rows = rows;
    if (m->sendsSize)
        m->SendSize();
}

bool CTelnetStage::Readable() {
    m->Pump();
    return !m->Dry() || m->below.Ended();
}

unsigned long CTelnetStage::Waiting() {
    m->Pump();
    return static_cast<unsigned long>(m->text.size() - m->pos);
}

bool CTelnetStage::Ended() {
    m->Pump();
    return m->Dry() && m->below.Ended();
}

bool CTelnetStage::Next(char& c, bool peek) {
    m->Pump();
    if (m->Dry())
        return false;
    c = m->text[m->pos];
    if (!peek)
        ++m->pos;
    return true;
}

std::string_view CTelnetStage::Run() {
    m->Pump();
    std::size_t end = m->text.size();
    for (const std::size_t mark : m->marks)
        if (mark > m->pos) {
            end = std::min(end, mark);  // a mark stops the run: the reader looks for it there
            break;
        }
    return std::string_view(m->text).substr(m->pos, end - std::min(end, m->pos));
}

void CTelnetStage::Skip(std::size_t n) {
    m->pos = std::min(m->pos + n, m->text.size());
}

bool CTelnetStage::TakeLineMark() {
    while (!m->marks.empty() && m->marks.front() < m->pos)
        m->marks.pop_front();
    if (m->marks.empty() || m->marks.front() != m->pos)
        return false;
    // At the end of the text read, what the socket has waiting is parsed first: it shows whether the
    // server goes on.
    m->Pump();
    m->marks.pop_front();
    // A mark ends a prompt, where the server stops to wait. Text that follows it at once is the same line
    // going on, as the log shows it, and is read with it.
    return m->Dry();
}
