// The real window at a player's pace: the demo server pauses between rolls (--pause-ms, 250 by default:
// about 4 rolls a second) with telnet and 256 colours, for a fixed number of rolls. Prints the CPU of the
// whole process (every thread) per roll and per second while rolling, the answer latency's p50, p99 and
// maximum, and the CPU a second while idle (connected with nothing arriving, and not connected), with the
// wake-ups of each and what a bare wake-up costs on the machine, for scale. Runs on
// the display Qt is given (QT_QPA_PLATFORM, offscreen when unset); bench/pace.sh runs it offscreen and
// under Xvfb. `--who-paints` also tells what is painted, and why the window wakes.
#include <poll.h>
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "net/Seams.h"
#include "sys/Seams.h"
#include "tests/support/DemoServer.h"
#include "tests/support/Window.h"
#include "ui/Display.h"
#include "ui/QuenlithDlg.h"
#include "ui/widgets/LogView.h"
#include "ui/widgets/ValueLabel.h"

namespace {

// The CPU of every thread of the process, as the scheduler counts it to the nanosecond; getrusage's
// figure is split from clock ticks and drifts by up to a tick's worth between two reads.
double CpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Answer latency: from the kernel's arrival time of the data that completed a stat line to the answer
// leaving.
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

long long Percentile(std::vector<long long> v, double p) {
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// A stretch of idleness: the CPU a second it took, in ms, and the times the process woke (its threads'
// voluntary switches; the stretch's own end is one).
struct Idle {
    double cpu = -1;
    long wakes = -1;
};

long Wakes() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
}

// Runs the event loop for `ms`.
Idle IdleFor(int ms) {
    const double start = CpuSeconds();
    const long wakesAtStart = Wakes();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return {(CpuSeconds() - start) * 1000.0 * 1000.0 / ms, Wakes() - wakesAtStart};
}

// What a wake-up costs on this machine, apart from the program: a bare sleep of `ms` woken every
// `tickMs` (every 250 ms as the poll timer does, or once at the end), as CPU a second in ms.
double BareWakes(int ms, int tickMs) {
    const double start = CpuSeconds();
    for (int slept = 0; slept < ms; slept += tickMs)
        ::poll(nullptr, 0, std::min(tickMs, ms - slept));
    return (CpuSeconds() - start) * 1000.0 * 1000.0 / ms;
}

// Counts the paints of the widgets it watches.
struct PaintCounter : QObject {
    long long paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// With --who-paints: counts, per widget class and phase (idle connected, rolling), the paints, the
// requests for one, timer events and queued calls, and lists the first painted rectangles of each class
// in the window's coordinates, to find what a tick or a roll repaints.
// The class a widget is counted under: the value labels have no meta-object of their own.
std::string ClassOf(const QObject* o) {
    return dynamic_cast<const ValueLabel*>(o) ? "ValueLabel" : o->metaObject()->className();
}

struct WhoPaints : QObject {
    std::map<std::string, long long> counts;
    std::map<std::string, std::string> rects;
    const char* phase = nullptr;  // counting while set
    bool eventFilter(QObject* o, QEvent* e) override {
        if (!phase)
            return false;
        const char* kind = e->type() == QEvent::Paint           ? "paint"
                           : e->type() == QEvent::UpdateRequest ? "update request"
                           : e->type() == QEvent::UpdateLater   ? "update later"
                           : e->type() == QEvent::Timer         ? "timer"
                           : e->type() == QEvent::MetaCall      ? "queued call"
                                                                : nullptr;
        if (kind && e->type() == QEvent::Paint && rects[ClassOf(o)].size() < 400) {
            // Each rectangle of the painted region, in the window's coordinates; `+` joins the parts of one.
            std::string& list = rects[ClassOf(o)];
            const char* join = " ";
            for (const QRect& r : static_cast<QPaintEvent*>(e)->region()) {
                const QPoint at =
                    static_cast<QWidget*>(o)->mapTo(static_cast<QWidget*>(o)->window(), r.topLeft());
                list += join + std::to_string(at.x()) + "," + std::to_string(at.y()) + " " +
                        std::to_string(r.width()) + "x" + std::to_string(r.height());
                join = "+";
            }
        }
        if (kind)
            ++counts[std::string(phase) + ": " + kind + " " + ClassOf(o) + " " +
                     o->objectName().toStdString()];
        return false;
    }
};
WhoPaints* g_whoPaints = nullptr;

struct Figures {
    unsigned rolls = 0;
    double cpu = 0;      // seconds
    double seconds = 0;  // wall time
    Idle idleConnected;
    Idle idleUnconnected;
    long wakes = 0;  // while rolling
    long long logPaints = 0;
    long long scrollBarPaints = 0;
};

// Opens the window on the server, names the character and gives the password, as the user types them,
// then lets it roll until the server hangs up. With idleMs, it first measures the window not connected,
// and then connected at the name prompt with nothing arriving.
Figures Run(const testsupport::TempFolder& folder, int pauseMs, long long rolls, int idleMs) {
    Figures figures;
    DemoServer server({"--once", "--seed", "7", "--telnet", "--colour", "256", "--pause-ms",
                       std::to_string(pauseMs), "--rolls", std::to_string(rolls)});
    CQuenlithDlg dlg;
    if (server.Port() == 0 ||
        !testsupport::OpenWindow(dlg, folder,
                                 "127.0.0.1\n" + std::to_string(server.Port()) +
                                     "\nStr: %str Int: %int Wis: %wis Dex: %dex Con: %con Cha: %oth\n")) {
        std::fprintf(stderr, "the demo server or the window could not be made\n");
        return figures;
    }
    // No roll qualifies: every one is answered by the window itself.
    for (unsigned& wanted : dlg.m_nWanted)
        wanted = 19;
    dlg.m_bAutoAccept = 0;
    dlg.UpdateData(false);
    if (idleMs > 0) {
        IdleFor(1000);  // the window's first paints are over
        figures.idleUnconnected = IdleFor(idleMs);
    }
    dlg.OnConnectButton();

    const auto logHas = [&](const char* text) {
        return dlg.m_editOutput->Text().find(text) != std::string::npos;
    };
    const auto send = [&](const char* text) {
        dlg.m_strSendText = text;
        dlg.UpdateData(false);
        dlg.OnSendButton();
    };
    PaintCounter logPaints, scrollBarPaints;
    enum class Step { kName, kPassword, kRolling } step = Step::kName;
    double start = 0;
    unsigned rollsAtStart = 0;
    QElapsedTimer clock;
    // Quick while logging in; once rolling, once a second, so that its own wake-ups cost next to nothing.
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (step == Step::kName && logHas("known? ")) {
            check.stop();
            if (idleMs > 0) {
                IdleFor(1000);  // the welcome's paints are over
                if (g_whoPaints)
                    g_whoPaints->phase = "idle, connected";
                figures.idleConnected = IdleFor(idleMs);
                if (g_whoPaints)
                    g_whoPaints->phase = nullptr;
            }
            send("Bench");
            step = Step::kPassword;
            check.start(20);
        } else if (step == Step::kPassword && logHas("password: ")) {
            send("Secret1");
            step = Step::kRolling;
            check.start(1000);
            // The first roll's costs (the log's first lines, the labels' first values) are not the pace's.
            QTimer::singleShot(1000, [&] {
                start = CpuSeconds();
                figures.wakes = Wakes();
                clock.start();
                rollsAtStart = dlg.m_nTotalRolls;
                g_latencies.clear();
                dlg.m_editOutput->viewport()->installEventFilter(&logPaints);
                dlg.m_editOutput->verticalScrollBar()->installEventFilter(&scrollBarPaints);
                if (g_whoPaints)
                    g_whoPaints->phase = "rolling";
            });
        }
        if (!dlg.m_bConnected || !dlg.m_pSocket->IsOpen())
            QApplication::quit();
    });
    check.start(20);
    QApplication::exec();
    if (g_whoPaints)
        g_whoPaints->phase = nullptr;
    figures.cpu = CpuSeconds() - start;
    figures.wakes = Wakes() - figures.wakes;
    figures.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    figures.rolls = dlg.m_nTotalRolls - rollsAtStart;
    figures.logPaints = logPaints.paints;
    figures.scrollBarPaints = scrollBarPaints.paints;
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    long long rolls = 800;
    int pauseMs = 250;
    int idleMs = 5000;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--rolls")
            rolls = std::max(1LL, std::atoll(argv[++i]));
        else if (name == "--pause-ms")
            pauseMs = std::max(0, std::atoi(argv[++i]));
        else if (name == "--idle-ms")
            idleMs = std::max(0, std::atoi(argv[++i]));
    }
    WhoPaints whoPaints;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::SendWindowImagesOverTheConnection();  // as the program does
    QApplication app(argc, argv);
    sys::seams::RecordSounds(true);
    sys::seams::RecordNotifications(true);
    sys::seams::RecordAlerts(true);
    const testsupport::TempFolder folder("quenlith-pace");
    if (!folder.Made()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const testsupport::InFolder in(folder);
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--who-paints") {
            g_whoPaints = &whoPaints;
            app.installEventFilter(&whoPaints);
        }

    net::seams::SetSocketTrace(&Trace);
    const Figures f = Run(folder, pauseMs, rolls, idleMs);
    net::seams::SetSocketTrace(nullptr);
    if (f.rolls == 0 || f.seconds <= 0) {
        std::fprintf(stderr, "no roll was answered\n");
        return 1;
    }
    std::printf("display %s, telnet and 256 colours, %lld rolls with %d ms between them\n",
                qPrintable(QGuiApplication::platformName()), rolls, pauseMs);
    std::printf("rolling: %u rolls in %.1f s (%.2f a second)\n", f.rolls, f.seconds, f.rolls / f.seconds);
    std::printf("CPU a second while rolling   %.2f ms\n", f.cpu * 1000.0 / f.seconds);
    std::printf("CPU a roll                   %.3f ms\n", f.cpu * 1000.0 / f.rolls);
    std::printf("answer latency               p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu answers)\n",
                Percentile(g_latencies, 0.50) / 1000.0, Percentile(g_latencies, 0.99) / 1000.0,
                Percentile(g_latencies, 1.0) / 1000.0, g_latencies.size());
    std::printf("wake-ups a roll              %.2f\n", static_cast<double>(f.wakes) / f.rolls);
    std::printf("paints a roll                log %.2f, its scroll bar %.2f\n",
                static_cast<double>(f.logPaints) / f.rolls, static_cast<double>(f.scrollBarPaints) / f.rolls);
    if (idleMs > 0) {
        const double seconds = idleMs / 1000.0;
        std::printf("idle, connected, nothing arriving   %.2f ms of CPU a second, %.1f wake-ups a second\n",
                    f.idleConnected.cpu, static_cast<double>(f.idleConnected.wakes) / seconds);
        std::printf("idle, not connected                 %.2f ms of CPU a second, %ld wake-ups in %.0f s\n",
                    f.idleUnconnected.cpu, f.idleUnconnected.wakes, seconds);
        // The floor under those figures: a wake-up's own cost on this machine.
        std::printf("a bare sleep, woken every 250 ms    %.2f ms of CPU a second\n", BareWakes(idleMs, 250));
        std::printf("a bare sleep, woken once            %.2f ms of CPU a second\n",
                    BareWakes(idleMs, idleMs));
    }
    for (const auto& [what, n] : whoPaints.counts)
        std::printf("%s: %lld\n", what.c_str(), n);
    for (const auto& [what, r] : whoPaints.rects)
        std::printf("painted %s:%s\n", what.c_str(), r.c_str());
    return 0;
}
