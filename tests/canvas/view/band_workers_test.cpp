// The drawing threads run each task of a run once, the first on the calling thread before any
// other it takes, and a run returns only once every task has: what the tasks wrote is all there
// when the next run begins, whichever thread took each.
#include "canvas/view/band_workers.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

TEST(BandWorkers, EachTaskOfEveryRunRunsOnceAndTheRunWaitsForAll)
{
    constexpr int kThreads = 8;
    CZM_BandWorkers workers(kThreads);
    const std::thread::id caller = std::this_thread::get_id();
    // Runs of every size one after the other, the same workers taking part in some and sitting
    // out others; a task that holds its thread up leaves the ones no worker has begun to the
    // threads that are free, the calling one among them.
    const std::array<int, 12> counts {2, 8, 1, 3, 8, 5, 2, 7, 9, 4, 8, 6};
    for (int round = 0; round < 20; ++round) {
        for (std::size_t k = 0; k < counts.size(); ++k) {
            const int count = counts[k];
            const int slow = (round + static_cast<int>(k)) % std::min(count, kThreads);
            SCOPED_TRACE(testing::Message()
                         << "round " << round << ", " << count << " tasks, " << slow << " slow");
            std::array<std::atomic<int>, kThreads + 1> calls {};
            std::array<std::atomic<bool>, kThreads + 1> ended {};
            std::atomic<bool> firstOnCaller {false};
            std::atomic<bool> otherBeforeFirst {false};
            workers.Run(count, [&](int i) {
                if (i == 0) {
                    firstOnCaller = std::this_thread::get_id() == caller;
                } else if (std::this_thread::get_id() == caller && !ended[0]) {
                    otherBeforeFirst = true;
                }
                calls[static_cast<std::size_t>(i)].fetch_add(1);
                if (i == slow) {
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                }
                ended[static_cast<std::size_t>(i)] = true;
            });
            EXPECT_TRUE(firstOnCaller);
            EXPECT_FALSE(otherBeforeFirst);
            for (int i = 0; i <= kThreads; ++i) {
                const bool inRun = i < std::min(count, kThreads);
                EXPECT_EQ(calls[static_cast<std::size_t>(i)].load(), inRun ? 1 : 0) << "task " << i;
                EXPECT_EQ(ended[static_cast<std::size_t>(i)].load(), inRun) << "task " << i;
            }
        }
    }
}

// The caller wakes one worker and each woken one wakes more: every worker a run wants is woken
// for it, in runs of every size after each other, each task waiting until all the run's tasks are
// under way (a task left to the caller would begin only once its own had ended). With the end
// watched, the caller's own task is done while the workers' are under way, and the last task
// outlasts the watch in every other run: the run still returns only once it has ended.
TEST(BandWorkers, EveryWorkerARunWantsIsWokenForIt)
{
    constexpr int kThreads = 8;
    CZM_BandWorkers workers(kThreads);
    for (const bool watched : {false, true}) {
        int run = 0;
        for (const int count : {8, 3, 8, 2, 5, 8, 7, 4, 8}) {
            const auto lastFor = std::chrono::microseconds(++run % 2 == 0 ? 2000 : 0);
            std::atomic<int> begun = 0;
            std::atomic<int> metAll = 0;
            std::atomic<int> ended = 0;
            workers.Run(
                count,
                [&](int i) {
                    begun.fetch_add(1);
                    // Only a lost wake reaches the bound.
                    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                    while (begun.load() < count && std::chrono::steady_clock::now() < giveUp) {
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    }
                    if (begun.load() == count) {
                        metAll.fetch_add(1);
                    }
                    if (i == count - 1) {
                        std::this_thread::sleep_for(lastFor);
                    }
                    ended.fetch_add(1);
                },
                watched);
            EXPECT_EQ(metAll.load(), count) << count << " tasks" << (watched ? ", the end watched" : "");
            EXPECT_EQ(ended.load(), count) << count << " tasks" << (watched ? ", the end watched" : "");
        }
    }
}

// Workers roused ahead of a run look for it on their cores rather than asleep: each run posted
// while they look, however soon after the one before, is taken by all of them (each task waits
// until all the run's tasks are under way, and only a worker that never saw the run leaves one
// waiting until the rousing's time is up); once the rousing ends, they sleep and are woken for
// each run as ever.
TEST(BandWorkers, WorkersRousedAheadTakeEveryRunPostedWhileTheyLook)
{
    constexpr int kThreads = 8;
    CZM_BandWorkers workers(kThreads);
    const auto runAll = [&](int count) {
        std::atomic<int> begun = 0;
        std::atomic<int> metAll = 0;
        const auto posted = std::chrono::steady_clock::now();
        workers.Run(count, [&](int) {
            begun.fetch_add(1);
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (begun.load() < count && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::yield();
            }
            if (begun.load() == count) {
                metAll.fetch_add(1);
            }
        });
        EXPECT_EQ(metAll.load(), count) << count << " tasks";
        EXPECT_LT(std::chrono::steady_clock::now() - posted, std::chrono::seconds(5)) << count << " tasks";
    };
    for (int round = 0; round < 3; ++round) {
        workers.Rouse(kThreads, std::chrono::seconds(60));
        // The first run before the workers may have come to their cores, the later ones at once
        // or after a pause in which they look.
        for (const int count : {8, 8, 3, 8, 2, 8}) {
            runAll(count);
            if (round == 1) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        workers.EndRouse();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        runAll(8);
    }
}

// The bands read what the caller laid before the run (their windows onto the layers) with no
// lock of their own, and the caller ends it once the run returns: the run alone orders the two,
// and the thread checker sees each of these plain reads and writes. Runs of every size come one
// after the other, some with their end watched, one task now and then holding its thread up,
// the workers roused between some runs and left to sleep between others. Two tasks take turns,
// so that a worker running the task of the run before in place of the current one leaves a mark
// of the wrong sign.
TEST(BandWorkers, TasksReadWhatTheCallerLaidBeforeTheRunAndItReadsWhatTheyWrote)
{
    constexpr int kThreads = 8;
    CZM_BandWorkers workers(kThreads);
    std::array<const int*, kThreads> laid {};
    std::array<int, kThreads> drawn {};
    const std::array<int, 2> sources {1000, 2000};
    int slow = -1;
    const auto at = [](int i) { return static_cast<std::size_t>(i); };
    const std::array<std::function<void(int)>, 2> tasks {
        [&](int i) {
            if (i == slow) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            drawn[at(i)] = *laid[at(i)] + i;
        },
        [&](int i) { drawn[at(i)] = -(*laid[at(i)] + i); },
    };
    for (int round = 0; round < 3000; ++round) {
        const int count = 1 + round % kThreads;
        const int source = sources[at(round / 2 % 2)];
        const bool negated = round % 2 == 1;
        slow = round % 5 == 0 ? round % count : -1;
        for (int i = 0; i < count; ++i) {
            laid[at(i)] = &source;
            drawn[at(i)] = 0;
        }
        workers.Run(count, tasks[negated ? 1 : 0], round % 3 == 0);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(drawn[at(i)], negated ? -(source + i) : source + i)
                << "round " << round << ", task " << i << " of " << count;
            laid[at(i)] = nullptr;
        }
        if (round % 4 == 0) {
            workers.Rouse(kThreads, std::chrono::microseconds(300));
        } else if (round % 7 == 0) {
            workers.EndRouse();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
}
