/*
 * Plays one long game of the real window against a freshly started demo server and judges it from
 * the server's side. PlayCheckedGame starts the server with a roll log and a transcript, sets the
 * window's wanted stats from the shape, and runs the event loop under a 2 ms check timer. That
 * timer answers the login prompts, lets the player act, discards each roll the window stops on,
 * and ends the loop on a stall or a lost connection. Afterwards ReadRollLog reads the roll log,
 * and WithoutTelnet strips the transcript when telnet is on. Both are then held against the
 * recorded stops, the window's roll count and its per-stat counts, and each mismatch becomes a
 * fault.
 */
#include "tests/support/CheckedGame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "Dice.h"
#include "roll/ParseBuilder.h"
#include "tests/support/DemoServer.h"

namespace testsupport {
namespace {

using Values = std::array<unsigned, kStatCount>;

constexpr qint64 kStallMs = 15000;  // no roll for this long: the game is stuck

// A roll qualifies when every stat the entry reads is at least the minimum; unread stats
// (valueIndex -1) are skipped. With minimum 12, {13,9,12,15,11,10} fails on the 9.
bool Qualifies(const Values& v, const GameShape& shape) {
    for (size_t i = 0; i < v.size(); ++i)
        if (shape.valueIndex[i] >= 0 && v[i] < shape.minimum)
            return false;
    return true;
}

// A missing file reads as empty text, which ReadRollLog then takes as no rolls.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The roll log: "13,9,12,15,11,10" a line (the ten-stat format's potentials after a ';'), read into the
// stats the shape's entry reads.
std::vector<Values> ReadRollLog(const std::string& path, const GameShape& shape, std::string& error) {
    std::vector<Values> rolls;
    std::istringstream in(ReadAll(path));
    std::string line;
    // Each line is read as comma-separated decimal numbers, and parsing stops at the first
    // character that is neither a number nor a comma, so a ';' and the potentials after it are
    // dropped.
    while (std::getline(in, line)) {
        std::vector<unsigned> shown;
        const char* p = line.c_str();
        for (;;) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(p, &end, 10);
            if (end == p)
                break;
            shown.push_back(static_cast<unsigned>(value));
            if (*end != ',')
                break;
            p = end + 1;
        }
        Values v{};
        // A line with no leading number, a blank one included, is not whole and ends the read with
        // an error.
        bool whole = !shown.empty();
        for (size_t i = 0; i < v.size() && whole; ++i) {
            const int slot = shape.valueIndex[i];
            // A slot past the end of the line makes the line not whole; stats the entry does not
            // read keep 0 in v, which the shown lambda below relies on.
            whole = slot < static_cast<int>(shown.size());
            if (whole && slot >= 0)
                v[i] = shown[static_cast<size_t>(slot)];
        }
        if (!whole) {
            // Lines count from 1, and the rolls read before the bad line stay in the result.
            error = "roll log line " + std::to_string(rolls.size() + 1) + " is \"" + line + "\"";
            break;
        }
        rolls.push_back(v);
    }
    return rolls;
}

// The client's text as the server takes it: telnet commands out, IAC IAC as 0xFF.
std::string WithoutTelnet(const std::string& bytes) {
    // Follows the telnet stream: IAC (255) starts a command, IAC IAC is one data byte 255,
    // WILL/WONT/DO/DONT (251 to 254) take one option byte, and SB (250) opens a subnegotiation
    // that is dropped up to IAC SE (240).
    enum { Data, Iac, Option, Sub, SubIac } state = Data;
    std::string text;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        switch (state) {
            case Data:
                if (b == 0xFF)
                    state = Iac;
                else
                    text += c;
                break;
            case Iac:
                if (b == 0xFF)
                    text += c;
                // Any other byte after IAC is a two-byte command, and the state goes back to data.
                state = b == 0xFF ? Data : b >= 251 ? Option : b == 250 ? Sub : Data;
                break;
            case Option:
                state = Data;
                break;
            case Sub:
                state = b == 0xFF ? SubIac : Sub;
                break;
            case SubIac:
                // Inside a subnegotiation, IAC followed by anything but SE, a doubled IAC
                // included, stays in it.
                state = b == 240 ? Data : Sub;
                break;
        }
    }
    return text;
}

// "Served N rolls in S seconds (R rolls per second)." -> R
double RateOf(const std::string& summary) {
    // Reads the number after the first '('; with no '(' the rate is 0, as it is when atof finds no
    // number there.
    const size_t open = summary.find('(');
    return open == std::string::npos ? 0 : std::atof(summary.c_str() + open + 1);
}

// One roll the window stopped on at "Keep roll?", with its six current values as the window held
// them.
struct Stop {
    unsigned roll;  // the window's count of rolls when it stopped: the roll's number
    Values values;
};

}  // namespace

