// CZM_BandWorkers: the threads that draw the bands of one drawing of the page. They are started
// by the first drawing that needs them and then wait for the next, so a zoom or scroll step pays
// for no thread creation: starting seven threads took 5-15 ms on a busy machine, during which the
// first and last bands had not begun.
#pragma once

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

    /// Calls task(i) for each i in [0, count): 0 on the calling thread, the others each on a
    /// worker of its own. Returns when every call has returned. `count` is at most the threads.
    void Run(int count, const std::function<void(int)>& task);

private:
    void Work(const std::stop_token& stop, int index);

    const int threads_;
    std::mutex mutex_;
    std::condition_variable_any wake_;  // a new run was posted, or the workers are to stop
    std::condition_variable finished_;  // the last worker of a run is done
    const std::function<void(int)>* task_ = nullptr;  // the run's task, owned by Run's caller
    std::uint64_t run_ = 0;  // counts the runs posted
    int count_ = 0;  // tasks of the current run
    int pending_ = 0;  // worker tasks of the current run not yet done
    std::vector<std::jthread> workers_;  // worker i - 1 takes task i; started on first use
};
