#include "foundation/system/in_parts.h"
#include "foundation/system/walk_threads.h"
#include "foundation/system/watch_briefly.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

/// How long a thread taking a walk's ranges for it takes them before it hands on to another:
/// less than the system gives a thread before it may put it off its core for another, so that on
/// a busy machine it is seldom put off in the middle of a range, which the walk would then wait
/// for.
constexpr auto kRelayAfter = std::chrono::microseconds(2000);

/// The most threads kept: walks asked for from several threads at once, and inside each other,
/// want more than the machine's cores between them; beyond these the threads that have them take
/// the ranges.
constexpr std::size_t kMostKept = 64;

/// How many kept threads a walk that starts any brings them up to: as many as a walk that moves
/// objects takes beside its caller.
std::size_t StartedTogether()
{
    static const std::size_t threads
        = PartsFor(kMostMovingParts * kObjectsPerMovingPart, kObjectsPerMovingPart, kMostMovingParts) - 1;
    return threads;
}

/// How many sleeping threads a thread woken for a walk wakes in turn before it takes a range.
constexpr std::size_t kWokenByEach = 2;

/// How long a thread roused ahead of a walk watches for it at most before it sleeps again, should
/// the rouse not end first: several times the work between a nudge's reading of ten thousand
/// objects and its batch. A walk that comes later wakes the threads as ever; their watching costs
/// CPU that nothing else on the machine has meanwhile.
constexpr auto kRousedWatch = std::chrono::microseconds(500);

/// How long the thread that asked for a walk whose end it watches (CZM_WalkEndWatched) watches for
/// the ranges still under way on other threads, once none is left to take, before it sleeps until
/// they return. Asleep, it came back to a core some 30 microseconds after the last range of a batch
/// move had returned, on most nudges, undos and redos of ten thousand shapes, whose ranges take
/// about 0.16 ms each. Longer ranges are slept out as before: a watch holds a core.
constexpr auto kEndWatched = std::chrono::microseconds(250);

/// Whether the walks this thread starts are waited for by watching their end.
thread_local bool endWatched = false;

/// The work this thread does beside the next walk it offers to other threads, or null.
thread_local CZM_WorkBesideWalk* besideNextWalk = nullptr;

/// Whether the next walk this thread starts is one whose threads a keeping (CZM_WalkThreadsKeptOn)
/// keeps on.
thread_local bool keepNextWalk = false;

struct Walk;

/// Threads kept for the walks between them, started as the walks first want them, each asleep
/// when no walk wants it. A walk that wants threads offers itself once for each; a kept thread
/// that is free takes the offer, and an offer none is free for starts one more.
class KeptThreads {
public:
    /// The one set of the process. It is never destroyed: its threads wait on it until the
    /// process ends.
    static KeptThreads& Shared();

    KeptThreads();

    /// Offers `walk` to `count` kept threads; returns how many offers were made (fewer when no
    /// more threads could be had).
    std::size_t Offer(const std::shared_ptr<Walk>& walk, std::size_t count);
    /// Wakes up to `count` of the kept threads that sleep, each to watch for an offer until it has
    /// taken one of a walk with ranges left, every rouse has ended, or kRousedWatch has passed.
    void Rouse(std::size_t count);
    /// Ends a rouse.
    void EndRouse();
    /// Counts as a rouse that wakes no thread: the threads of a walk kept on watch while it lasts.
    void KeepOn() { rouses_.fetch_add(1, std::memory_order_relaxed); }
    /// Whether a rouse has not ended.
    bool Roused() const { return rouses_.load(std::memory_order_relaxed) > 0; }
    /// Starts a fresh thread that takes `walk`'s ranges in the caller's place; false when none
    /// can be had.
    bool Relay(const std::shared_ptr<Walk>& walk);

private:
    void Serve();
    /// Watches, with the lock not held, until an offer waits, every rouse has ended or `until`
    /// has come.
    void Watch(std::chrono::steady_clock::time_point until) const;
    /// Before a fork: takes the lock once no thread of the walks is starting, and every thread
    /// that relayed a walk has ended. A thread's start and end allocate, and a lock of the heap
    /// that one held at the fork would be held for ever in the child, which lacks the thread.
    void SettleForFork();
    /// A forked child has none of its parent's kept threads: the offers and the count start
    /// afresh.
    void ForgetAfterFork();

