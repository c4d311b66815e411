#include "foundation/system/let_go.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

/// Notes the thread that destroys it: moved from, it notes nothing.
class Noted {
public:
    Noted(std::atomic<int>& count, std::thread::id& thread)
        : count_(&count)
        , thread_(&thread)
    { }
    Noted(Noted&& other) noexcept
        : count_(std::exchange(other.count_, nullptr))
        , thread_(other.thread_)
    { }
    Noted& operator=(Noted&&) = delete;
    ~Noted()
    {
        if (count_ == nullptr)
            return;
        *thread_ = std::this_thread::get_id();
        count_->fetch_add(1);
    }

private:
    std::atomic<int>* count_;
    std::thread::id* thread_;
};

}  // namespace

// What is handed over is destroyed once, on another thread, and Wait returns only after that; a
// Pause keeps it alive until the Pause ends, however long the thread has had.
TEST(LetGoTest, DestroysOnItsThreadOnceNoPauseHoldsItBack)
{
    std::atomic<int> count {0};
    std::thread::id thread;
    CZM_LetGo::Later(Noted(count, thread));
    CZM_LetGo::Wait();
    EXPECT_EQ(count.load(), 1);
    EXPECT_NE(thread, std::this_thread::get_id());

    std::optional<CZM_LetGo::Pause> pause(std::in_place);
    CZM_LetGo::Later(Noted(count, thread));
    CZM_LetGo::Later(std::make_unique<Noted>(count, thread));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(count.load(), 1);
    pause.reset();
    CZM_LetGo::Wait();
    EXPECT_EQ(count.load(), 3);
}

// A child forked while the thread frees something has a releasing thread of its own: what it hands
// over is destroyed and its Wait returns, where it waited for a thread the fork did not copy.
TEST(LetGoTest, AForkedChildFreesWhatItHandsOver)
{
    std::atomic<int> count {0};
    std::thread::id thread;
    CZM_LetGo::Later(Noted(count, thread));
    CZM_LetGo::Wait();
    CZM_LetGo::Later(std::make_unique<int>(7));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10);  // a child that waits for ever ends here, and the test fails
        CZM_LetGo::Later(Noted(count, thread));
        CZM_LetGo::Wait();
        ::_exit(count.load() == 2 && thread != std::this_thread::get_id() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    CZM_LetGo::Wait();
    EXPECT_EQ(count.load(), 1);
}

// A fork that comes while the releasing thread is still starting (its start allocates) leaves the
// child a heap it can use: each of a chain of processes starts its thread, forks at once, and then
// has what it handed over freed by that thread, while its child does the same in turn.
TEST(LetGoTest, AForkAsTheThreadStartsLeavesTheChildAHeapItCanUse)
{
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        constexpr int kGenerations = 30;
        for (int generation = 0; generation < kGenerations; ++generation) {
            ::alarm(20);  // a process whose thread never starts ends here, and the chain fails
            CZM_LetGo::Later(std::make_unique<std::vector<int>>(1000, generation));  // starts its thread
            const pid_t next = ::fork();
            if (next < 0)
                ::_exit(2);
            if (next == 0)
                continue;  // the next generation, on a copy of the heap taken as the thread started
            CZM_LetGo::Wait();
            int status = 0;
            const bool childDone = ::waitpid(next, &status, 0) == next && WIFEXITED(status);
            ::_exit(childDone ? WEXITSTATUS(status) : 1);
        }
        CZM_LetGo::Later(std::make_unique<int>(7));
        CZM_LetGo::Wait();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "chain status " << status;
}
