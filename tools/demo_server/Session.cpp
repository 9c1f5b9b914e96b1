#include "Session.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace quenlith::demo {

namespace {

// UTF-8; Latin-1 on request.
constexpr std::string_view kGreeting[] = {
    "Welcome to the Quenlith demo realm, at the inn of \xc3\x85rhus.",
    "The dice here decide what you are born with.",
    "Let us create your character.",
};
constexpr std::string_view kNamePrompt = "By what name are you known? ";
constexpr std::string_view kKeepPrompt = "Keep these stats? (y/n) ";
constexpr std::string_view kAnswerYesOrNo = "Please answer y or n.";
constexpr std::string_view kPasswordPrompt = "Pick a good password: ";
constexpr std::string_view kPaddedKeepPrompt = "Keep? (Y/N) ";
constexpr std::string_view kTenQuestion = "Are you happy with these attributes?";
// After the first ten-stat roll's question.
constexpr std::string_view kTenAdvice[] = {
    "Choose with care: your attributes stay with your character for life.",
    "The number in parentheses is the most an attribute can ever reach.",
    "A low value with a high potential can still grow.",
};
constexpr std::string_view kKeptRoll = "You have no rerolls left: these stats are yours.";
constexpr std::string_view kCustomizePrompt = "Customize (Y/N)? ";
constexpr std::string_view kHangUp = "You have rerolled too often. Farewell.";

// Telnet: IAC DO TTYPE, IAC DO NAWS, IAC WILL SGA at the greeting; WILL ECHO and WONT ECHO around the
// password; GA after a prompt.
constexpr char kIac = '\xff';
constexpr std::string_view kNegotiation = "\xff\xfd\x18\xff\xfd\x1f\xff\xfb\x03";
constexpr std::string_view kWillEcho = "\xff\xfb\x01";
constexpr std::string_view kWontEcho = "\xff\xfc\x01";
constexpr std::string_view kGoAhead = "\xff\xf9";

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

bool isAnswer(std::string_view answer, std::string_view word) {
    return answer.size() == word.size() &&
           std::equal(answer.begin(), answer.end(), word.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

std::string logValues(const int* values, int count) {
    std::string line;
    for (int i = 0; i < count; ++i) {
        line += (i > 0 ? "," : "") + std::to_string(values[i]);
    }
    return line;
}

void emit(std::vector<Output>& out, Output::Kind kind, std::string bytes, std::size_t splitAt = 0,
          const Stats& stats = {}) {
    out.push_back(Output{kind, std::move(bytes), splitAt, stats, {}});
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
    sendPrompt(kNamePrompt, out);
    state_ = State::Name;
}

void Session::feed(std::string_view bytes, std::vector<Output>& out) {
    if (config_.telnet) {
        const std::string text = skipTelnet(bytes);
        feedText(text, out);
    } else {
        feedText(bytes, out);
    }
}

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
                    text += c;
                    telnet_ = Telnet::Data;
                } else if (b >= 251) {  // WILL, WONT, DO, DONT and their option
                    telnet_ = Telnet::Option;
                } else if (b == 250) {  // SB
                    telnet_ = Telnet::Sub;
                } else {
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
                telnet_ = b == 240 ? Telnet::Data : Telnet::Sub;  // SE ends it
                break;
        }
    }
    return text;
}

void Session::feedText(std::string_view bytes, std::vector<Output>& out) {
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
            if (config_.telnet) {
                // The client stops echoing while the password is typed.
                emit(out, Output::Kind::Text, std::string(kWillEcho));
                sendPrompt(kPasswordPrompt, out);
                state_ = State::Password;
                return;
            }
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
                ++rollsServed_;
                ++rerolls_;
                if (finishRollIfLimit(out)) {
                    return;
                }
                if (config_.hangUpAfter && rerolls_ >= *config_.hangUpAfter) {
                    sendText(kHangUp, out);
                    emit(out, Output::Kind::Close, {});
                    state_ = State::Closed;
                    return;
                }
                offerRoll(out);
            } else if (isAnswer(answer, config_.acceptAnswer)) {
                ++rollsServed_;
                sendText("Your character " + name_ + " is created. Welcome!", out);
                state_ = State::Echo;
                finishRollIfLimit(out);
            } else {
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
        case State::NotStarted:
        case State::Closed:
            return;
    }
}