    std::mutex mutex_;
    // Held apart, as a forked child cannot keep its copy: it counts as waiting the parent's
    // threads that slept on it, and a wake then went to one of those rather than to the child's.
    std::unique_ptr<std::condition_variable> woken_ = std::make_unique<std::condition_variable>();
    std::deque<std::shared_ptr<Walk>> offers_;  // one for each thread wanted
    std::size_t free_ = 0;  // kept threads asleep or waking
    std::size_t toWake_ = 0;  // of them, those the woken still wake in turn
    std::size_t toRouse_ = 0;  // of them, those roused and not yet awake
    std::size_t toRouseUnwoken_ = 0;  // of those, the ones the roused still wake in turn
    std::size_t watching_ = 0;  // of them, those watching, not asleep
    // The offers waiting, and the rouses not ended, as watching threads read them without the
    // lock.
    std::atomic<std::size_t> offered_ {0};
    std::atomic<std::size_t> rouses_ {0};
    std::size_t started_ = 0;
    std::size_t starting_ = 0;  // of them, those not yet at their first wait
    std::condition_variable settled_;  // a thread started or a relay's work ended
    // The threads that relayed a walk, and how many of them are still at its ranges: those that
    // are done are joined, so that none is still ending when the process forks.
    std::vector<std::thread> relays_;
    std::size_t relaysAtWork_ = 0;
};

/// The ranges of one walk, shared by the threads that take them. A kept thread that comes to it
/// after the walk has returned still holds it: it then finds no range left and never calls the
/// task.
struct Walk : std::enable_shared_from_this<Walk> {
    std::atomic<std::size_t> next {0};
    std::atomic<std::size_t> done {0};
    std::size_t parts = 0;
    in_parts_detail::RunRange run = nullptr;
    const void* task = nullptr;
    // Its threads watch for the next walk once done, while the rouse that keeps them on lasts.
    bool keptOn = false;

    /// Takes the next range that none has taken until none are left. With `relay` (a kept thread,
    /// or a thread one handed on to), after kRelayAfter of ranges and with ranges left, it starts
    /// a thread that goes on in its place; where none can be had, it goes on itself. The thread is
    /// a fresh one: a kept thread that handed on and came back free would take its own offer.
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
                if (KeptThreads::Shared().Relay(shared_from_this()))
                    return;
                relay = false;  // no thread to hand on to: this one goes on
            }
        }
    }

    /// Waits until `count` ranges have returned: asleep, or `watched`, watching for them a while
    /// first.
    void WaitFor(std::size_t count, bool watched = false) const
    {
        if (watched)
            (void)WatchBriefly(kEndWatched, [&] { return done.load(std::memory_order_acquire) >= count; });
        for (std::size_t now = done.load(std::memory_order_acquire); now < count;
             now = done.load(std::memory_order_acquire))
            done.wait(now, std::memory_order_acquire);
    }
};

KeptThreads& KeptThreads::Shared()
{
    static KeptThreads* const kept = std::make_unique<KeptThreads>().release();
    return *kept;
}

KeptThreads::KeptThreads()
{
    // The lock is held across a fork, so that the child's copy of it is not held by a thread
    // the child lacks.
    (void)pthread_atfork([] { Shared().SettleForFork(); }, [] { Shared().mutex_.unlock(); },
                         [] { Shared().ForgetAfterFork(); });
}

void KeptThreads::SettleForFork()
{
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [this] { return starting_ == 0 && relaysAtWork_ == 0; });
    // Past their work they take the lock no more: joined under it, they end all the same.
    for (std::thread& relay : relays_)
        relay.join();
    relays_.clear();
    (void)lock.release();
}

