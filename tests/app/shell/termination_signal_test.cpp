// SIGTERM reaches the main thread's event loop as one call; a second signal would end the
// process by default, and the default comes back when the catcher goes.
#include "app/startup/termination_signal.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

namespace {

void (*CurrentHandler())(int)
{
    struct sigaction now { };
    (void)::sigaction(SIGTERM, nullptr, &now);
    return now.sa_handler;
}

TEST(TerminationSignalTest, SigtermRunsTheRequestOnceFromTheEventLoop)
{
    int requests = 0;
    {
        const CZM_TerminationSignal catcher([&requests] { ++requests; });
        ASSERT_TRUE(catcher.IsCatching());
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_EQ(requests, 0) << "nothing runs inside the signal handler";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (requests == 0 && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(requests, 1);
        EXPECT_EQ(CurrentHandler(), SIG_DFL) << "a second SIGTERM ends the process";
    }
    {
        const CZM_TerminationSignal catcher([] {});
        EXPECT_NE(CurrentHandler(), SIG_DFL);
    }
    EXPECT_EQ(CurrentHandler(), SIG_DFL);
}

}  // namespace
