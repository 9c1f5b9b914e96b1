// Connecting and sending. While a blocking call waits, the window keeps painting, but notifications are
// held and user input is kept back and handed on once the call returns; only a click on a cancel target
// (or Space or Enter on it), or closing one, is looked at at once: it cancels the call.
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "impl/State.h"
#include "net/Cancel.h"
#include "net/Hold.h"

namespace net {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSliceMs = 20;
constexpr short kCancelled = -1;

// Keeps the user's input back while a blocking call waits, so that no handler runs inside it, and hands
// it on in order when the call is over. A press in a cancel control (an enabled child window of a
// cancel window), by mouse or by key, or the close of a cancel window that is a top-level window cancels the
// call.
class InputHold : public QObject {
public:
    explicit InputHold(const std::vector<QPointer<QWidget>>& cancelTargets)
        : m_outer(s_current), m_cancel(cancelTargets) {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
        s_current = this;
    }
    ~InputHold() override {
        s_current = m_outer;
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
        for (Held& held : m_held) {
            if (!held.target)
                continue;
            if (held.event)
                QCoreApplication::postEvent(held.target, held.event.release());
            else
                QMetaObject::invokeMethod(
                    held.target,
                    [w = held.target] {
                        if (w)
                            w->close();
                    },
                    Qt::QueuedConnection);
        }
    }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    bool Cancelled() const { return m_cancelled; }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(target);
        if (!widget)
            return false;  // a window's input reaches its widgets, and is held there
        bool replay = true;
        if (IsPointerOrKey(event->type()) && !widget->isEnabled()) {
            // A greyed control takes no input, then or later: a click on the greyed Connect must not
            // start another connect once this one is over.
            event->accept();
            return true;
        }
        switch (event->type()) {
            case QEvent::Close:
                if (!widget->isWindow() || !IsCancelWindow(widget))
                    return false;
                m_cancelled = true;
                event->ignore();  // the window stays until the call is over, then closes as asked
                m_held.push_back({widget, nullptr});
                return true;
            case QEvent::MouseButtonPress:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && IsCancelControl(widget))
                    m_cancelled = true;
                break;
            case QEvent::KeyPress:
                // Space or Enter on a focused cancel control presses it as a click would.
                if (IsCancelControl(widget) && IsPressKey(static_cast<QKeyEvent*>(event)))
                    m_cancelled = true;
                break;
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyRelease:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
                break;
            case QEvent::MouseMove:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::InputMethod:
                replay = false;  // nothing to hand on later: the next real one comes by itself
                break;
            default:
                return false;
        }
        if (replay)
            m_held.push_back({widget, std::unique_ptr<QEvent>(event->clone())});
        event->accept();
        return true;
    }

private:
    struct Held {
        QPointer<QWidget> target;
        std::unique_ptr<QEvent> event;  // nullptr: a close
    };

    static bool IsPointerOrKey(QEvent::Type type) {
        switch (type) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
                return true;
            default:
                return false;
        }
    }
    static bool IsPressKey(const QKeyEvent* key) {
        return !key->isAutoRepeat() &&
               (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
    }
    bool IsCancelWindow(const QWidget* w) const {
        return std::any_of(m_cancel.begin(), m_cancel.end(),
                           [w](const QPointer<QWidget>& c) { return c == w; });
    }
    // A top-level cancel window counts for its close only, not for clicks anywhere in it.
    bool IsCancelControl(const QWidget* w) const {
        for (; w && !w->isWindow(); w = w->parentWidget())
            if (IsCancelWindow(w))
                return w->isEnabled();
        return false;
    }

    static inline InputHold* s_current = nullptr;
    InputHold* m_outer;
    std::vector<QPointer<QWidget>> m_cancel;
    std::vector<Held> m_held;
    bool m_cancelled = false;
};

// Waits until `fd` shows one of `events` or the deadline passes, letting the window repaint between
// short polls. Returns the events seen, 0 at the deadline, or kCancelled.
short WaitFor(int fd, short events, Clock::time_point deadline, const InputHold& input) {
    for (;;) {
        if (input.Cancelled())
            return kCancelled;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p = {fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(left, 0, kSliceMs)));
        if (n > 0)
            return p.revents;
        if (n < 0 && errno != EINTR)
            return POLLERR;
        if (left <= 0)
            return 0;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, kSliceMs);
    }
}

// A name lookup on its own thread. The thread keeps its half alive, so a caller that gives up first
// leaves it to finish and clean up on its own.
struct Lookup {
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::atomic<bool> done{false};
    int status = 0;
    addrinfo* result = nullptr;

    Lookup() = default;
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;
    ~Lookup() {
        if (result)
            ::freeaddrinfo(result);
        if (wake >= 0)
            ::close(wake);
    }
};

std::shared_ptr<Lookup> StartLookup(const std::string& host, unsigned port) {
    auto lookup = std::make_shared<Lookup>();
    if (lookup->wake < 0)
        return nullptr;
    std::thread([lookup, host, service = std::to_string(port)] {
        addrinfo hints = {};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_NUMERICSERV;
        lookup->status = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &lookup->result);
        lookup->done.store(true, std::memory_order_release);
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(lookup->wake, &one, sizeof one);
    }).detach();
    return lookup;
}

