// The session's dialogue: the greeting, the creation questions and what their answers lead to.
#include "Session.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "SessionText.h"

namespace quenlith::demo {

using detail::emit;
using detail::kCustomizePrompt;
using detail::kGoAhead;
using detail::kReset;
using detail::promptColour;

namespace {

// UTF-8; Latin-1 on request.
constexpr std::string_view kGreeting[] = {
    "Welcome to the Quenlith demo realm, at the inn of \xc3\x85rhus.",
    "The dice here decide what you are born with.",
    "Let us create your character.",
};
constexpr std::string_view kNamePrompt = "By what name are you known? ";
constexpr std::string_view kAnswerYesOrNo = "Please answer y or n.";
constexpr std::string_view kPasswordPrompt = "Pick a good password: ";
constexpr std::string_view kHangUp = "You have rerolled too often. Farewell.";

// Telnet: IAC DO TTYPE, IAC DO NAWS, IAC WILL SGA at the greeting; WILL ECHO and WONT ECHO around the
// password.
constexpr std::string_view kNegotiation = "\xff\xfd\x18\xff\xfd\x1f\xff\xfb\x03";
constexpr std::string_view kWillEcho = "\xff\xfb\x01";
constexpr std::string_view kWontEcho = "\xff\xfc\x01";

std::string_view greetingColour(Colour colour) {
    return colour == Colour::Basic16 ? "\x1b[1;36m" : colour == Colour::Xterm256 ? "\x1b[38;5;45m" : "";
}

// UTF-8 to Latin-1; a character Latin-1 lacks becomes '?'.
std::string toLatin1(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if ((b == 0xC2 || b == 0xC3) && i + 1 < text.size()) {
            // Joins the lead's low two bits with the continuation's low six, e.g. 0xC2 0xB0 gives
            // (0x02<<6)|0x30 = 0xB0; the index is advanced past the consumed continuation byte.
            out += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else if (b >= 0xC0) {
            // Also reached by a 0xC2 or 0xC3 that is the last byte of the text, since it has no
            // continuation to pair with.
            out += '?';
        }
    }
    return out;
}

std::string_view trim(std::string_view s) {
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Matches only when the lengths are equal and every character agrees after tolower, so "Y" matches
// "y" but "yes" does not.
bool isAnswer(std::string_view answer, std::string_view word) {
    return answer.size() == word.size() &&
           std::equal(answer.begin(), answer.end(), word.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

Session::Session(SessionConfig config, Roller roller, ClockFn clock)
    : config_(config), roller_(std::move(roller)), clock_(std::move(clock)) {}

void Session::start(std::vector<Output>& out) {
    // A second call is ignored, so the greeting and name prompt go out once per session.
    if (state_ != State::NotStarted) {
        return;
    }
    // The negotiation and every greeting line are gathered into one Text output rather than one
    // per line.
    std::string text;
    if (config_.telnet) {
        text.append(kNegotiation);
    }
    for (auto line : kGreeting) {
        if (config_.colour != Colour::None) {
            text.append(greetingColour(config_.colour)).append(encoded(line)).append(kReset);
        } else {
            text.append(encoded(line));
        }
        text.append(config_.lineEnd);
    }
    emit(out, Output::Kind::Text, std::move(text));
    // The state moves to Name only after the prompt is queued, so lines fed before start() are
    // dropped by feedText.
    sendPrompt(kNamePrompt, out);
    state_ = State::Name;
}

void Session::handleLine(std::string_view line, std::vector<Output>& out) {
    switch (state_) {
        case State::Name: {
            const auto name = trim(line);
            // A blank or all-whitespace name re-asks without changing state.
            if (name.empty()) {
                sendPrompt(kNamePrompt, out);
                return;
            }
            name_.assign(name);
            if (config_.telnet) {
                // The client stops echoing while the password is typed.
                emit(out, Output::Kind::Text, std::string(kWillEcho));
                sendPrompt(kPasswordPrompt, out);
                state_ = State::Password;
                return;
            }
            // Without telnet there is no password step: the first roll follows the name directly.
            offerRoll(out);
            return;
        }
        case State::Password: {
            if (trim(line).empty()) {
                sendPrompt(kPasswordPrompt, out);
                return;
            }
            // We said we echo: the line end the client did not show is ours to send.
            emit(out, Output::Kind::Text, std::string(kWontEcho) + config_.lineEnd);
            offerRoll(out);
            return;
        }
        case State::Keep: {
            const auto answer = trim(line);
            if (isAnswer(answer, config_.rerollAnswer)) {
                // A reroll counts as an answered roll, and the roll limit is checked before the
                // hang-up limit, so when both are reached on the same answer the session ends with
                // the summary rather than the farewell.
                ++rollsServed_;
                ++rerolls_;
                if (finishRollIfLimit(out)) {
                    return;
                }
                // With hangUpAfter 3, the third reroll answer hangs up instead of showing a fourth
                // roll.
                if (config_.hangUpAfter && rerolls_ >= *config_.hangUpAfter) {
                    sendText(kHangUp, out);
                    emit(out, Output::Kind::Close, {});
                    state_ = State::Closed;
                    return;
                }
                // The count of rerolls left goes on its own line before the next stat line that
                // offerRoll queues.
                tellRerollsLeft(out);
                offerRoll(out);
            } else if (isAnswer(answer, config_.acceptAnswer)) {
                ++rollsServed_;
                sendText("Your character " + name_ + " is created. Welcome!", out);
                state_ = State::Echo;
                // The state is already Echo, so if no roll limit is reached the session goes on
                // echoing lines instead of closing.
                finishRollIfLimit(out);
            } else {
                // The hint names the configured words only when they differ from y and n; the
                // question is then asked again without a new roll.
                sendText(wordAnswers()
                             ? "Please type " + config_.acceptAnswer + " or " + config_.rerollAnswer + "."
                             : std::string(kAnswerYesOrNo),
                         out);
                askKeep(out);
            }
            return;
        }
        case State::Customize: {
            const auto answer = trim(line);
            // In Customize only y or n are accepted, whatever answers are configured, and both
            // finish creation the same way.
            if (isAnswer(answer, "y") || isAnswer(answer, "n")) {
                ++rollsServed_;
                sendText("Your character " + name_ + " is created. Welcome!", out);
                state_ = State::Echo;
                finishRollIfLimit(out);
            } else {
                sendText(kAnswerYesOrNo, out);
                sendPrompt(kCustomizePrompt, out);
            }
            return;
        }
        case State::Echo: {
            std::string reply = "You say: ";
            reply.append(line).append(config_.lineEnd);
            emit(out, Output::Kind::Text, std::move(reply));
            return;
        }
        // Lines arriving before start or after close produce no output.
        case State::NotStarted:
        case State::Closed:
            return;
    }
}

void Session::sendPrompt(std::string_view prompt, std::vector<Output>& out) const {
    std::string bytes;
    if (config_.colour != Colour::None) {
        bytes.append(promptColour(config_.colour)).append(prompt).append(kReset);
    } else {
        bytes.append(prompt);
    }
    // The GA marker is added only when telnet is on and goAhead has not been turned off.
    if (config_.telnet && config_.goAhead) {
        bytes.append(kGoAhead);
    }
    emit(out, Output::Kind::Text, std::move(bytes));
}

std::string Session::encoded(std::string_view text) const {
    return config_.latin1 ? toLatin1(text) : std::string(text);
}

void Session::sendText(std::string_view line, std::vector<Output>& out) const {
    // The line is sent as given plus the configured line end; no Latin-1 conversion happens here.
    std::string bytes(line);
    bytes.append(config_.lineEnd);
    emit(out, Output::Kind::Text, std::move(bytes));
}

}  // namespace quenlith::demo