bool KeptThreads::Relay(const std::shared_ptr<Walk>& walk)
{
    const std::lock_guard lock(mutex_);
    if (relaysAtWork_ == 0) {
        for (std::thread& relay : relays_)
            relay.join();
        relays_.clear();
    }
    try {
        relays_.emplace_back([this, walk] {
            walk->Take(true);
            const std::lock_guard done(mutex_);
            --relaysAtWork_;
            settled_.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    ++relaysAtWork_;
    return true;
}

void KeptThreads::ForgetAfterFork()
{
    // The copy is left as it is, never used or destroyed: its count of sleepers is the parent's.
    (void)woken_.release();
    woken_ = std::make_unique<std::condition_variable>();
    offers_.clear();
    offered_.store(0, std::memory_order_relaxed);
    free_ = 0;
    toWake_ = 0;
    toRouse_ = 0;
    toRouseUnwoken_ = 0;
    watching_ = 0;
    started_ = 0;
    starting_ = 0;
    mutex_.unlock();
}

std::size_t KeptThreads::Offer(const std::shared_ptr<Walk>& walk, std::size_t count)
{
    std::size_t wake = 0;
    std::size_t start = 0;
    std::size_t ahead = 0;  // started beside those offered the walk, for the walks after it
    {
        const std::lock_guard lock(mutex_);
        // The offers of walks with no range left go first: on a busy machine the threads woken
        // for a walk may come only after it has returned, and its offers, still waiting, would
        // count against the threads that are free, leaving the walks after it to their calling
        // threads alone while the kept threads sleep.
        std::erase_if(offers_, [](const std::shared_ptr<Walk>& offered) {
            return offered->next.load(std::memory_order_relaxed) >= offered->parts;
        });
        toWake_ = std::min(toWake_, offers_.size());
        // The offers already waiting take free threads first; those beyond the free ones start
        // threads of their own, up to the most kept.
        const std::size_t waiting = offers_.size();
        // Threads watching take offers as they come, the waiting ones first. Those roused and
        // not yet watching are woken for this walk as any that sleep: a wake meant for a thread
        // that is not asleep yet finds none, and a rouse left waiting would hold back the wakes
        // of every walk after it.
        const std::size_t watchers = watching_ > waiting ? watching_ - waiting : 0;
        toRouse_ = 0;
        toRouseUnwoken_ = 0;
        const std::size_t free = free_ > waiting ? free_ - waiting : 0;
        wake = std::min(count, free);
        start = std::min(count - wake, kMostKept - std::min(kMostKept, started_));
        count = wake + start;
        offers_.insert(offers_.end(), count, walk);
        offered_.store(offers_.size(), std::memory_order_release);
        // A walk that starts threads starts as many as a walk that moves objects takes beside
        // its caller, those beyond its own asleep for the walks after it. A large page's first
        // walk is its culling's reading as it is first drawn, on four threads; its first nudge,
        // on eight, started the other four itself (0.15-0.2 ms) and then waited for them to
        // come up.
        ahead = start > 0 && started_ + start < StartedTogether() ? StartedTogether() - started_ - start : 0;
        started_ += start + ahead;
        starting_ += start + ahead;
        // The threads watching take their offers unwoken; the others sleep. Waking a sleeping
        // thread costs the waker about ten microseconds: the caller wakes one, and each woken
        // thread wakes the next ones before it takes a range.
        wake -= std::min(wake, watchers);
        if (wake > 1)
            toWake_ += wake - 1;
    }
    if (wake > 0)
        woken_->notify_one();
    for (std::size_t k = 0; k < start + ahead; ++k) {
        try {
            std::thread([this] { Serve(); }).detach();
        } catch (const std::system_error&) {
            // The offers stay for the kept threads that there are; the threads that have the walk
            // take its ranges meanwhile.
            const std::lock_guard lock(mutex_);
            started_ -= start + ahead - k;
            starting_ -= start + ahead - k;
            settled_.notify_all();
            return count - (start - std::min(start, k));
        }
    }
    return count;
}

void KeptThreads::Serve()
{
    std::unique_lock lock(mutex_);
    --starting_;
    settled_.notify_all();
    ++free_;
    // Until when a thread roused ahead of a walk watches for it.
    auto watchUntil = std::chrono::steady_clock::time_point {};
    for (;;) {
        if (offers_.empty() && Roused() && std::chrono::steady_clock::now() < watchUntil) {
            ++watching_;
            lock.unlock();
            Watch(watchUntil);
            lock.lock();
            --watching_;
        }
        // Asleep at once otherwise: kept threads that watched a while after each walk for the
        // next before they slept took a tenth more CPU for a nudge of a page in one group, and
        // made no walk sooner.
        woken_->wait(lock, [this] { return !offers_.empty() || toRouse_ > 0; });
        if (toRouse_ > 0) {
            --toRouse_;
            const std::size_t wakes = std::min(kWokenByEach, toRouseUnwoken_);
            toRouseUnwoken_ -= wakes;
            watchUntil = std::chrono::steady_clock::now() + kRousedWatch;
            if (wakes > 0) {
                lock.unlock();
                for (std::size_t k = 0; k < wakes; ++k)
                    woken_->notify_one();
                lock.lock();
            }
            if (offers_.empty())
                continue;
        }
        --free_;
        const std::shared_ptr<Walk> walk = std::move(offers_.front());
        offers_.pop_front();
        offered_.store(offers_.size(), std::memory_order_relaxed);
        // A roused thread that comes to a walk with ranges left watches no more once it is done:
        // watching through the end of the walk, and on to the next, cost more CPU than it saved.
        // One that comes after the walk has returned watches on.
        if (walk->next.load(std::memory_order_relaxed) < walk->parts)
            watchUntil = {};
        // More than one: each wake waits for the wakes before it, and the seventh thread of a
        // chain of single wakes came about 0.13 ms into the walk.
        std::size_t wakes = 0;
        while (wakes < kWokenByEach && toWake_ > 0 && offers_.size() > wakes) {
            --toWake_;
            ++wakes;
        }
        lock.unlock();
        for (std::size_t k = 0; k < wakes; ++k)
            woken_->notify_one();
        walk->Take(true);
        if (walk->keptOn)
            watchUntil = std::chrono::steady_clock::now() + kRousedWatch;
        lock.lock();
        ++free_;
    }
}

void KeptThreads::Watch(std::chrono::steady_clock::time_point until) const
{
    while (offered_.load(std::memory_order_acquire) == 0 && Roused()
           && std::chrono::steady_clock::now() < until)
        PauseInWatch();
}

void KeptThreads::Rouse(std::size_t count)
{
    std::size_t wake = 0;
    {
        const std::lock_guard lock(mutex_);
        rouses_.fetch_add(1, std::memory_order_relaxed);
        // Those asleep beyond the offers waiting for them and the threads already roused.
        const std::size_t busy = offers_.size() + toRouse_ + watching_;
        const std::size_t asleep = free_ > busy ? free_ - busy : 0;
        wake = std::min(count, asleep);
        toRouse_ += wake;
        if (wake > 1)
            toRouseUnwoken_ += wake - 1;
    }
    // As for a walk, the caller wakes one and each roused thread the next.
    if (wake > 0)
        woken_->notify_one();
}

void KeptThreads::EndRouse()
{
    rouses_.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace

CZM_RousedWalkThreads::CZM_RousedWalkThreads(std::size_t count)
    : roused_(count > 0)
{
    if (roused_)
        KeptThreads::Shared().Rouse(count);
}

CZM_RousedWalkThreads::~CZM_RousedWalkThreads()
{
    if (roused_)
        KeptThreads::Shared().EndRouse();
}

CZM_WalkThreadsKeptOn::CZM_WalkThreadsKeptOn()
    : keptNextBefore_(std::exchange(keepNextWalk, true))
{
    KeptThreads::Shared().KeepOn();
}

CZM_WalkThreadsKeptOn::~CZM_WalkThreadsKeptOn()
{
    KeptThreads::Shared().EndRouse();
    keepNextWalk = keptNextBefore_;
}

CZM_WorkBesideWalk::CZM_WorkBesideWalk(std::function<void()> work)
    : work_(std::move(work))
    , before_(std::exchange(besideNextWalk, this))
{ }

CZM_WorkBesideWalk::~CZM_WorkBesideWalk()
{
    besideNextWalk = before_;
}

void CZM_WorkBesideWalk::Finish()
{
    if (work_)
        std::exchange(work_, nullptr)();
}

CZM_WalkEndWatched::CZM_WalkEndWatched()
    : before_(std::exchange(endWatched, true))
{ }

CZM_WalkEndWatched::~CZM_WalkEndWatched()
{
    endWatched = before_;
}

void in_parts_detail::TakeRanges(std::size_t parts, std::size_t others, RunRange run, const void* task)
{
    // Walks inside this one's ranges on this thread are waited for as ever.
    struct Restore {
        bool watched;
        ~Restore() { endWatched = watched; }
    } const restore {std::exchange(endWatched, false)};
    const auto walk = std::make_shared<Walk>();
    walk->parts = parts;
    walk->run = run;
    walk->task = task;
    walk->keptOn = std::exchange(keepNextWalk, false);
    // Threads kept between walks, woken for each: starting fresh threads for every walk cost the
    // calling thread about 30 microseconds a thread, a large share of a walk over ten thousand
    // objects.
    const std::size_t offered = KeptThreads::Shared().Offer(walk, others);
    // The threads offered the walk take its first ranges while this one does the work beside it.
    // Should the work throw, the walk still runs every range before the exception leaves.
    std::exception_ptr besideFailed;
    if (offered > 0 && besideNextWalk != nullptr) {
        try {
            besideNextWalk->Finish();
        } catch (...) {
            besideFailed = std::current_exception();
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
    walk->WaitFor(parts, restore.watched);
    if (besideFailed)
        std::rethrow_exception(besideFailed);
}
