// CZM_TalvoOnlineAccountErrorHandler: what every window of the online account mixes in to hear
// from the session's request threads and its own workers. A thread hands an event (a kind and a
// 32-bit value) to the window; the window handles it on the main thread, after whatever it is
// doing now, and the thread goes on at once: nobody waits on a semaphore, so a thread never blocks
// behind an open alert and the main thread never waits on itself.
//
// Account errors are shown here, and the result event announces how the window's sign-in ended
// (0 signed in, 1001 cancelled, else the account error).
#pragma once

#include "foundation/events/event.h"

#include <cstdint>
#include <memory>

class QObject;
class QWidget;

class CZM_TalvoOnlineAccountErrorHandler {
public:
    /// A sign-in ended by the user's Cancel.
    static constexpr int kCancelled = 1001;

    /// The window's own sign-in and error kinds.
    CZM_TalvoOnlineAccountErrorHandler(std::uint32_t signInKind, std::uint32_t errorKind);
    /// Events still queued are dropped; the result event's handlers go.
    virtual ~CZM_TalvoOnlineAccountErrorHandler();
    CZM_TalvoOnlineAccountErrorHandler(const CZM_TalvoOnlineAccountErrorHandler&) = delete;
    CZM_TalvoOnlineAccountErrorHandler& operator=(const CZM_TalvoOnlineAccountErrorHandler&) = delete;

    /// Main thread, before any thread may post: makes the receiver of the events.
    void Install();

    /// From a worker: queues the error kind with the code for the main thread. On the main thread:
    /// ShowError at once.
    void ReportError(int code, bool fromWorker);
    /// From a worker: queues the sign-in kind. On the main thread: OnSignInRequired at once.
    void RequestSignIn(bool fromWorker);
    /// Queues any kind of event for the main thread, from any thread.
    void PostEvent(std::uint32_t kind, std::uint32_t value = 0);
    /// 0: OnSignInSucceeded. Otherwise the account error's alert. Then the result event fires
    /// with the code.
    void ShowError(int code);

    TZM_Event<int>& ResultEvent() { return result_; }

protected:
    virtual QWidget* GetAlertWindow() const = 0;
    virtual void OnSignInSucceeded() { }
    virtual void OnSignInRequired() { }
    /// An event on the main thread; the error and sign-in kinds are handled before this sees them.
    virtual bool OnAccountEvent(std::uint32_t /*kind*/, std::uint32_t /*value*/) { return false; }
    /// Fires the result event once, when it has handlers and is not firing already.
    void AnnounceResult(int code);
    /// Drops the events still queued; a window calls it first in its destructor.
    void Uninstall();

private:
    void Deliver(std::uint32_t kind, std::uint32_t value);

    std::uint32_t signInKind_;
    std::uint32_t errorKind_;
    std::unique_ptr<QObject> receiver_;  // lives on the main thread; queued events die with it
    TZM_Event<int> result_;
};
