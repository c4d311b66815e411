#include "foundation/system/in_parts.h"
#include "foundation/system/walk_threads.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct Taken {
    std::size_t calls = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

/// How many threads took the ranges of a walk of eight ranges on up to four. Each range holds its
/// thread until a second thread has taken one: the calling thread, which starts at once, would
/// otherwise take them all wherever the machine is slow to give a woken thread a core. Only a walk
/// that no other thread joins waits out the bound.
std::size_t ThreadsTaking()
{
    std::mutex mutex;
    std::set<std::thread::id> seen;
    std::atomic<bool> joined {false};
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    InTakenParts(8, 8, 4, [&](std::size_t, std::size_t, std::size_t) {
        {
            const std::lock_guard lock(mutex);
            seen.insert(std::this_thread::get_id());
            joined = joined || seen.size() > 1;
        }
        while (!joined && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    return seen.size();
}

}  // namespace

// Every range is run once, whichever thread takes it, the ranges in order cover the items once
// each, and the call returns only once every range has: what the ranges wrote is all there. A
// range that holds its thread up leaves the others to the threads that are free; ranges long
// enough that the threads started for them hand on to fresh ones are taken so too. So too when
// the calling thread watches for the walk's end: it sleeps once its watch is over, as behind
// ranges of other threads that take 5 ms (the calling thread's own wait until one has begun).
TEST(InTakenParts, EachRangeRunsOnceAndTheCallWaitsForAll)
{
    struct Case {
        std::size_t count;
        std::size_t parts;
        std::size_t threads;
        bool firstIsSlow;
        bool eachIsSlow = false;
        bool othersAreSlow = false;
    };
    for (const Case c :
         {Case {0, 1, 1, false}, Case {10, 1, 4, false}, Case {10, 4, 1, false}, Case {1000, 7, 3, false},
          Case {1000, 48, 8, false}, Case {5, 8, 8, false}, Case {4096, 16, 4, true},
          Case {2000, 200, 4, false, true}, Case {64, 8, 4, false, false, true}}) {
        for (const bool watched : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.count << " in " << c.parts << " on " << c.threads
                                            << (watched ? ", its end watched" : ""));
            std::optional<CZM_WalkEndWatched> endWatched;
            if (watched)
                endWatched.emplace();
            std::vector<Taken> taken(c.parts);
            std::vector<std::size_t> items(c.count, 0);
            const std::thread::id caller = std::this_thread::get_id();
            std::atomic<bool> otherBegun = false;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            InTakenParts(
                c.count, c.parts, c.threads, [&](std::size_t part, std::size_t begin, std::size_t end) {
                    if (c.othersAreSlow && std::this_thread::get_id() != caller) {
                        otherBegun = true;
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                    while (c.othersAreSlow && !otherBegun && std::chrono::steady_clock::now() < giveUp)
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    if (c.firstIsSlow && part == 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    if (c.eachIsSlow)
                        std::this_thread::sleep_for(std::chrono::microseconds(150));
                    taken[part] = {taken[part].calls + 1, begin, end};
                    for (std::size_t i = begin; i < end; ++i)
                        ++items[i];
                });
            std::size_t next = 0;
            for (std::size_t part = 0; part < c.parts; ++part) {
                ASSERT_EQ(taken[part].calls, 1U) << part;
                ASSERT_EQ(taken[part].begin, next) << part;
                ASSERT_GE(taken[part].end, taken[part].begin) << part;
                next = taken[part].end;
            }
            EXPECT_EQ(next, c.count);
            for (std::size_t i = 0; i < c.count; ++i)
                ASSERT_EQ(items[i], 1U) << i;
        }
    }
}

// Walks asked for from several threads at once, and from inside a range of another walk, each
// run every range once and return.
TEST(InTakenParts, WalksAtOnceAndInsideOthersEachRunEveryRange)
{
    constexpr std::size_t kOuter = 6;
    constexpr std::size_t kInner = 64;
    std::vector<std::atomic<std::size_t>> runs(4 * kOuter * kInner);
    std::vector<std::jthread> askers;
    for (std::size_t asker = 0; asker < 4; ++asker) {
        askers.emplace_back([&, asker] {
            InTakenParts(kOuter, kOuter, 8, [&](std::size_t outer, std::size_t, std::size_t) {
                InTakenParts(kInner * 10, kInner, 8,
                             [&](std::size_t inner, std::size_t begin, std::size_t end) {
                                 if (end - begin == 10)
                                     runs[(asker * kOuter + outer) * kInner + inner].fetch_add(1);
                             });
            });
        });
    }
    askers.clear();
    for (std::size_t k = 0; k < runs.size(); ++k)
        ASSERT_EQ(runs[k].load(), 1U) << k;
}

// A range that throws on the calling thread ends the walk: no range begins after it, and the
// exception leaves only once the ranges under way on other threads have returned, as they use
// what lives in the caller's frame.
TEST(InTakenParts, AThrowOnTheCallingThreadWaitsForTheRangesUnderWay)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> underWay = 0;
    std::atomic<int> afterThrow = 0;
    std::atomic<bool> thrown = false;
    bool caught = false;
    try {
        InTakenParts(64, 64, 4, [&](std::size_t, std::size_t, std::size_t) {
            if (thrown.load())
                afterThrow.fetch_add(1);
            if (std::this_thread::get_id() == caller) {
                thrown = true;
                throw std::runtime_error("range failed");
            }
            underWay.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            underWay.fetch_sub(1);
        });
    } catch (const std::runtime_error&) {
        caught = true;
        EXPECT_EQ(underWay.load(), 0);
    }
    EXPECT_TRUE(caught);
    // Those that had taken a range as the throw came may still begin it; no more than they.
    EXPECT_LE(afterThrow.load(), 3);
}

// The threads kept between walks take the ranges of walk after walk, and a forked child, which has
// none of its parent's threads, gets threads of its own for its walks rather than waiting for
// those it lacks: its walks would then run on the calling thread alone.
TEST(InTakenParts, WalkAfterWalkAndInAForkedChildRunOnMoreThanOneThread)
{
    for (int walk = 0; walk < 10; ++walk)
        ASSERT_GT(ThreadsTaking(), 1U) << walk;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(ThreadsTaking() > 1 && ThreadsTaking() > 1 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A walk that wants seven threads besides the caller has all seven at once, walk after walk, as
// the kept threads asleep wake one another in turn: each range waits until all eight are under
// way, so a thread left asleep leaves the walk one range short until the wait gives up.
namespace {

constexpr std::size_t kRangesMeeting = 8;

/// A walk of eight ranges, each waiting until all eight are under way: how many saw them all. A
/// thread left asleep leaves the walk one range short until the wait gives up.
std::size_t WalkMeetingAll()
{
    std::atomic<std::size_t> begun = 0;
    std::atomic<std::size_t> metAll = 0;
    InTakenParts(kRangesMeeting, kRangesMeeting, kRangesMeeting, [&](std::size_t, std::size_t, std::size_t) {
        begun.fetch_add(1);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (begun.load() < kRangesMeeting && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (begun.load() == kRangesMeeting)
            metAll.fetch_add(1);
    });
    return metAll.load();
}

}  // namespace

TEST(InTakenParts, EveryThreadAWalkWantsIsWokenForIt)
{
    for (int walk = 0; walk < 5; ++walk)
        EXPECT_EQ(WalkMeetingAll(), kRangesMeeting) << walk;
}

// The first walk that starts threads, however few it wants, starts as many as a walk that moves
// objects takes beside its caller: the first such walk then finds them asleep rather than starting
// them itself, and every one of them takes its ranges. A forked child starts with none.
TEST(InTakenParts, TheFirstWalkToStartThreadsInAForkedChildStartsThoseOfAMovingWalk)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InTakenParts(2, 2, 2, [](std::size_t, std::size_t, std::size_t) {});
        const auto tasks = std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                         std::filesystem::directory_iterator {});
        // The caller and the threads beside it; the walk's own one at least.
        const auto moving = static_cast<std::ptrdiff_t>(std::max<std::size_t>(
            2, PartsFor(kMostMovingParts * kObjectsPerMovingPart, kObjectsPerMovingPart, kMostMovingParts)));
        ::_exit(tasks == moving && WalkMeetingAll() == kRangesMeeting ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Threads roused ahead of walks take their ranges as they come, and those the rouse did not reach
// are woken for them as ever: a walk that wants seven threads besides the caller has all seven
// whether it comes at once after the rouse, after the roused threads have watched their longest
// and gone back to sleep, after a rouse of fewer threads than it wants or of more than are kept,
// after another walk that the roused threads took first, or once the rouse has ended.
TEST(InTakenParts, AWalkAfterARouseHasEveryThreadItWants)
{
    // The threads are kept once a walk has wanted them.
    ASSERT_EQ(WalkMeetingAll(), kRangesMeeting);
    struct Case {
        std::size_t roused;
        int pauseMs = 0;
        bool walkBetween = false;
        bool endedFirst = false;
    };
    for (const Case c : {Case {7}, Case {7, 20}, Case {3}, Case {100}, Case {7, 0, true},
                         Case {7, 0, true, true}, Case {7, 20, false, true}}) {
        SCOPED_TRACE(testing::Message()
                     << c.roused << " roused, " << c.pauseMs << " ms"
                     << (c.walkBetween ? ", a walk between" : "") << (c.endedFirst ? ", ended first" : ""));
        for (int walk = 0; walk < 5; ++walk) {
            std::optional<CZM_RousedWalkThreads> roused(std::in_place, c.roused);
            std::this_thread::sleep_for(std::chrono::milliseconds(c.pauseMs));
            if (c.walkBetween)
                InTakenParts(64, 16, 4, [](std::size_t, std::size_t, std::size_t) {});
            if (c.endedFirst)
                roused.reset();
            EXPECT_EQ(WalkMeetingAll(), kRangesMeeting) << walk;
        }
    }
}

// Work beside a walk runs once, on the calling thread, before that thread takes any range of the
// first walk it offers to other threads, which take ranges meanwhile; Finish does not run it
// again. A walk the calling thread takes alone leaves it to Finish, a second Finish runs nothing,
// and a work let go unrun is never run by a later walk.
TEST(InTakenParts, WorkBesideAWalkRunsOnceBeforeTheCallingThreadTakesARange)
{
    constexpr std::size_t kParts = 16;
    const std::thread::id caller = std::this_thread::get_id();
    for (const std::size_t threads : {std::size_t {4}, std::size_t {1}}) {
        SCOPED_TRACE(testing::Message() << "on " << threads << " threads");
        std::atomic<std::size_t> begun = 0;
        std::atomic<bool> callerTook = false;
        int runs = 0;
        bool callerTookBefore = true;
        std::size_t begunWhileRunning = 0;
        CZM_WorkBesideWalk beside([&] {
            ++runs;
            callerTookBefore = callerTook.load();
            // Until another thread has begun a range, or the bound.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (threads > 1 && begun.load() == 0 && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            begunWhileRunning = begun.load();
        });
        // Ranges long enough that a calling thread that takes ranges first takes one of them.
        const auto walk = [&] {
            InTakenParts(kParts, kParts, threads, [&](std::size_t, std::size_t, std::size_t) {
                if (std::this_thread::get_id() == caller)
                    callerTook = true;
                begun.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        };
        walk();
        EXPECT_EQ(runs, threads > 1 ? 1 : 0);
        beside.Finish();
        EXPECT_EQ(runs, 1);
        if (threads > 1) {
            EXPECT_FALSE(callerTookBefore);
            EXPECT_GT(begunWhileRunning, 0U);
        }
        walk();
        beside.Finish();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(begun.load(), 2 * kParts);
    }
    int unrun = 0;
    {
        const CZM_WorkBesideWalk beside([&unrun] { ++unrun; });
    }
    InTakenParts(kParts, kParts, 4, [](std::size_t, std::size_t, std::size_t) {});
    EXPECT_EQ(unrun, 0);
}

// A work beside a walk that throws leaves the walk to every range before its exception comes out
// of the walk: the ranges on other threads use the task in the caller's frame.
TEST(InTakenParts, WorkBesideAWalkThatThrowsComesOutOnceEveryRangeHasRun)
{
    constexpr std::size_t kParts = 32;
    std::atomic<std::size_t> done = 0;
    CZM_WorkBesideWalk beside([] { throw std::runtime_error("work beside failed"); });
    bool caught = false;
    try {
        InTakenParts(kParts, kParts, 4, [&](std::size_t, std::size_t, std::size_t) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            done.fetch_add(1);
        });
    } catch (const std::runtime_error&) {
        caught = true;
        EXPECT_EQ(done.load(), kParts);
    }
    EXPECT_TRUE(caught);
}

// Each part of a walk beside work on the calling thread has a thread of its own: the work holds
// the calling thread until every part is under way, and each part waits until all are, so a
// part left to the calling thread would keep them all waiting until the bound. The work runs
// once, before the calling thread could take a part, and Finish runs it no more. Without work
// beside, the calling thread takes parts too, and each part runs once.
TEST(InTakenParts, EachPartOfAWalkBesideWorkHasAThreadOfItsOwn)
{
    constexpr std::size_t kParts = 7;
    const std::thread::id caller = std::this_thread::get_id();
    const auto waitUntil = [](const auto& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    };
    for (const bool withWork : {true, false}) {
        SCOPED_TRACE(withWork ? "beside work" : "no work beside");
        for (int walk = 0; walk < 5; ++walk) {
            std::atomic<std::size_t> begun = 0;
            std::atomic<std::size_t> metAll = 0;
            std::atomic<bool> callerTook = false;
            std::array<std::atomic<int>, kParts> runs {};
            int workRuns = 0;
            std::optional<CZM_WorkBesideWalk> beside;
            if (withWork) {
                beside.emplace([&] {
                    ++workRuns;
                    waitUntil([&] { return begun.load() == kParts; });
                });
            }
            InPartsBeside(kParts, [&](std::size_t part) {
                if (std::this_thread::get_id() == caller)
                    callerTook = true;
                runs[part].fetch_add(1);
                begun.fetch_add(1);
                if (withWork) {
                    waitUntil([&] { return begun.load() == kParts; });
                    if (begun.load() == kParts)
                        metAll.fetch_add(1);
                }
            });
            if (beside)
                beside->Finish();
            for (std::size_t part = 0; part < kParts; ++part)
                EXPECT_EQ(runs[part].load(), 1) << part;
            if (withWork) {
                EXPECT_EQ(workRuns, 1) << walk;
                EXPECT_EQ(metAll.load(), kParts) << walk;
                EXPECT_FALSE(callerTook.load()) << walk;
            }
        }
    }
}

// The threads of a walk kept on their cores once done take the walk that follows, and those after
// it, which keep none, wake them as ever: a walk that comes after they have watched their longest
// and slept again, after a nested keeping that started no walk, or after the keeping has ended,
// still has every thread it wants.
TEST(InTakenParts, WalksWhileTheirThreadsAreKeptOnHaveEveryThreadTheyWant)
{
    ASSERT_EQ(WalkMeetingAll(), kRangesMeeting);
    for (int walk = 0; walk < 5; ++walk) {
        {
            const CZM_WalkThreadsKeptOn kept;
            EXPECT_EQ(WalkMeetingAll(), kRangesMeeting) << walk;
            EXPECT_EQ(WalkMeetingAll(), kRangesMeeting) << walk;
            {
                const CZM_WalkThreadsKeptOn inner;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            EXPECT_EQ(WalkMeetingAll(), kRangesMeeting) << walk;
        }
        EXPECT_EQ(WalkMeetingAll(), kRangesMeeting) << walk;
    }
}
