// CZM_TerminationSignal: the requests to end, handed to the main thread's event loop: SIGTERM,
// which a session manager or `kill` sends, SIGHUP, sent when the terminal the program was started
// from closes, and SIGINT, Ctrl+C typed there. The signal handler only writes a byte to a pipe;
// the loop reads it and calls the handler it was given, once. A second request, sent while that
// runs, ends the process at once, as the signals do by default.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

class CZM_TerminationSignal {
public:
    /// Catches the requests to end while the object lives; `onRequest` runs on the calling thread, which must
    /// run a Qt event loop. Only one object may catch the signal at a time.
    explicit CZM_TerminationSignal(std::function<void()> onRequest);
    ~CZM_TerminationSignal();
    CZM_TerminationSignal(const CZM_TerminationSignal&) = delete;
    CZM_TerminationSignal& operator=(const CZM_TerminationSignal&) = delete;

    /// False when the pipe or the handler could not be set up: the signals then keep their defaults.
    bool IsCatching() const { return notifier_ != nullptr; }

private:
    void OnReadable();

    std::function<void()> onRequest_;
    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};