// Every failure is added to outcome.faults; only a server that does not start or a window that
// cannot be made ends the game early.
GameOutcome PlayCheckedGame(const GameShape& shape, const std::string& name, const TempFolder& folder,
                            long long rolls, unsigned seed, const Player& player) {
    GameOutcome outcome;
    const auto fault = [&](const std::string& what) { outcome.faults.push_back(what); };
    const std::string rollLog = folder.Path("rolls-" + name + ".txt");
    // A roll log already in the folder under this name would otherwise be read as this game's.
    std::remove(rollLog.c_str());
    std::vector<std::string> options = {
        "--once", "--rolls", std::to_string(rolls), "--seed", std::to_string(seed), "--roll-log", rollLog};
    options.insert(options.end(), shape.serverOptions.begin(), shape.serverOptions.end());
    // Telnet changes the login: a password prompt follows the name, and the transcript holds
    // telnet commands that must be stripped.
    const bool telnet = std::find(options.begin(), options.end(), "--telnet") != options.end();
    DemoServer server(options);
    if (server.Port() == 0) {
        fault("the demo server did not start");
        return outcome;
    }

    CQuenlithDlg dlg;
    // A shape's own port, such as a proxy's in front of the server, takes the place of the
    // server's.
    const int port = shape.port ? shape.port : server.Port();
    // The text gives the Server box, the port and the parse-string entry, one a line.
    if (!OpenWindow(dlg, folder, shape.serverBox + "\n" + std::to_string(port) + "\n" + shape.entry + "\n",
                    /*show=*/false)) {
        fault("the window could not be made");
        return outcome;
    }
    // Every stat is wanted at the minimum, but only the stats the entry reads are used, so the
    // window stops exactly where Qualifies says.
    for (int i = 0; i < kStatCount; ++i)
        dlg.m_nWanted[i] = shape.minimum;
    int* const use[kStatCount] = {&dlg.m_bUseStr, &dlg.m_bUseInt, &dlg.m_bUseWis,
                                  &dlg.m_bUseDex, &dlg.m_bUseCon, &dlg.m_bUseOther};
    for (int i = 0; i < kStatCount; ++i)
        *use[i] = shape.valueIndex[static_cast<size_t>(i)] >= 0 ? 1 : 0;
    // Neither the total nor auto-accept may decide a roll: each qualifier must wait at "Keep
    // roll?" so the timer can record it.
    dlg.m_bUseTotal = 0;
    dlg.m_bAutoAccept = 0;
    dlg.UpdateData(false);
    dlg.OnConnectButton();

    // The name, and with telnet the password, as the user types them once their prompts are in the log.
    const auto answerPrompt = [&](const char* prompt, const char* text) {
        const std::string log = dlg.m_editOutput->Text();
        if (log.find(prompt) == std::string::npos)
            return false;
        dlg.m_strSendText = text;
        dlg.UpdateData(false);
        dlg.OnSendButton();
        return true;
    };
    // Without telnet the password step is skipped, and with an empty player the player step is
    // skipped.
    bool named = false;
    bool passworded = !telnet;
    bool played = !player;
    bool playing = false;
    std::vector<Stop> stops;
    // Measures the time since the window's roll count last changed, for the stall check.
    QElapsedTimer sinceRoll;
    sinceRoll.start();
    unsigned lastCount = 0;
    QTimer check;
    // Each tick does at most one login or player step, then handles a pending stop and the stall,
    // and ends the event loop once the connection is gone; a connection still being secured does
    // not count as gone.
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (!named)
            named = answerPrompt("known? ", "Checker");
        else if (!passworded)
            passworded = answerPrompt("password: ", "secret");
        else if (!played) {
            // The player may open a window of its own that runs the events meanwhile.
            if (playing)
                return;
            // playing stops a tick that runs inside the player's own event loop from calling the
            // player again.
            playing = true;
            played = player(dlg);
            playing = false;
        }
        // A qualifier waits for the user; the Discard button is what the user has for it.
        if (dlg.m_btnDiscard->isEnabled()) {
            if (dlg.m_strStatus != "Keep roll?")
                fault("Discard is offered while the status says \"" + std::string(dlg.m_strStatus) + "\"");
            // Recorded before the discard, while m_nTotalRolls still names this roll and
            // m_nCurrent holds its values.
            Stop stop{dlg.m_nTotalRolls, {}};
            std::copy(std::begin(dlg.m_nCurrent), std::end(dlg.m_nCurrent), stop.values.begin());
            stops.push_back(stop);
            dlg.OnDiscardRoll();
        }
        if (dlg.m_nTotalRolls != lastCount) {
            lastCount = dlg.m_nTotalRolls;
            sinceRoll.restart();
        } else if (sinceRoll.elapsed() > kStallMs) {
            fault("no roll for " + std::to_string(kStallMs / 1000) + " s after roll " +
                  std::to_string(lastCount) + ", status \"" + std::string(dlg.m_strStatus) + "\"");
            dlg.OnDisconnectButton();
        }
        if ((!dlg.m_bConnected && !dlg.m_pSocket->Securing()) || !dlg.m_pSocket->IsOpen())
            QApplication::quit();
    });
    check.start(2);
    QApplication::exec();
    check.stop();

    // The server prints its summary line after the game; the rate stays 0 when no line comes
    // within five seconds.
    outcome.rate = RateOf(server.ReadOutputLine(5000));
    if (server.ExitCode() != 0)
        fault("the demo server did not end cleanly");

    // What the server sent.
    std::string logError;
    const std::vector<Values> sent = ReadRollLog(rollLog, shape, logError);
    if (!logError.empty())
        fault(logError);
    outcome.rolls = sent.size();
    // Every roll the server was asked to play must be in the log.
    if (static_cast<long long>(sent.size()) != rolls)
        fault("the server sent " + std::to_string(sent.size()) + " stat lines, not " + std::to_string(rolls));

    // What it received: the name, the password with telnet, then one answer a line.
    const std::string received = telnet ? WithoutTelnet(server.Transcript()) : server.Transcript();
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits at LF and drops a CR before it; text after the last LF is a partial line and is not
    // kept.
    for (size_t end; (end = received.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = received.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    if (start != received.size())
        fault("the transcript ends in the middle of a line");
    std::vector<std::string> logIn = {"Checker"};
    if (telnet)
        logIn.push_back("secret");
    // A missing or different login line is reported by its number.
    for (size_t i = 0; i < logIn.size(); ++i)
        if (i >= lines.size() || lines[i] != logIn[i])
            fault("line " + std::to_string(i + 1) + " of the transcript is not \"" + logIn[i] + "\"");
    size_t others = 0;
    // Every line after the login must be the reroll answer; only the first three others are
    // reported, to keep the faults short.
    for (size_t i = logIn.size(); i < lines.size(); ++i) {
        if (lines[i] == shape.reroll)
            ++outcome.answers;
        else if (others++ < 3)
            fault("answer " + std::to_string(i + 1 - logIn.size()) + " is \"" + lines[i] + "\"");
    }
    // One reroll answer is required for each stat line, the discarded qualifiers included.
    if (outcome.answers != sent.size())
        fault(std::to_string(outcome.answers) + " answers for " + std::to_string(sent.size()) +
              " stat lines");
    if (dlg.m_nTotalRolls != sent.size())
        fault("the window counted " + std::to_string(dlg.m_nTotalRolls) + " rolls");

    // The rolls stopped on are the qualifiers, with their values.
    std::vector<unsigned> expected;
    // Roll numbers count from 1, which is the window's m_nTotalRolls at a stop.
    for (size_t i = 0; i < sent.size(); ++i)
        if (Qualifies(sent[i], shape))
            expected.push_back(static_cast<unsigned>(i + 1));
    outcome.expected = expected.size();
    outcome.stopped = stops.size();
    // A stat the entry does not read keeps whatever the window last had there.
    const auto shown = [&](Values v) {
        // Zeroing the unread stats matches the log's values, where those stats are 0.
        for (size_t i = 0; i < v.size(); ++i)
            if (shape.valueIndex[i] < 0)
                v[i] = 0;
        return v;
    };
    // Merges two ascending lists of roll numbers. With expected {5, 9} and stops {5, 7}, 5 matches
    // and its values are compared, 7 comes next and is reported as a wrong stop, and then 9 is
    // reported as missed.
    for (size_t i = 0, j = 0; i < expected.size() || j < stops.size();) {
        if (j == stops.size() || (i < expected.size() && expected[i] < stops[j].roll)) {
            fault("roll " + std::to_string(expected[i]) + " qualifies and was not stopped on");
            ++i;
        } else if (i == expected.size() || stops[j].roll < expected[i]) {
            fault("roll " + std::to_string(stops[j].roll) + " was stopped on and does not qualify");
            ++j;
        } else {
            if (shown(stops[j].values) != sent[expected[i] - 1])
                fault("roll " + std::to_string(expected[i]) + " was stopped on with other values than sent");
            ++i;
            ++j;
        }
    }

    // Every roll counted with the values sent: the window's counts of each value against the log's.
    for (int stat = 1; stat <= kStatCount; ++stat) {
        // Stats the entry does not read are skipped; m_rollStats numbers the stats from 1.
        if (shape.valueIndex[static_cast<size_t>(stat - 1)] < 0)
            continue;
        std::map<unsigned, std::uint64_t> counts;
        for (const Values& v : sent)
            ++counts[v[static_cast<size_t>(stat - 1)]];
        // The count of each value over the whole log, built as a Histogram from the map's pairs,
        // must equal the window's.
        if (roll::Histogram(counts.begin(), counts.end()) != dlg.m_rollStats.Counts(stat))
            fault("the window's counts of stat " + std::to_string(stat) + " differ from the values sent");
    }
    return outcome;
}

std::string TenStatTemplate(bool colour, unsigned seed) {
    using namespace quenlith::demo;
    Roller roller(seed, DiceKind::ThreeD6);
    std::string shown = formatTenStats(roller.nextTen(), colour ? Colour::Xterm256 : Colour::None, "\r\n");
    // The stat lines the player selects; the legend after them is no part of the roll.
    size_t kept = 0;
    // Keeps the text up to and including the LF that ends line kTenStatCount / 2.
    for (int line = 0; line < kTenStatCount / 2; ++line)
        kept = shown.find('\n', kept) + 1;
    shown.resize(kept);
    return roll::BuildParseString(shown);
}

}  // namespace testsupport
