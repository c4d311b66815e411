// CZM_BesideThread: one thread that runs a task beside the calling thread's own work, such as the
// sorting of the page into its sharp slices beside a step's recording. It is started by the first
// task and then waits for the next: made anew for each step, a thread cost the calling thread a
// twentieth of a millisecond or more, on the path the step waits for, and began its task as much
// again later.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

class CZM_BesideThread {
public:
    CZM_BesideThread() = default;
    /// Stops the task under way, if any, and the thread.
    ~CZM_BesideThread();
    CZM_BesideThread(const CZM_BesideThread&) = delete;
    CZM_BesideThread& operator=(const CZM_BesideThread&) = delete;

    /// Starts the thread ahead of its first task, where it has not started: the start held the
    /// first task's caller a tenth of a millisecond.
    void Prepare();
    /// Runs `task` on the thread, which is handed the token of a stop that Stop requests. One
    /// task at a time: the last one started has been waited for (Busy is false).
    void Start(std::function<void(const std::stop_token&)> task);
    /// A task was started and not yet waited for.
    bool Busy() const { return busy_; }
    /// Asks the task started to stop and waits until it has returned; nothing without one.
    void Stop();
    /// Waits until the task started has returned, without asking it to stop; nothing without one.
    void Wait();

private:
    /// Starts the thread where it has not started; called under the lock.
    void StartThread();
    void Work(const std::stop_token& stop);

    bool busy_ = false;  // read and written by the starting thread alone
    std::mutex mutex_;
    std::condition_variable_any posted_;  // a task was posted, or the thread is to end
    std::condition_variable ended_;  // the task posted has returned
    std::function<void(const std::stop_token&)> task_;  // posted and not yet taken
    std::stop_source stop_;  // the current task's
    std::atomic<bool> running_ = false;  // a task is posted or under way; written under the lock
    std::jthread thread_;  // last: it ends before what it uses
};
