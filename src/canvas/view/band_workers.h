// CZM_BandWorkers: the threads that draw the bands of one drawing of the page. They are started
// by the first drawing that needs them and then wait for the next, so a zoom or scroll step pays
// for no thread creation: starting seven threads took 5-15 ms on a busy machine, during which the
// first and last bands had not begun.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

class CZM_BandWorkers {
public:
    /// At most `threads` tasks run at once, the calling thread's included.
    explicit CZM_BandWorkers(int threads);
    ~CZM_BandWorkers();
    CZM_BandWorkers(const CZM_BandWorkers&) = delete;
    CZM_BandWorkers& operator=(const CZM_BandWorkers&) = delete;

    /// Calls task(i) once for each i in [0, count): 0 on the calling thread first, each other
    /// one on the first thread free to take it, a worker or, once its own task is done, the
    /// calling thread. Returns when every call has returned: it waits for the calls under way,
    /// never for a worker the system has not started yet, which then finds none left. `count` is
    /// at most the threads. With `watchEnd`, the calling thread, once it has no task left to
    /// take, watches for the calls under way a quarter of a millisecond at most before it sleeps
    /// until they return: asleep, it came back to its core some 60 microseconds after the last
    /// band beside a step's record had returned.
    void Run(int count, const std::function<void(int)>& task, bool watchEnd = false);
    /// Wakes the workers a run of `count` tasks would take, ahead of it: each one woken looks for
    /// a run for `held`, then sleeps again. A run posted meanwhile finds them on their cores,
    /// where one woken at the run came to its first task a quarter of a millisecond to a
    /// millisecond later, its wake passed on from worker to worker.
    void Rouse(int count, std::chrono::microseconds held);
    /// Lets the roused workers sleep once their tasks are done: no run is due.
    void EndRouse();

private:
    void Work(const std::stop_token& stop);

    const int threads_;
    std::mutex mutex_;
    std::condition_variable_any wake_;  // a new run was posted, or the workers are to stop
    std::condition_variable finished_;  // the last worker of a run is done
    const std::function<void(int)>* task_ = nullptr;  // the run's task, owned by Run's caller
    int count_ = 0;  // tasks of the current run; 0 once it has returned
    int next_ = 0;  // the current run's next task that no thread has taken
    std::atomic<int> running_ = 0;  // tasks of the current run under way on the workers
    int toWake_ = 0;  // sleeping workers the woken ones still wake for the current run
    std::uint64_t rousings_ = 0;  // Rouse calls so far: a worker serves each once
    // Until when the roused workers look for a run, in ticks of the steady clock: read by them
    // while they look, without the lock.
    std::atomic<std::chrono::steady_clock::rep> rousedUntil_ = 0;
    std::atomic<std::uint64_t> posts_ = 0;  // runs posted so far, looked for by roused workers
    std::vector<std::jthread> workers_;  // as many as the largest run wants, started on first use
};
