// Roll rate of the real window against the demo game server, beside a minimal buffered client, with
// the program's answer latency, its CPU time and its memory over a long session. Prints its figures.
#include <sys/resource.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/MinimalClient.h"
#include "link/RollerSock.h"
#include "platform/Resources.h"
#include "platform/Seams.h"
#include "res/Program.h"
#include "tests/support/DemoServer.h"
#include "tests/support/Memory.h"
#include "tests/support/Window.h"
#include "ui/QuenlithDlg.h"

using testsupport::StatusKb;

namespace {

double CpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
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

struct ProgramRun {
    double rate = 0;
    double cpu = 0;
    long rssAfterThousandKb = 0;
    long rssEndKb = 0;
    long peakKb = 0;
    UINT rolls = 0;
};

ProgramRun RunProgram(const testsupport::TempFolder& folder, long long rolls, bool chatter) {
    std::vector<std::string> options = {"--once", "--rolls", std::to_string(rolls), "--seed", "11"};
    if (chatter)
        options.push_back("--chatter");
    DemoServer server(options);
    ProgramRun run;
    CQuenlithDlg dlg;
    if (!testsupport::OpenWindow(dlg, folder,
                                 "127.0.0.1\n" + std::to_string(server.Port()) +
                                     "\nStr: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth\n",
                                 /*show=*/false)) {
        std::fprintf(stderr, "the window could not be made\n");
        return run;
    }
    dlg.OnConnectButton();
    bool named = false;
    double cpuStart = 0;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (!named) {
            CString log;
            dlg.m_editOutput.GetWindowText(log);
            if (log.Find("known? ") >= 0) {
                dlg.m_strSendText = "Bench";
                dlg.UpdateData(FALSE);
                dlg.OnSendButton();
                named = true;
                cpuStart = CpuSeconds();
                g_latencies.clear();
            }
        }
        if (run.rssAfterThousandKb == 0 && dlg.m_nTotalRolls >= 1000)
            run.rssAfterThousandKb = StatusKb("VmRSS:");
        if (dlg.m_strStatus == "Keep roll?")
            dlg.OnDiscardRoll();  // a rare qualifier: roll on
        if (!dlg.m_bConnected || dlg.m_pSocket->m_hSocket == INVALID_SOCKET)
            QApplication::quit();
    });
    check.start(5);
    QApplication::exec();
    run.cpu = CpuSeconds() - cpuStart;
    run.rolls = dlg.m_nTotalRolls;
    run.rate = RateOf(server.ReadOutputLine(5000));
    run.rssEndKb = StatusKb("VmRSS:");
    run.peakKb = StatusKb("VmHWM:");
    return run;
}

long long Percentile(std::vector<long long> v, double p) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    long long rolls = 100000;
    long long memoryRolls = 1000000;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--rolls")
            rolls = std::atoll(argv[++i]);
        else if (std::string(argv[i]) == "--memory-rolls")
            memoryRolls = std::atoll(argv[++i]);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    AfxSetProgramResources(res::Program());
    QApplication app(argc, argv);
    seams::RecordSounds(true);
    const testsupport::TempFolder folder("quenlith-bench");
    if (!folder.Made()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const testsupport::InFolder in(folder);

    DemoServer floorServer({"--once", "--rolls", std::to_string(rolls), "--seed", "11"});
    RunMinimalClient(floorServer.Port());
    const double floorRate = RateOf(floorServer.ReadOutputLine(5000));

    seams::SetSocketTrace(&Trace);
    const ProgramRun program = RunProgram(folder, rolls, false);
    seams::SetSocketTrace(nullptr);
    const std::vector<long long> latencies = g_latencies;

    std::printf("rolls per run                 %lld\n", rolls);
    std::printf("minimal client                %.0f rolls/s\n", floorRate);
    std::printf("Quenlith                      %.0f rolls/s (%u rolls evaluated)\n", program.rate,
                program.rolls);
    std::printf("ratio                         %.0f%% of the minimal client\n",
                floorRate > 0 ? 100.0 * program.rate / floorRate : 0.0);
    std::printf("answer latency p50            %lld us\n", Percentile(latencies, 0.50));
    std::printf("answer latency p99            %lld us\n", Percentile(latencies, 0.99));
    std::printf("CPU per 10,000 rolls          %.3f s\n",
                program.rolls ? program.cpu * 10000.0 / program.rolls : 0.0);
    std::fflush(stdout);

    if (memoryRolls > 0) {
        const ProgramRun longRun = RunProgram(folder, memoryRolls, true);
        std::printf("long session                  %u rolls, each with a line of text for the log\n",
                    longRun.rolls);
        std::printf("resident after 1,000 rolls    %.1f MiB\n", longRun.rssAfterThousandKb / 1024.0);
        std::printf("resident at the end           %.1f MiB (peak %.1f MiB)\n", longRun.rssEndKb / 1024.0,
                    longRun.peakKb / 1024.0);
        std::printf("growth                        %.1f MiB\n",
                    (longRun.rssEndKb - longRun.rssAfterThousandKb) / 1024.0);
    }
    return 0;
}
