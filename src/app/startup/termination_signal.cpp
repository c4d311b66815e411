#include "app/startup/termination_signal.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace {

// The pipe's write end for the handler: a plain int is all a signal handler may touch.
volatile std::sig_atomic_t handlerWriteEnd = -1;

extern "C" void OnTerminationSignal(int /*signal*/)
{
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
    // The handler is taken off as it runs: a second signal ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    if (::sigaction(SIGTERM, &action, nullptr) != 0) {
        handlerWriteEnd = -1;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
}

CZM_TerminationSignal::~CZM_TerminationSignal()
{
    if (notifier_ != nullptr) {
        notifier_.reset();
        std::signal(SIGTERM, SIG_DFL);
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
