// The roll session's test fixture: a fake owner that records what the session asks of it, in order, and
// a fake clock for the statistics' time. Lines come as the link delivers them: one line at a time,
// whole when it ends in CR or LF.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "roll/RollSession.h"

namespace sessiontest {

using namespace roll;

inline constexpr const char* kSix = "Str: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth";
inline const std::string kLow = "Str: 3 Int: 3 Wis: 3 Dex: 3 Con: 3 Cha: 3\r\n";
inline const std::string kHigh = "Str: 18 Int: 18 Wis: 18 Dex: 18 Con: 18 Cha: 18\r\n";

// Records every request as one text, and keeps the sends and the server's lines apart as well.
class FakeOwner : public SessionOwner {
public:
    std::vector<std::string> calls;
    std::string sent;
    std::string serverLog;
    // The log as it reads: each roll block replaced by the next, frozen ones kept (the blocks are not
    // among the calls).
    std::string shown;
    std::optional<size_t> blockStart;
    std::vector<std::string> remarks;
    std::vector<std::string> notices;  // title: body
    bool sendGivesUp = false;
    bool away = false;
    bool connected = true;
    bool heldLineTimer = false;
    bool reminderTimer = false;
    bool silenceTimer = false;
    std::function<void()> onPull;

    void PullForm() override {
        calls.push_back("pull");
        if (onPull)
            onPull();
    }
    void PushForm() override { calls.push_back("push"); }
    bool Send(std::string_view bytes) override {
        calls.push_back("send " + std::string(bytes));
        if (sendGivesUp)
            return false;
        sent += bytes;
        return true;
    }
    void SendTextFile() override { calls.push_back("file"); }
    void ShowInLog(std::string_view text, LogOrigin origin) override {
        const char* from = origin == LogOrigin::kServer   ? "server"
                           : origin == LogOrigin::kRemark ? "remark"
                                                          : "program";
        calls.push_back(std::string("log ") + from + " " + std::string(text));
        shown += text;
        if (origin != LogOrigin::kServer)
            blockStart.reset();
        if (origin == LogOrigin::kServer)
            serverLog += text;
        else if (origin == LogOrigin::kRemark)
            remarks.emplace_back(text);
    }
    void SetQuietRepeats(bool quiet) override { calls.push_back(quiet ? "quiet" : "loud"); }
    void EnableAnswerButtons(bool enable) override { calls.push_back(enable ? "buttons on" : "buttons off"); }
    void NoteStatus(std::string_view note) override { calls.push_back("note " + std::string(note)); }
    void Announce(std::string_view text) override { calls.push_back("announce " + std::string(text)); }
    void Gong() override { calls.push_back("gong"); }
    bool PlayerAway() override { return away; }
    void NotifyPlayer(std::string_view title, std::string_view body) override {
        notices.push_back(std::string(title) + ": " + std::string(body));
    }
    bool Connected() override { return connected; }
    void ReplaceRollBlock() override {
        if (blockStart)
            shown.resize(*blockStart);
        blockStart = shown.size();
    }
    void FreezeRollBlock() override { blockStart.reset(); }
    bool& Timer(SessionTimer timer) {
        return timer == SessionTimer::kHeldLine   ? heldLineTimer
               : timer == SessionTimer::kReminder ? reminderTimer
                                                  : silenceTimer;
    }
    void StartTimer(SessionTimer timer, unsigned ms) override {
        Timer(timer) = true;
        // The silence timer runs after every answer; the calls keep to the other two.
        if (timer != SessionTimer::kSilence)
            calls.push_back((timer == SessionTimer::kHeldLine ? "start held " : "start reminder ") +
                            std::to_string(ms));
    }
    void StopTimer(SessionTimer timer) override { Timer(timer) = false; }
};

// A session over a form with the six-stat parse string, connected.
class SessionTest : public ::testing::Test {
protected:
    SessionTest() { form.m_strParse = kSix; }

    // Delivers `text` as the link would: line by line, each ending after LF or after a CR that no LF
    // follows; a last piece without a line end comes as it is.
    void Deliver(const std::string& text) {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
                end += 2;
            else
                ++end;
            session.ReceiveLine(text.substr(start, end - start), false);
            start = end;
        }
    }

    RollForm form;
    FakeOwner owner;
    double now = 100;
    int clockReads = 0;
    RollSession session{form, owner, [this] {
                            ++clockReads;
                            return now;
                        }};
};

inline std::string Calls(const std::vector<std::string>& calls) {
    std::string all;
    for (const std::string& call : calls)
        all += "[" + call + "]";
    return all;
}

}  // namespace sessiontest
