// The real window under a server that floods: ordinary lines as fast as the program takes them, a stat
// line after every thousand. Prints how long a click waits to be handled, how late the window's timer
// ticks come, and resident memory over the run.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "net/Seams.h"
#include "sys/Seams.h"
#include "tests/support/DemoServer.h"
#include "tests/support/Memory.h"
#include "tests/support/Window.h"
#include "ui/Modal.h"
#include "ui/QuenlithDlg.h"
#include "ui/widgets/Seams.h"

namespace {

// The resident memory in kB, from the field StatusKb is given; called on each timer tick to keep
// the peak, and at the start and end.
long ResidentKb() {
    return testsupport::StatusKb("VmRSS:");
}

}  // namespace

int main(int argc, char** argv) {
    // Only "--seconds N" is read, and the loop bound means a trailing "--seconds" with no value is
    // ignored; a value atoi cannot read gives 0, so the first tick ends the run.
    int seconds = 60;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--seconds")
            seconds = std::atoi(argv[++i]);
    // Set before the QApplication is made, so no real display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::AnswerEveryEffect();

    DemoServer server({"--once", "--flood", "1000", "--seed", "5"});
    const testsupport::TempFolder folder("quenlith-flood-");
    CQuenlithDlg dlg;
    testsupport::OpenWindow(dlg, folder,
                            "127.0.0.1\n" + std::to_string(server.Port()) +
                                "\nStr: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth\n",
                            false);
    // Set and pushed to the window before connecting, so every roll of the flood is judged with
    // Auto accept on.
    dlg.m_bAutoAccept = 1;
    dlg.UpdateData(false);
    dlg.OnConnectButton();
    // Taken after connecting, so the printed growth is measured from here.
    const long startKb = ResidentKb();
    long peakKb = startKb;

    QElapsedTimer clock;
    clock.start();
    // A click stands in as an event posted to the window; it waits for the pass that is running.
    std::vector<long long> clickWaitsUs;
    long long worstTickLateMs = 0;
    qint64 lastTick = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        // The first tick has no earlier tick to compare with; after it, ticks at 50 and 130 ms
        // count as 130 - 50 - 50 = 30 ms late.
        if (lastTick)
            worstTickLateMs = std::max<long long>(worstTickLateMs, now - lastTick - 50);
        lastTick = now;
        peakKb = std::max(peakKb, ResidentKb());
        // The queued call runs only after the events ahead of it, so its elapsed time divided by
        // 1000 is the click's wait in µs.
        const qint64 posted = clock.nsecsElapsed();
        QMetaObject::invokeMethod(
            &app, [&, posted] { clickWaitsUs.push_back((clock.nsecsElapsed() - posted) / 1000); },
            Qt::QueuedConnection);
        // 1000LL keeps the product in long long; tick.stop() makes sure the disconnect is queued
        // once.
        if (now >= seconds * 1000LL) {
            const qint64 clicked = clock.nsecsElapsed();
            QMetaObject::invokeMethod(
                &app,
                [&, clicked] {
                    dlg.OnDisconnectButton();
                    std::printf("Disconnect handled after     %.1f ms\n",
                                (clock.nsecsElapsed() - clicked) / 1e6);
                    QApplication::quit();
                },
                Qt::QueuedConnection);
            tick.stop();
        }
    });
    tick.start(50);
    QApplication::exec();

    // Sorted so that at(p) can index straight to a percentile.
    std::sort(clickWaitsUs.begin(), clickWaitsUs.end());
    // The index p*(n-1) is truncated: with 1200 waits, p99 is index 1187; with no waits, -1.
    const auto at = [&](double p) {
        return clickWaitsUs.empty()
                   ? -1LL
                   : clickWaitsUs[static_cast<size_t>(p * static_cast<double>(clickWaitsUs.size() - 1))];
    };
    std::printf("flood for                    %d s, %u stat lines judged\n", seconds, dlg.m_nTotalRolls);
    std::printf("click wait p50 / p99 / max   %.1f / %.1f / %.1f ms\n", at(0.5) / 1e3, at(0.99) / 1e3,
                at(1.0) / 1e3);
    std::printf("timer tick late, worst       %lld ms\n", worstTickLateMs);
    std::printf("resident at start            %.1f MiB\n", startKb / 1024.0);
    std::printf("resident peak                %.1f MiB (growth %.1f MiB)\n", peakKb / 1024.0,
                (peakKb - startKb) / 1024.0);
    std::printf("resident at the end          %.1f MiB\n", ResidentKb() / 1024.0);
    return 0;
}
