#include "app/startup/termination_signal.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <iterator>

namespace {

// The pipe's write end for the handler: a plain int is all a signal handler may touch.
volatile std::sig_atomic_t handlerWriteEnd = -1;

// The requests to end: the desktop's or kill's (SIGTERM), the terminal's that the program was
// started from when it closes (SIGHUP), and Ctrl+C typed there (SIGINT).
// A signal ignored when the program started (SIGHUP under nohup, SIGINT in the background) stays
// ignored: whoever started it asked for that.
constexpr int kCaughtSignals[] = {SIGTERM, SIGHUP, SIGINT};
volatile std::sig_atomic_t caughtSignal[std::size(kCaughtSignals)] = {};

void RestoreDefaults()
{
    for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i) {
        if (caughtSignal[i] != 0) {
            std::signal(kCaughtSignals[i], SIG_DFL);
            caughtSignal[i] = 0;
        }
    }
}

extern "C" void OnTerminationSignal(int /*signal*/)
{
    // One request: any second one ends the process, as the signals do by default. (signal() may
    // be called from a handler.)
    RestoreDefaults();
    const char byte = 1;
    // Nothing can be done from here when the pipe is full: a request is already waiting.
    (void)!::write(handlerWriteEnd, &byte, 1);
}

}  // namespace

CZM_TerminationSignal::CZM_TerminationSignal(std::function<void()> onRequest)
    : onRequest_(std::move(onRequest))
{
    int ends[2] = {-1, -1};
    if (handlerWriteEnd != -1 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    handlerWriteEnd = writeEnd_;
    struct sigaction action { };
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (const int caught : kCaughtSignals) {
        sigaddset(&action.sa_mask, caught);  // the handler runs once, for the first of them
    }
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i) {
        struct sigaction before { };
        if (::sigaction(kCaughtSignals[i], nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
            continue;
        }
        if (::sigaction(kCaughtSignals[i], &action, nullptr) != 0) {
            RestoreDefaults();
            handlerWriteEnd = -1;
            return;
        }
        caughtSignal[i] = 1;
    }
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
}

CZM_TerminationSignal::~CZM_TerminationSignal()
{
    if (notifier_ != nullptr) {
        notifier_.reset();
        RestoreDefaults();
        handlerWriteEnd = -1;
    }
    if (readEnd_ != -1) {
        ::close(readEnd_);
        ::close(writeEnd_);
    }
}

void CZM_TerminationSignal::OnReadable()
{
    char bytes[16];
    while (::read(readEnd_, bytes, sizeof bytes) > 0) { }
    notifier_->setEnabled(false);  // one request; a second signal ends the process by default
    if (onRequest_) {
        onRequest_();
    }
}
