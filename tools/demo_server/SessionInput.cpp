// The session's input: the client's telnet commands taken out, the rest cut into lines.
#include <cstring>
#include <string>

#include "Session.h"

namespace quenlith::demo {

namespace {

constexpr char kIac = '\xff';

}  // namespace

// The telnet filter runs before line splitting, and its state lives in telnet_, so a command split
// across two reads is still removed whole.
void Session::feed(std::string_view bytes, std::vector<Output>& out) {
    if (config_.telnet) {
        const std::string text = skipTelnet(bytes);
        feedText(text, out);
    } else {
        feedText(bytes, out);
    }
}

// A small state machine over each byte: Data copies bytes, Iac looks at the command byte, Option
// swallows one option byte, and Sub/SubIac skip a subnegotiation until IAC SE.
std::string Session::skipTelnet(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        switch (telnet_) {
            case Telnet::Data:
                if (c == kIac) {
                    telnet_ = Telnet::Iac;
                } else {
                    text += c;
                }
                break;
            case Telnet::Iac:
                if (c == kIac) {
                    // A doubled 0xFF is the escaped data byte 0xFF and is kept once.
                    text += c;
                    telnet_ = Telnet::Data;
                } else if (b >= 251) {  // WILL, WONT, DO, DONT and their option
                    telnet_ = Telnet::Option;
                } else if (b == 250) {  // SB
                    telnet_ = Telnet::Sub;
                } else {
                    // Any other command is two bytes long, so data resumes with the next byte.
                    telnet_ = Telnet::Data;
                }
                break;
            case Telnet::Option:
                telnet_ = Telnet::Data;
                break;
            case Telnet::Sub:
                if (c == kIac) {
                    telnet_ = Telnet::SubIac;
                }
                break;
            case Telnet::SubIac:
                // Inside a subnegotiation an IAC not followed by SE just returns to skipping.
                telnet_ = b == 240 ? Telnet::Data : Telnet::Sub;  // SE ends it
                break;
        }
    }
    return text;
}

void Session::feedText(std::string_view bytes, std::vector<Output>& out) {
    // Stops as soon as handleLine closes the session, so bytes after the closing line are never
    // handled.
    while (!bytes.empty() && state_ != State::Closed && state_ != State::NotStarted) {
        const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
        const std::size_t segment =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) : bytes.size();
        if (!discarding_) {
            // Room left in the line buffer before kMaxLine; partial_ never exceeds kMaxLine, so
            // this cannot wrap.
            const std::size_t room = kMaxLine - partial_.size();
            if (lf && partial_.empty() && segment <= kMaxLine) {
                // Whole line inside this chunk: no need to copy it.
                std::string_view line = bytes.substr(0, segment);
                if (!line.empty() && line.back() == '\r') {
                    line.remove_suffix(1);
                }
                handleLine(line, out);
                bytes.remove_prefix(segment + 1);
                continue;
            }
            // Keeps what fits and drops the rest until the next newline; e.g. with 4000 bytes
            // buffered and a 200-byte segment, 96 are kept and discarding_ is set.
            partial_.append(bytes.data(), std::min(segment, room));
            discarding_ = segment > room;
        }
        // Without a newline the buffered part waits for the next feed call.
        if (!lf) {
            return;
        }
        bytes.remove_prefix(segment + 1);
        // The buffer is moved out and cleared so the next line starts empty, and discarding ends
        // at this newline.
        std::string line = std::move(partial_);
        partial_.clear();
        discarding_ = false;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        handleLine(line, out);
    }
}

}  // namespace quenlith::demo
