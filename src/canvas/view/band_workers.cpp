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
    if (count > 1) {
        {
            std::scoped_lock lock(mutex_);
            while (static_cast<int>(workers_.size()) < count - 1) {
                const int index = static_cast<int>(workers_.size()) + 1;
                workers_.emplace_back([this, index](const std::stop_token& stop) { Work(stop, index); });
            }
            task_ = &task;
            count_ = count;
            pending_ = count - 1;
            ++run_;
        }
        wake_.notify_all();
    }
    task(0);
    if (count > 1) {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return pending_ == 0; });
        task_ = nullptr;
    }
}

void CZM_BandWorkers::Work(const std::stop_token& stop, int index)
{
    std::uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* task = nullptr;
        {
            std::unique_lock lock(mutex_);
            // A worker started for this run finds it posted already; one that has no task in a
            // run of fewer bands waits for the next.
            if (!wake_.wait(lock, stop, [&] { return run_ != seen && index < count_; })) {
                return;
            }
            seen = run_;
            task = task_;
        }
        (*task)(index);
        std::scoped_lock lock(mutex_);
        if (--pending_ == 0) {
            finished_.notify_one();
        }
    }
}