void Session::offerRoll(std::vector<Output>& out) {
    const bool first = rollsServed_ == 0;
    if (first) {
        firstRollAt_ = clock_();
    }
    const bool ten = config_.format == StatFormat::Ten;
    Stats stats{};
    std::string bytes;
    std::string logLine;
    if (ten) {
        const TenStats roll = roller_.nextTen();
        bytes = formatTenStats(roll, config_.colour, config_.lineEnd);
        logLine = logValues(roll.values.data(), kTenStatCount) + ";" +
                  logValues(roll.potentials.data(), kTenStatCount);
    } else {
        stats = roller_.next();
        bytes = formatStats(stats, config_.format, config_.colour);
        logLine = logValues(stats.data(), config_.format == StatFormat::Padded ? kStatCount - 1 : kStatCount);
    }
    const std::size_t middle = bytes.size() / 2;
    if (config_.closeMidLine && rollsServed_ >= *config_.closeMidLine) {
        bytes.resize(middle);
        emit(out, Output::Kind::PartialStats, std::move(bytes));
        emit(out, Output::Kind::Close, {});
        state_ = State::Closed;
        return;
    }
    const auto coloured = [this](std::string_view text) {
        if (config_.colour == Colour::None) {
            return std::string(text);
        }
        return std::string(promptColour(config_.colour)).append(text).append(kReset);
    };
    if (config_.keepAfter && rerolls_ >= *config_.keepAfter) {
        // No rerolls left: the roll is the character's, and the next question is another one.
        if (!ten) {
            bytes.append(config_.lineEnd);
        }
        bytes.append(kKeptRoll).append(config_.lineEnd).append(coloured(kCustomizePrompt));
        logLine += " kept";
        state_ = State::Customize;
    } else {
        if (ten) {
            bytes.append(coloured(kTenQuestion)).append(config_.lineEnd);
            if (first) {
                for (const auto advice : kTenAdvice) {
                    bytes.append(advice).append(config_.lineEnd);
                }
            }
            if (wordAnswers()) {
                bytes.append(coloured(keepQuestion()));
            }
        } else {
            bytes.append(config_.format == StatFormat::Padded ? "   " : config_.lineEnd);
            bytes.append(coloured(keepQuestion()));
        }
        state_ = State::Keep;
    }
    if (config_.telnet && config_.goAhead) {
        bytes.append(kGoAhead);
    }
    std::size_t splitAt = middle;
    if (config_.chatter) {
        // Ordinary game text around the rolls, as a busy game has.
        const std::string chatter = "The dice clatter across the table." + config_.lineEnd;
        bytes.insert(0, chatter);
        splitAt += chatter.size();
    }
    out.push_back(Output{Output::Kind::Stats, std::move(bytes), splitAt, stats, std::move(logLine)});
}

bool Session::wordAnswers() const {
    return config_.rerollAnswer != "n" || config_.acceptAnswer != "y";
}

std::string Session::keepQuestion() const {
    if (wordAnswers()) {
        return "Type " + config_.acceptAnswer + " to keep these stats, or " + config_.rerollAnswer +
               " to try again: ";
    }
    if (config_.format == StatFormat::Padded) {
        return std::string(kPaddedKeepPrompt);
    }
    if (config_.format == StatFormat::Ten) {
        return std::string(kTenQuestion) + config_.lineEnd;
    }
    return std::string(kKeepPrompt);
}

void Session::askKeep(std::vector<Output>& out) const {
    sendPrompt(keepQuestion(), out);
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
    if (config_.telnet && config_.goAhead) {
        bytes.append(kGoAhead);
    }
    emit(out, Output::Kind::Text, std::move(bytes));
}

std::string Session::encoded(std::string_view text) const {
    return config_.latin1 ? toLatin1(text) : std::string(text);
}

void Session::sendText(std::string_view line, std::vector<Output>& out) const {
    std::string bytes(line);
    bytes.append(config_.lineEnd);
    emit(out, Output::Kind::Text, std::move(bytes));
}

}  // namespace quenlith::demo
