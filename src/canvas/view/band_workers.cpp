#include "canvas/view/band_workers.h"

#include "foundation/system/watch_briefly.h"

#include <algorithm>
#include <chrono>

namespace {

/// How many sleeping workers a worker woken for a run wakes in turn before it takes a task: a
/// wake costs the waker about ten microseconds here, and the caller waking seven at once kept
/// its own task waiting 65 µs.
constexpr int kWokenByEach = 2;

/// How long the calling thread of a run whose end it watches looks for the calls still under way
/// before it sleeps: bands that end much later than the caller's own task are slept out.
constexpr auto kEndWatched = std::chrono::microseconds(250);

}  // namespace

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

void CZM_BandWorkers::Run(int count, const std::function<void(int)>& task, bool watchEnd)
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
            workers_.emplace_back([this](const std::stop_token& stop) { Work(stop); });
        }
        task_ = &task;
        count_ = count;
        next_ = 1;
        running_ = 0;
        // The caller wakes one worker; each woken one wakes the next before it takes a task.
        toWake_ = count - 2;
        posts_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_one();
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
    if (watchEnd && running_.load(std::memory_order_acquire) != 0) {
        lock.unlock();
        (void)WatchBriefly(kEndWatched, [this] { return running_.load(std::memory_order_acquire) == 0; });
        lock.lock();
    }
    finished_.wait(lock, [this] { return running_ == 0; });
    task_ = nullptr;
    count_ = 0;
}

void CZM_BandWorkers::Rouse(int count, std::chrono::microseconds held)
{
    count = std::clamp(count, 0, threads_);
    if (count < 2) {
        return;
    }
    {
        std::scoped_lock lock(mutex_);
        if (count_ != 0) {
            return;  // called from a task of a run under way
        }
        while (static_cast<int>(workers_.size()) < count - 1) {
            workers_.emplace_back([this](const std::stop_token& stop) { Work(stop); });
        }
        ++rousings_;
        rousedUntil_.store((std::chrono::steady_clock::now() + held).time_since_epoch().count(),
                           std::memory_order_relaxed);
        toWake_ = count - 2;
    }
    wake_.notify_one();
}

void CZM_BandWorkers::EndRouse()
{
    rousedUntil_.store(0, std::memory_order_relaxed);
}

void CZM_BandWorkers::Work(const std::stop_token& stop)
{
    using Clock = std::chrono::steady_clock;
    const auto roused = [this] {
        return Clock::now().time_since_epoch().count() < rousedUntil_.load(std::memory_order_relaxed);
    };
    std::unique_lock lock(mutex_);
    std::uint64_t served = rousings_;
    for (;;) {
        // A worker started for this run finds it posted already. Any worker takes any task, so
        // that a wake never goes to one that has no place in the run. One roused ahead does not
        // sleep until the rousing's time is up.
        if (!roused()) {
            if (!wake_.wait(lock, stop, [&] { return next_ < count_ || rousings_ != served; })) {
                return;
            }
        } else if (stop.stop_requested()) {
            return;
        }
        served = rousings_;
        const int wakes = std::clamp(toWake_, 0, kWokenByEach);
        toWake_ -= wakes;
        if (wakes > 0) {
            lock.unlock();
            for (int k = 0; k < wakes; ++k) {
                wake_.notify_one();
            }
            lock.lock();
        }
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
        // Roused: the next run is looked for on this core. The run and its count of posts change
        // together under the lock, so none posted since its tasks were taken is passed over.
        if (roused() && next_ >= count_) {
            const std::uint64_t seen = posts_.load(std::memory_order_relaxed);
            lock.unlock();
            while (posts_.load(std::memory_order_acquire) == seen && !stop.stop_requested() && roused()) {
                std::this_thread::yield();
            }
            lock.lock();
        }
    }
}
