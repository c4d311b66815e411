#include "ui/dialogs/thread_channel.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

/// The changes waiting for the main thread. The queue and every acknowledgement are guarded by the
/// standard library's own locks, so that what a worker handed over is visibly complete before the
/// main thread uses it, and the worker sees everything the change did before its call returns.
struct CZM_ThreadChannel::Pending {
    struct Call {
        std::function<void()> change;
        bool done = false;
    };
    std::mutex mutex;
    std::condition_variable answered;
    std::deque<std::shared_ptr<Call>> calls;
};

CZM_ThreadChannel::CZM_ThreadChannel()
    : receiver_(std::make_unique<ThreadChannelReceiver>())
    , pending_(std::make_shared<Pending>())
{
    receiver_->drain = [pending = pending_] { Drain(pending); };
}

CZM_ThreadChannel::~CZM_ThreadChannel() = default;

bool CZM_ThreadChannel::OnMainThread() const
{
    return QThread::currentThread() == receiver_->thread();
}

void CZM_ThreadChannel::Drain(const std::shared_ptr<Pending>& pending)
{
    for (;;) {
        std::shared_ptr<Pending::Call> call;
        {
            const std::lock_guard lock(pending->mutex);
            if (pending->calls.empty()) {
                return;
            }
            call = pending->calls.front();
            pending->calls.pop_front();
        }
        call->change();
        {
            const std::lock_guard lock(pending->mutex);
            call->done = true;
        }
        pending->answered.notify_all();
    }
}

bool CZM_ThreadChannel::Call(std::function<void()> change, int timeoutMs)
{
    if (OnMainThread()) {
        change();
        return true;
    }
    auto call = std::make_shared<Pending::Call>();
    call->change = std::move(change);
    {
        const std::lock_guard lock(pending_->mutex);
        pending_->calls.push_back(call);
    }
    // The wake-up carries nothing: the change travels through the queue above.
    QMetaObject::invokeMethod(receiver_.get(), "Drain", Qt::QueuedConnection);
    std::unique_lock lock(pending_->mutex);
    if (timeoutMs < 0) {
        pending_->answered.wait(lock, [&] { return call->done; });
        return true;
    }
    return pending_->answered.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                       [&] { return call->done; });
}
