// Roll rate of the real window against the demo game server, beside a minimal buffered client in the
// same run, for plain stat lines and for the server's telnet and colour modes; with the program's
// answer latency, its CPU time, its memory over a long session and its CPU while idle. Runs on the
// display Qt is given (QT_QPA_PLATFORM, offscreen when unset); bench/roll_rate.sh runs it offscreen and
// under Xvfb. Each mode runs in rounds (--rounds N), the minimal client and then the window, and the
// figures are the rounds' medians. Prints its figures.
#include <sys/resource.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/MinimalClient.h"
#include "link/RollerSock.h"
#include "net/Seams.h"
#include "sys/Seams.h"
#include "tests/support/DemoServer.h"
#include "tests/support/Memory.h"
#include "tests/support/Window.h"
#include "ui/Display.h"
#include "ui/QuenlithDlg.h"

using testsupport::StatusKb;

namespace {

struct Cpu {
    double user = 0;
    double system = 0;
    double Total() const { return user + system; }
};

Cpu CpuNow() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return {static_cast<double>(u.ru_utime.tv_sec) + static_cast<double>(u.ru_utime.tv_usec) / 1e6,
            static_cast<double>(u.ru_stime.tv_sec) + static_cast<double>(u.ru_stime.tv_usec) / 1e6};
}

Cpu operator-(const Cpu& a, const Cpu& b) {
    return {a.user - b.user, a.system - b.system};
}

Cpu operator+(const Cpu& a, const Cpu& b) {
    return {a.user + b.user, a.system + b.system};
}

// "Served N rolls in S seconds (R rolls per second)." -> R
double RateOf(const std::string& summary) {
    const size_t open = summary.find('(');
    return open == std::string::npos ? 0 : std::atof(summary.c_str() + open + 1);
}

// Answer latency: from the kernel's arrival time of the data that completed a stat line to the answer
// leaving. Each answer is timed against the most recent arrival before it.
std::vector<long long> g_latencies;
long long g_lastArrival = 0;
void Trace(bool isSend, long long usec) {
    if (!isSend) {
        g_lastArrival = usec;
    } else if (g_lastArrival > 0) {
        g_latencies.push_back(usec - g_lastArrival);
        g_lastArrival = 0;
    }
}

