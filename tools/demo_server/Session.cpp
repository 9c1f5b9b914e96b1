#include "Session.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace quenlith::demo {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// UTF-8; Latin-1 on request.
constexpr std::string_view kGreeting[] = {
    "Welcome to the Quenlith demo realm, at the inn of \xc3\x85rhus.",
    "The dice here decide what you are born with.",
    "Let us create your character.",
};
constexpr std::string_view kNamePrompt = "By what name are you known? ";
constexpr std::string_view kKeepPrompt = "Keep these stats? (y/n) ";
constexpr std::string_view kAnswerYesOrNo = "Please answer y or n.";

constexpr std::string_view kReset = "\x1b[0m";

std::string_view greetingColour(Colour colour) {
    return colour == Colour::Basic16 ? "\x1b[1;36m" : colour == Colour::Xterm256 ? "\x1b[38;5;45m" : "";
}

std::string_view promptColour(Colour colour) {
    return colour == Colour::Basic16 ? "\x1b[1;33m" : colour == Colour::Xterm256 ? "\x1b[1;38;5;214m" : "";
}

// UTF-8 to Latin-1; a character Latin-1 lacks becomes '?'.
std::string toLatin1(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else if ((b == 0xC2 || b == 0xC3) && i + 1 < text.size()) {
            out += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else if (b >= 0xC0) {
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

bool isAnswer(std::string_view answer, char letter) {
    return answer.size() == 1 && std::tolower(static_cast<unsigned char>(answer[0])) == letter;
}

void emit(std::vector<Output>& out, Output::Kind kind, std::string bytes, std::size_t splitAt = 0) {
    out.push_back(Output{kind, std::move(bytes), splitAt});
}

}  // namespace

std::string formatRollSummary(long long rolls, std::chrono::nanoseconds elapsed) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const double rate = seconds > 0 ? static_cast<double>(rolls) / seconds : 0.0;
    char buf[160];
    std::snprintf(buf, sizeof buf, "Served %lld rolls in %.3f seconds (%.1f rolls per second).", rolls,
                  seconds, rate);
    return buf;
}

Session::Session(SessionConfig config, Roller roller, ClockFn clock)
    : config_(config), roller_(std::move(roller)), clock_(std::move(clock)) {}

void Session::start(std::vector<Output>& out) {
    if (state_ != State::NotStarted) {
        return;
    }
    std::string text;
    for (auto line : kGreeting) {
        if (config_.colour != Colour::None) {
            text.append(greetingColour(config_.colour)).append(encoded(line)).append(kReset);
        } else {
            text.append(encoded(line));
        }
        text.append(kCrLf);
    }
    emit(out, Output::Kind::Text, std::move(text));
    sendPrompt(kNamePrompt, out);
    state_ = State::Name;
}

void Session::feed(std::string_view bytes, std::vector<Output>& out) {
    while (!bytes.empty() && state_ != State::Closed && state_ != State::NotStarted) {
        const void* lf = std::memchr(bytes.data(), '\n', bytes.size());
        const std::size_t segment =
            lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) : bytes.size();
        if (!discarding_) {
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
            partial_.append(bytes.data(), std::min(segment, room));
            discarding_ = segment > room;
        }
        if (!lf) {
            return;
        }
        bytes.remove_prefix(segment + 1);
        std::string line = std::move(partial_);
        partial_.clear();
        discarding_ = false;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        handleLine(line, out);
    }
}

void Session::handleLine(std::string_view line, std::vector<Output>& out) {
    switch (state_) {
        case State::Name: {
            const auto name = trim(line);
            if (name.empty()) {
                sendPrompt(kNamePrompt, out);
                return;
            }
            name_.assign(name);
            offerRoll(out);
            return;
        }
        case State::Keep: {
            const auto answer = trim(line);
            if (isAnswer(answer, 'n')) {
                ++rollsServed_;
                if (!finishRollIfLimit(out)) {
                    offerRoll(out);
                }
            } else if (isAnswer(answer, 'y')) {
                ++rollsServed_;
                sendText("Your character " + name_ + " is created. Welcome!", out);
                state_ = State::Echo;
                finishRollIfLimit(out);
            } else {
                sendText(kAnswerYesOrNo, out);
                sendPrompt(kKeepPrompt, out);
            }
            return;
        }
        case State::Echo: {
            std::string reply = "You say: ";
            reply.append(line).append(kCrLf);
            emit(out, Output::Kind::Text, std::move(reply));
            return;
        }
        case State::NotStarted:
        case State::Closed:
            return;
    }
}

void Session::offerRoll(std::vector<Output>& out) {
    if (rollsServed_ == 0) {
        firstRollAt_ = clock_();
    }
    std::string bytes = formatStats(roller_.next(), config_.format, config_.colour);
    const std::size_t middle = bytes.size() / 2;
    if (config_.closeMidLine && rollsServed_ >= *config_.closeMidLine) {
        bytes.resize(middle);
        emit(out, Output::Kind::PartialStats, std::move(bytes));
        emit(out, Output::Kind::Close, {});
        state_ = State::Closed;
        return;
    }
    bytes.append(kCrLf);
    if (config_.colour != Colour::None) {
        bytes.append(promptColour(config_.colour)).append(kKeepPrompt).append(kReset);
    } else {
        bytes.append(kKeepPrompt);
    }
    std::size_t splitAt = middle;
    if (config_.chatter) {
        // Ordinary game text around the rolls, as a busy game has.
        static constexpr std::string_view kChatter = "The dice clatter across the table.\r\n";
        bytes.insert(0, kChatter);
        splitAt += kChatter.size();
    }
    emit(out, Output::Kind::Stats, std::move(bytes), splitAt);
    state_ = State::Keep;
}

bool Session::finishRollIfLimit(std::vector<Output>& out) {
    if (!config_.rollLimit || rollsServed_ < *config_.rollLimit) {
        return false;
    }
    auto summary = formatRollSummary(rollsServed_, clock_() - firstRollAt_);
    sendText(summary, out);
    emit(out, Output::Kind::Report, std::move(summary));
    emit(out, Output::Kind::Close, {});
    state_ = State::Closed;
    return true;
}

void Session::sendPrompt(std::string_view prompt, std::vector<Output>& out) const {
    std::string bytes;
    if (config_.colour != Colour::None) {
        bytes.append(promptColour(config_.colour)).append(prompt).append(kReset);
    } else {
        bytes.append(prompt);
    }
    emit(out, Output::Kind::Text, std::move(bytes));
}

std::string Session::encoded(std::string_view text) const {
    return config_.latin1 ? toLatin1(text) : std::string(text);
}

void Session::sendText(std::string_view line, std::vector<Output>& out) const {
    std::string bytes(line);
    bytes.append(kCrLf);
    emit(out, Output::Kind::Text, std::move(bytes));
}

}  // namespace quenlith::demo
