#include "canvas/view/beside_thread.h"

#include "foundation/system/watch_briefly.h"

#include <chrono>
#include <utility>

namespace {

/// How long the starting thread looks for the task's end before it sleeps until then: a task
/// stopped ends within microseconds, and a thread asleep came back to its core tens of
/// microseconds after it was woken.
constexpr auto kEndWatched = std::chrono::microseconds(250);

}  // namespace

CZM_BesideThread::~CZM_BesideThread()
{
    Stop();
    // The thread, asked to stop as it is destroyed, leaves its wait and joins.
}

void CZM_BesideThread::Prepare()
{
    std::scoped_lock lock(mutex_);
    StartThread();
}

void CZM_BesideThread::StartThread()
{
    if (!thread_.joinable()) {
        thread_ = std::jthread([this](const std::stop_token& stop) { Work(stop); });
    }
}

void CZM_BesideThread::Start(std::function<void(const std::stop_token&)> task)
{
    {
        std::scoped_lock lock(mutex_);
        StartThread();
        stop_ = std::stop_source();
        task_ = std::move(task);
        running_ = true;
    }
    busy_ = true;
    posted_.notify_one();
}

void CZM_BesideThread::Stop()
{
    if (!busy_) {
        return;
    }
    {
        std::scoped_lock lock(mutex_);
        stop_.request_stop();
    }
    Wait();
}

void CZM_BesideThread::Wait()
{
    if (!busy_) {
        return;
    }
    std::unique_lock lock(mutex_);
    if (running_) {
        lock.unlock();
        (void)WatchBriefly(kEndWatched, [this] { return !running_.load(std::memory_order_acquire); });
        lock.lock();
    }
    ended_.wait(lock, [this] { return !running_; });
    busy_ = false;
}

void CZM_BesideThread::Work(const std::stop_token& stop)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!posted_.wait(lock, stop, [this] { return static_cast<bool>(task_); })) {
            return;
        }
        const std::function<void(const std::stop_token&)> task = std::exchange(task_, nullptr);
        const std::stop_token token = stop_.get_token();
        lock.unlock();
        task(token);
        lock.lock();
        running_.store(false, std::memory_order_release);
        ended_.notify_one();
    }
}
