#include "foundation/system/let_go.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>
#include <vector>

namespace {

void BeforeFork();
void AfterForkInParent();
void AfterForkInChild();

/// What waits to be destroyed and the one thread that destroys it. It lives until the process
/// ends and is never destroyed: documents closed at exit still hand over their forms, and the
/// thread may be freeing some then.
class Releaser {
public:
    void Hand(std::unique_ptr<CZM_LetGo::Item> item)
    {
        std::unique_lock locked(mutex_);
        if (!started_) {
            try {
                std::thread(&Releaser::Run, this).detach();
                started_ = true;
                starting_ = true;
                if (!forkHandled_)
                    forkHandled_ = ::pthread_atfork(&BeforeFork, &AfterForkInParent, &AfterForkInChild) == 0;
            } catch (const std::system_error&) {
                locked.unlock();
                item.reset();  // no thread to be had: destroyed here, as before
                return;
            }
        }
        waiting_.push_back(std::move(item));
        changed_.notify_all();
    }

    void HoldBack()
    {
        const std::lock_guard locked(mutex_);
        ++held_;
    }
    void Resume()
    {
        const std::lock_guard locked(mutex_);
        --held_;
        changed_.notify_all();
    }

    void Wait()
    {
        std::unique_lock locked(mutex_);
        changed_.wait(locked, [this] { return waiting_.empty() && !freeing_; });
    }

    /// A fork copies only the forking thread: it waits until the releasing thread is between
    /// batches, and past its own start (which allocates too), so that no lock of the heap is held
    /// by a thread the child will not have, and holds the queue until the fork is done.
    void LockForFork()
    {
        std::unique_lock locked(mutex_);
        changed_.wait(locked, [this] { return !freeing_ && !starting_; });
        (void)locked.release();
    }
    void UnlockInParent() { mutex_.unlock(); }
    /// The child has no releasing thread, and its copies of the lock and the condition hold the
    /// parent's threads: both are made anew, and the next item handed over starts a thread,
    /// which also takes what the parent had queued.
    void ResetInChild()
    {
        std::construct_at(&mutex_);
        std::construct_at(&changed_);
        started_ = false;
        starting_ = false;
    }

private:
    [[noreturn]] void Run()
    {
        std::unique_lock locked(mutex_);
        starting_ = false;
        changed_.notify_all();
        for (;;) {
            changed_.wait(locked, [this] { return !waiting_.empty() && held_ == 0; });
            std::vector<std::unique_ptr<CZM_LetGo::Item>> taken;
            taken.swap(waiting_);
            freeing_ = true;
            locked.unlock();
            // The list's own block goes too while the thread counts as freeing: a fork waits.
            std::vector<std::unique_ptr<CZM_LetGo::Item>>().swap(taken);
            locked.lock();
            freeing_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<CZM_LetGo::Item>> waiting_;
    bool freeing_ = false;
    bool starting_ = false;  // the thread made and not yet at its queue
    int held_ = 0;
    bool started_ = false;
    bool forkHandled_ = false;
};

Releaser& TheReleaser()
{
    static union Lasting {
        Releaser releaser;
        Lasting() { std::construct_at(&releaser); }
        ~Lasting() { }
    } lasting;
    return lasting.releaser;
}

void BeforeFork()
{
    TheReleaser().LockForFork();
}

void AfterForkInParent()
{
    TheReleaser().UnlockInParent();
}

void AfterForkInChild()
{
    TheReleaser().ResetInChild();
}

}  // namespace

void CZM_LetGo::Hand(std::unique_ptr<Item> item)
{
    TheReleaser().Hand(std::move(item));
}

CZM_LetGo::Pause::Pause()
{
    TheReleaser().HoldBack();
}

CZM_LetGo::Pause::~Pause()
{
    TheReleaser().Resume();
}

void CZM_LetGo::Wait()
{
    TheReleaser().Wait();
}
