#include "canvas/view/band_workers.h"

#include <algorithm>

CZM_BandWorkers::CZM_BandWorkers(int threads)
    : threads_(std::max(threads, 1))
{ }

CZM_BandWorkers::~CZM_BandWorkers()
{
    for (std::jthread& worker : workers_) {
        worker.request_stop();
    }
    wake_.notify_all();
    // The jthreads join as the vector is destroyed.
}

void CZM_BandWorkers::Run(int count, const std::function<void(int)>& task)
{
    count = std::clamp(count, 0, threads_);
    if (count == 0) {
        return;
    }
    if (count == 1) {
        task(0);
        return;
    }
    {
        std::scoped_lock lock(mutex_);
        while (static_cast<int>(workers_.size()) < count - 1) {
            const int index = static_cast<int>(workers_.size()) + 1;
            workers_.emplace_back([this, index](const std::stop_token& stop) { Work(stop, index); });
        }
        task_ = &task;
        count_ = count;
        next_ = 1;
        running_ = 0;
        ++run_;
    }
    wake_.notify_all();
    task(0);
    // On a busy machine a woken worker may wait milliseconds for a core: the tasks none has
    // begun by now are this thread's.
    std::unique_lock lock(mutex_);
    while (next_ < count_) {
        const int i = next_++;
        lock.unlock();
        task(i);
        lock.lock();
    }
    finished_.wait(lock, [this] { return running_ == 0; });
    task_ = nullptr;
    count_ = 0;
}

void CZM_BandWorkers::Work(const std::stop_token& stop, int index)
{
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        // A worker started for this run finds it posted already; one that has no place in a run
        // of fewer tasks waits for the next.
        if (!wake_.wait(lock, stop, [&] { return run_ != seen && index < count_; })) {
            return;
        }
        seen = run_;
        const std::function<void(int)>* task = task_;
        while (next_ < count_) {
            const int i = next_++;
            ++running_;
            lock.unlock();
            (*task)(i);
            lock.lock();
            if (--running_ == 0 && next_ >= count_) {
                finished_.notify_one();
            }
        }
    }
}
