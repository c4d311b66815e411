#include "ui/dialogs/thread_channel.h"

#include <QMetaObject>
#include <QObject>
#include <QSemaphore>
#include <QThread>

CZM_ThreadChannel::CZM_ThreadChannel()
    : receiver_(std::make_unique<QObject>())
{ }

CZM_ThreadChannel::~CZM_ThreadChannel() = default;

bool CZM_ThreadChannel::OnMainThread() const
{
    return QThread::currentThread() == receiver_->thread();
}

bool CZM_ThreadChannel::Call(std::function<void()> change, int timeoutMs)
{
    if (OnMainThread()) {
        change();
        return true;
    }
    // Each call has its own acknowledgement, so a late answer to a timed-out call never counts as
    // the answer to the next one.
    auto done = std::make_shared<QSemaphore>(0);
    QMetaObject::invokeMethod(
        receiver_.get(),
        [change = std::move(change), done] {
            change();
            done->release();
        },
        Qt::QueuedConnection);
    if (timeoutMs < 0) {
        done->acquire();
        return true;
    }
    return done->tryAcquire(1, timeoutMs);
}