// One attempt on one address: a connected socket, or -1 with `error` and `failure` set.
int TryAddress(const addrinfo& address, Clock::time_point deadline, const InputHold& input, Error& error,
               Failure& failure) {
    const int fd = ::socket(address.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        failure = FailureOfErrno(errno);
        return -1;
    }
    int result = ::connect(fd, address.ai_addr, address.ai_addrlen) == 0 ? 0 : errno;
    error = Error::kFailed;
    if (result == EINPROGRESS || result == EINTR) {
        const short seen = WaitFor(fd, POLLOUT, deadline, input);
        if (seen <= 0) {
            result = ETIMEDOUT;
            error = seen == 0 ? Error::kTimedOut : Error::kCancelled;
        } else {
            socklen_t size = sizeof result;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size) != 0)
                result = errno;
        }
    }
    if (result == 0)
        return fd;
    failure = error == Error::kCancelled ? Failure::kCancelled : FailureOfErrno(result);
    ::close(fd);
    return -1;
}

}  // namespace

// Resolves `host` and connects to the first of its addresses that answers.
int ConnectAny(const std::string& host, unsigned port, const std::vector<QPointer<QWidget>>& cancelTargets,
               Error& error, Failure& failure) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(BlockingTimeoutMs());
    const HoldNotifications hold;
    const InputHold input(cancelTargets);
    error = Error::kFailed;
    failure = Failure::kOther;
    const std::shared_ptr<Lookup> lookup = StartLookup(host, port);
    if (!lookup)
        return -1;
    while (!lookup->done.load(std::memory_order_acquire)) {
        const short seen = WaitFor(lookup->wake, POLLIN, deadline, input);
        if (seen <= 0) {
            error = seen == 0 ? Error::kTimedOut : Error::kCancelled;
            failure = seen == 0 ? Failure::kTimedOut : Failure::kCancelled;
            return -1;
        }
    }
    if (lookup->status != 0 || !lookup->result) {
        failure = lookup->status != 0 ? FailureOfLookup(lookup->status) : Failure::kNoSuchHost;
        return -1;
    }
    // Past the limit with addresses still untried, the last attempt's failure stands.
    failure = Failure::kTimedOut;
    for (const addrinfo* a = lookup->result; a && Clock::now() < deadline; a = a->ai_next) {
        const int fd = TryAddress(*a, deadline, input, error, failure);
        if (fd >= 0 || error == Error::kCancelled)
            return fd;
    }
    return -1;
}

// Waits while the peer's window is full, for one limit in all: a peer that takes a little now and then
// cannot stretch it. kStalled when the limit passed.
Sent SendAll(int fd, const char* data, std::size_t length, bool stalled,
             const std::vector<QPointer<QWidget>>& cancelTargets) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(BlockingTimeoutMs());
    const HoldNotifications hold;
    std::unique_ptr<InputHold> input;  // made on the first wait: most sends never wait
    std::size_t sent = 0;
    while (sent < length) {
        const ssize_t n = ::send(fd, data + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            stalled = false;
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return Sent::kFailed;
        if (stalled)
            return Sent::kStalled;
        if (!input)
            input = std::make_unique<InputHold>(cancelTargets);
        // An error or hang-up shows at the next send.
        const short seen = WaitFor(fd, POLLOUT, deadline, *input);
        if (seen == 0)
            return Sent::kStalled;
        if (seen == kCancelled)
            return Sent::kCancelled;
    }
    return Sent::kAll;
}

bool Socket::Connect(const std::string& host, unsigned port) {
    State& d = *m;
    CloseState(d);
    d.lastError = Error::kFailed;
    d.lastFailure = Failure::kBadAddress;
    if (port < 1 || port > 65535 || host.empty())
        return false;
    const int fd = ConnectAny(host, port, d.cancelTargets, d.lastError, d.lastFailure);
    if (fd < 0)
        return false;
    Adopt(d, fd);
    d.lastError = Error::kNone;
    d.lastFailure = Failure::kNone;
    return true;
}

bool Socket::Send(const char* data, std::size_t length) {
    State& d = *m;
    if (d.fd < 0 || (length > 0 && !data)) {
        d.lastError = Error::kNotConnected;
        return false;
    }
    // Once the limit has passed, later sends on this connection fail at once while the peer still takes
    // nothing: a file of many lines must not hold the window that long per line. As soon as it takes
    // bytes again, sending is as before.
    const bool stalled = d.sendStalled;
    const Sent sent = SendAll(d.fd, data, length, stalled, d.cancelTargets);
    if (sent != Sent::kAll) {
        if (sent == Sent::kStalled)
            d.sendStalled = true;
        d.lastError = sent == Sent::kStalled     ? Error::kTimedOut
                      : sent == Sent::kCancelled ? Error::kCancelled
                                                 : Error::kFailed;
        return false;
    }
    if (stalled && length > 0)
        d.sendStalled = false;
    TraceSend();
    return true;
}

void SetCancelTargets(Socket& socket, const std::vector<QWidget*>& targets) {
    std::vector<QPointer<QWidget>>& kept = SocketAccess::Of(socket).cancelTargets;
    kept.assign(targets.begin(), targets.end());
}

}  // namespace net
