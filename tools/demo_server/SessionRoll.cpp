// The session's rolls: the stat lines offered, the question after them and the closing summary.
#include <cstdio>
#include <optional>
#include <string>

#include "Session.h"
#include "SessionText.h"

namespace quenlith::demo {

using detail::emit;
using detail::kCustomizePrompt;
using detail::kGoAhead;
using detail::kReset;
using detail::promptColour;

namespace {

constexpr std::string_view kKeepPrompt = "Keep these stats? (y/n) ";
constexpr std::string_view kPaddedKeepPrompt = "Keep? (Y/N) ";
constexpr std::string_view kTenQuestion = "Are you happy with these attributes?";
// After the first ten-stat roll's question.
constexpr std::string_view kTenAdvice[] = {
    "Choose with care: your attributes stay with your character for life.",
    "The number in parentheses is the most an attribute can ever reach.",
    "A low value with a high potential can still grow.",
};
constexpr std::string_view kKeptRoll = "You have no rerolls left: these stats are yours.";

// Joins the first count values with commas, e.g. {3,12,7} gives "3,12,7".
std::string logValues(const int* values, int count) {
    std::string line;
    for (int i = 0; i < count; ++i) {
        line += (i > 0 ? "," : "") + std::to_string(values[i]);
    }
    return line;
}

}  // namespace

// E.g. 50 rolls in 2 s gives "Served 50 rolls in 2.000 seconds (25.0 rolls per second)."; a zero
// elapsed time reports a rate of 0 rather than dividing by zero.
std::string formatRollSummary(long long rolls, std::chrono::nanoseconds elapsed) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const double rate = seconds > 0 ? static_cast<double>(rolls) / seconds : 0.0;
    char buf[160];
    std::snprintf(buf, sizeof buf, "Served %lld rolls in %.3f seconds (%.1f rolls per second).", rolls,
                  seconds, rate);
    return buf;
}

void Session::offerRoll(std::vector<Output>& out) {
    // rollsServed_ counts answered rolls, so the clock for the summary starts when the first roll
    // is offered, not when it is answered.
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
        // The padded format logs one value fewer than kStatCount.
        logLine = logValues(stats.data(), config_.format == StatFormat::Padded ? kStatCount - 1 : kStatCount);
    }
    // The middle is taken before prompts or chatter are added, so a cut or split always falls
    // inside the stat text itself, e.g. a 40-byte line splits at 20.
    const std::size_t middle = bytes.size() / 2;
    // With closeMidLine 2, the third roll, offered after two answered ones, is sent only half and
    // the connection closes.
    if (config_.closeMidLine && rollsServed_ >= *config_.closeMidLine) {
        bytes.resize(middle);
        emit(out, Output::Kind::PartialStats, std::move(bytes));
        emit(out, Output::Kind::Close, {});
        state_ = State::Closed;
        return;
    }
    // Wraps prompt text in the prompt colour and reset, or returns it unchanged when colour is
    // off.
    const auto coloured = [this](std::string_view text) {
        if (config_.colour == Colour::None) {
            return std::string(text);
        }
        return std::string(promptColour(config_.colour)).append(text).append(kReset);
    };
    // Once rerolls_ reaches keepAfter the roll is kept without asking, the log line is marked, and
    // the next answer goes to the Customize question.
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
            // The advice lines follow only the first roll offered in a session.
            if (first) {
                for (const auto advice : kTenAdvice) {
                    bytes.append(advice).append(config_.lineEnd);
                }
            }
            // With y/n answers the ten-stat question already asked serves as the prompt; only word
            // answers add the longer question.
            if (wordAnswers()) {
                bytes.append(coloured(keepQuestion()));
            }
        } else {
            // The padded format keeps its question on the stat line after three spaces; other
            // formats put it on the next line.
            bytes.append(config_.format == StatFormat::Padded ? "   " : config_.lineEnd);
            bytes.append(coloured(keepQuestion()));
        }
        state_ = State::Keep;
    }
    if (config_.telnet && config_.goAhead) {
        bytes.append(kGoAhead);
    }
    // Chatter is put in front of the stat text, so the split point moves by its length to stay in
    // the stat line's middle.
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

// Word answers take precedence over the format's own prompt, whatever the format.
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

// Uses the smaller of keepAfter and hangUpAfter; e.g. keepAfter 3 after one reroll reports 3 - 1 -
// 1 = 1 re-roll remaining.
void Session::tellRerollsLeft(std::vector<Output>& out) const {
    std::optional<long long> limit = config_.keepAfter;
    if (config_.hangUpAfter && (!limit || *config_.hangUpAfter < *limit)) {
        limit = config_.hangUpAfter;
    }
    // The roll that comes next is roll rerolls_ + 1; an answer that rerolls the one at the limit is the
    // last the server takes.
    if (!config_.countLeft || !limit || *limit < rerolls_ + 1) {
        return;
    }
    sendText("You have " + std::to_string(*limit - rerolls_ - 1) + " re-rolls remaining.", out);
}

void Session::askKeep(std::vector<Output>& out) const {
    sendPrompt(keepQuestion(), out);
}

// Closes once rollsServed_ reaches rollLimit: the summary goes to the client, is also reported on
// stdout, and the connection is closed, in that order.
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

}  // namespace quenlith::demo
