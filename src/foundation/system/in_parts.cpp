#include "foundation/system/in_parts.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

namespace {

/// How long a thread started for a walk takes ranges before it hands on to a fresh one: less than
/// the system gives a thread before it may put it off its core for another, so that on a busy
/// machine it is seldom put off in the middle of a range, which the walk would then wait for.
constexpr auto kRelayAfter = std::chrono::microseconds(2000);

/// The ranges of one walk, shared by the threads that take them. A thread that starts after the
/// walk has returned still holds it: it then finds no range left and never calls the task.
struct Walk : std::enable_shared_from_this<Walk> {
    std::atomic<std::size_t> next {0};
    std::atomic<std::size_t> done {0};
    std::size_t parts = 0;
    in_parts_detail::RunRange run = nullptr;
    const void* task = nullptr;

    /// Takes the next range that none has taken until none are left. With `relay` (a thread started
    /// for the walk), after kRelayAfter of ranges and with ranges left, it starts a thread that goes
    /// on in its place; where none can be had, it goes on itself.
    void Take(bool relay = false)
    {
        const auto start
            = relay ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point {};
        for (std::size_t k = next.fetch_add(1, std::memory_order_relaxed); k < parts;
             k = next.fetch_add(1, std::memory_order_relaxed)) {
            run(task, k);
            if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == parts)
                done.notify_one();
            if (relay && std::chrono::steady_clock::now() - start >= kRelayAfter
                && next.load(std::memory_order_relaxed) < parts) {
                try {
                    std::thread([walk = shared_from_this()] { walk->Take(true); }).detach();
                    return;
                } catch (const std::system_error&) {
                    relay = false;  // no thread to hand on to: this one goes on
                }
            }
        }
    }

    /// Waits until `count` ranges have returned.
    void WaitFor(std::size_t count) const
    {
        for (std::size_t now = done.load(std::memory_order_acquire); now < count;
             now = done.load(std::memory_order_acquire))
            done.wait(now, std::memory_order_acquire);
    }
};

}  // namespace

void in_parts_detail::TakeRanges(std::size_t parts, std::size_t others, RunRange run, const void* task)
{
    const auto walk = std::make_shared<Walk>();
    walk->parts = parts;
    walk->run = run;
    walk->task = task;
    // Fresh threads for each walk: threads kept parked between walks, woken for each, made the
    // window's nudge of a large page slower on a loaded machine, not faster.
    for (std::size_t k = 0; k < others; ++k) {
        try {
            std::thread([walk] { walk->Take(true); }).detach();
        } catch (const std::system_error&) {
            break;  // the threads that did start, and this one, take the ranges
        }
    }
    try {
        walk->Take();
    } catch (...) {
        // No range is begun after this one; those under way on other threads still use the task,
        // which lives in the caller's frame, so they end before the exception leaves.
        const std::size_t begun = std::min(walk->next.exchange(parts, std::memory_order_relaxed), parts);
        while (walk->done.load(std::memory_order_acquire) + 1 < begun)
            std::this_thread::yield();
        throw;
    }
    walk->WaitFor(parts);
}
