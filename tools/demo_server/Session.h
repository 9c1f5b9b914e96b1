#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Dice.h"

namespace quenlith::demo {

// What the session wants done, in order. The socket side decides how to deliver stat lines
// (pauses, split writes); everything else is sent as is.
struct Output {
    enum class Kind {
        Text,          // send bytes
        Stats,         // send bytes: stat line, CRLF and keep-prompt; splitAt is the line's middle
        PartialStats,  // send bytes: the first half of a stat line, then Close follows
        Report,        // print bytes as one line on the server's stdout
        Close,         // end the connection
    };
    Kind kind = Kind::Text;
    std::string bytes;
    std::size_t splitAt = 0;
    Stats stats{};  // Stats: the values the line shows
    // Stats: the roll's line for the roll log: its values in the order shown, comma-separated (the ten-stat
    // format: the ten values, ';', the ten potentials), with " kept" after a roll the server kept itself.
    std::string logLine;
};

struct SessionConfig {
    StatFormat format = StatFormat::Plain;
    Colour colour = Colour::None;
    bool latin1 = false;                    // the texts in Latin-1 rather than UTF-8
    bool chatter = false;                   // a line of ordinary text before every stat line
    std::optional<long long> rollLimit;     // close after this many answered rolls
    std::optional<long long> closeMidLine;  // cut the stat line after this many answered rolls
    // Speak telnet: ask for options at the greeting, ask for a password with the client's echo off,
    // mark each prompt's end with GA (unless goAhead is off), and skip the client's commands.
    bool telnet = false;
    bool goAhead = true;
    std::string lineEnd = "\r\n";  // "\n\r" as some servers end their lines
    // The answers that reroll and keep a roll, compared without regard to case. Other than n and y, the
    // prompt asks for them in words.
    std::string rerollAnswer = "n";
    std::string acceptAnswer = "y";
    // After this many rerolls the server keeps the next roll itself and asks whether to customize it.
    std::optional<long long> keepAfter;
    // After this many rerolls the server hangs up.
    std::optional<long long> hangUpAfter;
    // With either, a line before each roll counts the rerolls still allowed.
    bool countLeft = true;
};

// Character creation dialogue for one connection, fed with raw bytes. Knows nothing about
// sockets, so it can be driven directly by tests.
class Session {
public:
    using Clock = std::chrono::steady_clock;
    using ClockFn = std::function<Clock::time_point()>;

    // Longer input lines are cut to this length; the rest of the line is dropped.
    static constexpr std::size_t kMaxLine = 4096;

    Session(SessionConfig config, Roller roller, ClockFn clock = &Clock::now);

    void start(std::vector<Output>& out);
    void feed(std::string_view bytes, std::vector<Output>& out);

    bool closed() const { return state_ == State::Closed; }
    long long rollsServed() const { return rollsServed_; }

private:
    enum class State { NotStarted, Name, Password, Keep, Customize, Echo, Closed };

    void feedText(std::string_view bytes, std::vector<Output>& out);
    // The client's telnet commands taken out of `bytes`.
    std::string skipTelnet(std::string_view bytes);
    void handleLine(std::string_view line, std::vector<Output>& out);
    void offerRoll(std::vector<Output>& out);
    // The question after a roll, as the format and the answers have it.
    void askKeep(std::vector<Output>& out) const;
    // With --keep-after or --hang-up-after, the rerolls still allowed after the roll that comes next,
    // on a line of its own before it, as servers with a limit print it.
    void tellRerollsLeft(std::vector<Output>& out) const;
    std::string keepQuestion() const;
    bool wordAnswers() const;
    void sendPrompt(std::string_view prompt, std::vector<Output>& out) const;
    void sendText(std::string_view line, std::vector<Output>& out) const;
    // `text` (UTF-8) in the encoding the session sends.
    std::string encoded(std::string_view text) const;
    bool finishRollIfLimit(std::vector<Output>& out);

    SessionConfig config_;
    Roller roller_;
    ClockFn clock_;
    State state_ = State::NotStarted;
    std::string name_;
    std::string partial_;
    bool discarding_ = false;
    enum class Telnet { Data, Iac, Option, Sub, SubIac } telnet_ = Telnet::Data;
    long long rollsServed_ = 0;
    long long rerolls_ = 0;
    Clock::time_point firstRollAt_{};
};

std::string formatRollSummary(long long rolls, std::chrono::nanoseconds elapsed);

}  // namespace quenlith::demo