template <class T>
T Percentile(std::vector<T> v, double p) {
    if (v.empty())
        return T(-1);
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

struct Mode {
    const char* name;
    std::vector<std::string> serverOptions;
};

const Mode kModes[] = {
    {"plain", {}},
    {"telnet", {"--telnet"}},
    {"telnet, no GA", {"--telnet", "--no-ga"}},
    {"telnet + colour", {"--telnet", "--colour", "256"}},
};

std::vector<std::string> ServerOptions(const Mode& mode, long long rolls) {
    std::vector<std::string> options = {"--once", "--seed", "11"};
    if (rolls > 0) {
        options.push_back("--rolls");
        options.push_back(std::to_string(rolls));
    }
    options.insert(options.end(), mode.serverOptions.begin(), mode.serverOptions.end());
    return options;
}

struct ProgramRun {
    double rate = 0;
    Cpu cpu;
    unsigned rolls = 0;
    long rssAfterThousandKb = 0;
    long rssEndKb = 0;
    long peakKb = 0;
    double idleCpuMsPerSecond = -1;
};

// Opens the window on the server, names the character (and gives the password a telnet server asks
// for), then runs the event loop until the server hangs up. With idleMs, it stops at the name prompt
// instead and measures the CPU of the connection while nothing arrives.
ProgramRun RunProgram(const testsupport::TempFolder& folder, const std::vector<std::string>& options,
                      int idleMs = 0) {
    DemoServer server(options);
    ProgramRun run;
    CQuenlithDlg dlg;
    if (!testsupport::OpenWindow(dlg, folder,
                                 "127.0.0.1\n" + std::to_string(server.Port()) +
                                     "\nStr: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth\n")) {
        std::fprintf(stderr, "the window could not be made\n");
        return run;
    }
    dlg.OnConnectButton();
    const bool asksPassword = std::find(options.begin(), options.end(), "--telnet") != options.end();
    enum class Step { kName, kPassword, kRolling } step = Step::kName;
    Cpu start;
    unsigned rollsAtStart = 0;
    auto logHas = [&](const char* text) {
        const std::string log = dlg.m_editOutput->Text();
        return log.find(text) != std::string::npos;
    };
    auto send = [&](const char* text) {
        dlg.m_strSendText = text;
        dlg.UpdateData(false);
        dlg.OnSendButton();
    };
    auto begin = [&] {
        step = Step::kRolling;
        start = CpuNow();
        rollsAtStart = dlg.m_nTotalRolls;
        g_latencies.clear();
    };
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (step == Step::kName && logHas("known? ")) {
            if (idleMs > 0) {
                begin();
                check.stop();  // its own wake-ups are not the program's
                QTimer::singleShot(idleMs, [&] {
                    run.idleCpuMsPerSecond = (CpuNow() - start).Total() * 1000.0 * 1000.0 / idleMs;
                    QApplication::quit();
                });
                return;
            }
            send("Bench");
            if (asksPassword)
                step = Step::kPassword;
            else
                begin();
        } else if (step == Step::kPassword && logHas("password: ")) {
            send("Secret1");
            begin();
        }
        if (run.rssAfterThousandKb == 0 && dlg.m_nTotalRolls >= 1000)
            run.rssAfterThousandKb = StatusKb("VmRSS:");
        // A rare qualifier: roll on. Discard is offered only while a roll waits; the status keeps its
        // text until the next roll, and a second "n" would answer a roll the program has not seen.
        if (dlg.m_btnDiscard->isEnabled())
            dlg.OnDiscardRoll();
        if (!dlg.m_bConnected || !dlg.m_pSocket->IsOpen())
            QApplication::quit();
    });
    check.start(5);
    QApplication::exec();
    if (idleMs == 0) {
        run.cpu = CpuNow() - start;
        run.rate = RateOf(server.ReadOutputLine(5000));
    }
    run.rolls = dlg.m_nTotalRolls - rollsAtStart;
    run.rssEndKb = StatusKb("VmRSS:");
    run.peakKb = StatusKb("VmHWM:");
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    long long rolls = 100000;
    long long memoryRolls = 1000000;
    int idleMs = 3000;
    int rounds = 5;
    std::string only;  // one mode by its name, or all
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--rolls")
            rolls = std::atoll(argv[++i]);
        else if (name == "--memory-rolls")
            memoryRolls = std::atoll(argv[++i]);
        else if (name == "--idle-ms")
            idleMs = std::atoi(argv[++i]);
        else if (name == "--mode")
            only = argv[++i];
        else if (name == "--rounds")
            rounds = std::max(1, std::atoi(argv[++i]));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::SendWindowImagesOverTheConnection();  // as the program does
    QApplication app(argc, argv);
    sys::seams::RecordSounds(true);
    sys::seams::RecordNotifications(true);
    sys::seams::RecordAlerts(true);
    const testsupport::TempFolder folder("quenlith-bench");
    if (!folder.Made()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const testsupport::InFolder in(folder);

    std::printf(
        "display %s, %lld rolls per run, %d rounds per mode, each the minimal client then Quenlith;\n"
        "medians of the rounds, and the spread of the round's ratios\n\n",
        qPrintable(QGuiApplication::platformName()), rolls, rounds);
    std::printf("%-16s %14s %14s %6s %11s %22s %8s %8s %22s\n", "stat lines", "minimal client", "Quenlith",
                "ratio", "spread", "CPU per 10,000 rolls", "p50", "p99", "client's CPU");
    for (const Mode& mode : kModes) {
        if (!only.empty() && only != mode.name)
            continue;
        // The machine's own pace drifts from second to second: rounds of the two, one after the other,
        // see the same drift, and the median of their ratios is the figure.
        std::vector<double> floorRates, programRates, ratios;
        std::vector<long long> latencies;
        Cpu programCpu, floorCpu;
        long long programRolls = 0, floorAnswers = 0;
        for (int round = 0; round < rounds; ++round) {
            DemoServer floorServer(ServerOptions(mode, rolls));
            const Cpu floorStart = CpuNow();
            const long long answers = RunMinimalClient(floorServer.Port());
            const Cpu floorRun = CpuNow() - floorStart;
            const double floorRate = RateOf(floorServer.ReadOutputLine(5000));

            net::seams::SetSocketTrace(&Trace);
            const ProgramRun program = RunProgram(folder, ServerOptions(mode, rolls));
            net::seams::SetSocketTrace(nullptr);
            if (program.rolls + 1 < rolls)
                std::printf("  %s, round %d: only %u of %lld rolls were evaluated\n", mode.name, round + 1,
                            program.rolls, rolls);
            floorRates.push_back(floorRate);
            programRates.push_back(program.rate);
            ratios.push_back(floorRate > 0 ? 100.0 * program.rate / floorRate : 0.0);
            latencies.insert(latencies.end(), g_latencies.begin(), g_latencies.end());
            programCpu = programCpu + program.cpu;
            floorCpu = floorCpu + floorRun;
            programRolls += program.rolls;
            floorAnswers += std::max(answers, 0LL);
        }
        const double per10k = programRolls ? 10000.0 / static_cast<double>(programRolls) : 0.0;
        char cpu[64];
        std::snprintf(cpu, sizeof cpu, "%.3f s (sys %.3f)", programCpu.Total() * per10k,
                      programCpu.system * per10k);
        const double floorPer10k = floorAnswers > 0 ? 10000.0 / static_cast<double>(floorAnswers) : 0.0;
        char floorCpuText[64];
        std::snprintf(floorCpuText, sizeof floorCpuText, "%.3f s (sys %.3f)", floorCpu.Total() * floorPer10k,
                      floorCpu.system * floorPer10k);
        char spread[32];
        std::snprintf(spread, sizeof spread, "%.0f-%.0f%%", *std::min_element(ratios.begin(), ratios.end()),
                      *std::max_element(ratios.begin(), ratios.end()));
        std::printf("%-16s %8.0f /s %8.0f /s %5.0f%% %11s %22s %5lld us %5lld us %22s\n", mode.name,
                    Percentile(floorRates, 0.5), Percentile(programRates, 0.5), Percentile(ratios, 0.5),
                    spread, cpu, Percentile(latencies, 0.50), Percentile(latencies, 0.99), floorCpuText);
        std::fflush(stdout);
    }

    if (memoryRolls > 0) {
        std::vector<std::string> options = ServerOptions(kModes[3], memoryRolls);
        options.push_back("--chatter");
        const ProgramRun longRun = RunProgram(folder, options);
        std::printf("\nlong session: %u rolls with telnet and colour, each with a line of text for the log\n",
                    longRun.rolls);
        std::printf("resident after 1,000 rolls    %.1f MiB\n", longRun.rssAfterThousandKb / 1024.0);
        std::printf("resident at the end           %.1f MiB (peak %.1f MiB)\n", longRun.rssEndKb / 1024.0,
                    longRun.peakKb / 1024.0);
        std::printf("growth                        %.1f MiB\n",
                    (longRun.rssEndKb - longRun.rssAfterThousandKb) / 1024.0);
    }
    if (idleMs > 0) {
        const ProgramRun idle = RunProgram(folder, ServerOptions(kModes[3], 0), idleMs);
        std::printf("idle, connected, nothing arriving: %.2f ms of CPU per second\n",
                    idle.idleCpuMsPerSecond);
    }
    return 0;
}
