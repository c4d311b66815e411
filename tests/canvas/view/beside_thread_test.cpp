// The thread beside runs each task it is given on one thread kept from task to task, away from
// the caller; Stop asks the task under way to stop and returns only once it has, so that what the
// task wrote is there for the caller, and a thread going away stops the task it runs first. Wait
// returns once the task has ended by itself, never asking it to stop.
#include "canvas/view/beside_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stop_token>
#include <thread>

TEST(BesideThread, RunsEachTaskOnOneKeptThreadAndStopWaitsForItsEnd)
{
    CZM_BesideThread beside;
    EXPECT_FALSE(beside.Busy());
    beside.Stop();  // nothing started: nothing to wait for
    std::thread::id first {};
    for (int task = 0; task < 50; ++task) {
        SCOPED_TRACE(testing::Message() << "task " << task);
        std::thread::id ranOn {};
        bool sawStop = false;
        bool ended = false;
        std::atomic<bool> begun {false};
        // Every other task runs until it is asked to stop; the others end by themselves, before
        // or after the caller comes to Stop.
        const bool untilStopped = task % 2 == 0;
        beside.Start([&](const std::stop_token& stop) {
            ranOn = std::this_thread::get_id();
            begun = true;
            if (untilStopped) {
                while (!stop.stop_requested()) {
                    std::this_thread::yield();
                }
                sawStop = true;
            } else if (task % 4 == 1) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            ended = true;
        });
        EXPECT_TRUE(beside.Busy());
        if (untilStopped) {
            while (!begun) {
                std::this_thread::yield();
            }
        }
        beside.Stop();
        EXPECT_FALSE(beside.Busy());
        // Read after Stop with no other wait: Stop returned after the task did.
        EXPECT_TRUE(ended);
        EXPECT_EQ(sawStop, untilStopped);
        EXPECT_NE(ranOn, std::this_thread::get_id());
        if (task == 0) {
            first = ranOn;
        }
        EXPECT_EQ(ranOn, first);
    }
}

TEST(BesideThread, GoingAwayStopsTheTaskUnderWayAndWaitsForIt)
{
    std::atomic<bool> ended {false};
    {
        CZM_BesideThread beside;
        std::atomic<bool> begun {false};
        beside.Start([&](const std::stop_token& stop) {
            begun = true;
            while (!stop.stop_requested()) {
                std::this_thread::yield();
            }
            ended = true;
        });
        while (!begun) {
            std::this_thread::yield();
        }
    }
    EXPECT_TRUE(ended);
}

TEST(BesideThread, WaitLetsTheTaskEndByItselfOnTheThreadStartedAhead)
{
    CZM_BesideThread beside;
    beside.Prepare();
    beside.Wait();  // nothing started: nothing to wait for
    for (int task = 0; task < 20; ++task) {
        SCOPED_TRACE(testing::Message() << "task " << task);
        bool stopAsked = true;
        bool ended = false;
        std::thread::id ranOn {};
        beside.Start([&](const std::stop_token& stop) {
            ranOn = std::this_thread::get_id();
            // Long enough for the caller to be waiting before it ends, every other time.
            if (task % 2 == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
            stopAsked = stop.stop_requested();
            ended = true;
        });
        beside.Wait();
        EXPECT_FALSE(beside.Busy());
        EXPECT_TRUE(ended);
        EXPECT_FALSE(stopAsked);
        EXPECT_NE(ranOn, std::this_thread::get_id());
    }
}
