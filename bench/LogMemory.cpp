// Memory of the output log over a long session: a million appends of a 40-character line, or of a
// keep-prompt without a line end, all within one handler (as a socket notification draining many lines)
// or with the event loop running between appends. Prints the resident memory before, after the appends,
// after the event loop has caught up, the peak, and how many events the loop then delivered.
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "net/Seams.h"
#include "sys/Seams.h"
#include "tests/support/Memory.h"
#include "tests/support/Window.h"
#include "ui/Modal.h"
#include "ui/QuenlithDlg.h"
#include "ui/widgets/Seams.h"

using testsupport::StatusKb;

namespace {

class EventCounter : public QObject {
public:
    long long count = 0;
    std::map<std::string, long long> byKind;  // event type number and receiver class

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        ++byKind[std::to_string(static_cast<int>(e->type())) + " to " + o->metaObject()->className()];
        ++count;
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string kind = "lines";
    long long appends = 1'000'000;
    long long pump = 0;  // appends between two passes of the event loop; 0: none until the end
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--prompt")
            kind = "prompt";
        else if (a == "--appends" && i + 1 < argc)
            appends = std::atoll(argv[++i]);
        else if (a == "--pump" && i + 1 < argc)
            pump = std::atoll(argv[++i]);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::AnswerEveryEffect();
    const testsupport::TempFolder folder("quenlith-logmem-");
    {
        CQuenlithDlg dlg;
        testsupport::OpenWindow(dlg, folder, std::string("127.0.0.1\n4449\nStr: %str Int: %int\n"));
        QApplication::processEvents();
        const long before = StatusKb("VmRSS:");

        const std::string line = kind == "lines" ? std::string(39, 'x') + "\n" : std::string("Keep? ");
        for (long long i = 0; i < appends; ++i) {
            dlg.AppendOutput(line.c_str(), CQuenlithDlg::OutputFrom::kServer);
            if (pump > 0 && (i + 1) % pump == 0)
                QApplication::processEvents();
        }
        const long after = StatusKb("VmRSS:");
        EventCounter counter;
        app.installEventFilter(&counter);
        QApplication::processEvents();
        app.removeEventFilter(&counter);
        const long settled = StatusKb("VmRSS:");

        std::printf("%lld appends of %s, event loop %s\n", appends,
                    kind == "lines" ? "a 40-character line" : "\"Keep? \" without a line end",
                    pump > 0 ? ("every " + std::to_string(pump) + " appends").c_str() : "only at the end");
        std::printf("resident before          %.1f MiB\n", before / 1024.0);
        std::printf("after the appends        %+.1f MiB\n", (after - before) / 1024.0);
        std::printf("after the loop caught up %+.1f MiB\n", (settled - before) / 1024.0);
        std::printf("peak                     %+.1f MiB\n", (StatusKb("VmHWM:") - before) / 1024.0);
        std::printf("events then delivered    %lld\n", counter.count);
        for (const auto& [kind, n] : counter.byKind)
            if (n >= 100)
                std::printf("  event %-30s %lld\n", kind.c_str(), n);
    }
    return 0;
}
