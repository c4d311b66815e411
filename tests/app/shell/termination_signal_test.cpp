// A request to end reaches the main thread's event loop as one call; a second one would end the
// process by default, and the defaults come back when the catcher goes.
#include "app/startup/termination_signal.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

namespace {

void (*CurrentHandler(int signal))(int)
{
    struct sigaction now { };
    (void)::sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

// SIGHUP comes when the terminal the program was started from closes, SIGINT with Ctrl+C there:
// each asks the program to end as SIGTERM does.
TEST(TerminationSignalTest, EachRequestToEndRunsTheRequestOnceFromTheEventLoop)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        int requests = 0;
        {
            const CZM_TerminationSignal catcher([&requests] { ++requests; });
            ASSERT_TRUE(catcher.IsCatching());
            ASSERT_EQ(std::raise(signal), 0);
            EXPECT_EQ(requests, 0) << "nothing runs inside the signal handler";
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (requests == 0 && std::chrono::steady_clock::now() < deadline) {
                QCoreApplication::processEvents();
            }
            EXPECT_EQ(requests, 1);
            for (const int any : {SIGTERM, SIGHUP, SIGINT}) {
                EXPECT_EQ(CurrentHandler(any), SIG_DFL)
                    << "a second request (" << any << ") ends the process";
            }
        }
        {
            const CZM_TerminationSignal catcher([] {});
            EXPECT_NE(CurrentHandler(signal), SIG_DFL);
        }
        EXPECT_EQ(CurrentHandler(signal), SIG_DFL);
    }
}

// Started under nohup, the program keeps the terminal's SIGHUP ignored, as it was asked to.
TEST(TerminationSignalTest, ASignalIgnoredAtTheStartStaysIgnored)
{
    std::signal(SIGHUP, SIG_IGN);
    {
        const CZM_TerminationSignal catcher([] {});
        ASSERT_TRUE(catcher.IsCatching());
        EXPECT_EQ(CurrentHandler(SIGHUP), SIG_IGN);
        EXPECT_NE(CurrentHandler(SIGTERM), SIG_DFL);
    }
    EXPECT_EQ(CurrentHandler(SIGHUP), SIG_IGN);
    std::signal(SIGHUP, SIG_DFL);
}

}  // namespace
