// Waiting for work that other threads are about to finish, within microseconds: a thread that
// sleeps comes back to a core tens of microseconds after it is woken, so it watches first.
#pragma once

#include <chrono>
#include <cstddef>
#include <thread>

/// Tells the processor that this thread is in a watch loop (it lets the core's other thread run).
inline void PauseInWatch()
{
#if defined(__x86_64__)
    __builtin_ia32_pause();
#endif
}

/// Watches until `done()` holds, for `most` at most; true when it does. Every 64 turns the clock is
/// read and the core given to any thread that waits for it, so that a watch never holds back for
/// long the work it watches for on the same core. The caller sleeps until `done` once it is false.
template <typename Done> bool WatchBriefly(std::chrono::microseconds most, Done&& done)
{
    constexpr std::size_t kTurnsBetweenLooks = 64;
    const auto until = std::chrono::steady_clock::now() + most;
    for (std::size_t turn = 1; !done(); ++turn) {
        if (turn % kTurnsBetweenLooks == 0) {
            if (std::chrono::steady_clock::now() >= until) {
                return false;
            }
            std::this_thread::yield();
        }
        PauseInWatch();
    }
    return true;
}
