// The threads that take the ranges of walks over many objects (InTakenParts), asked ahead.
#pragma once

#include <cstddef>

/// Rouses up to `count` of the threads kept between walks that sleep, for a walk about to come:
/// while it lives they watch for the walk instead of sleeping, so that the walk finds them running
/// rather than waiting for each to be woken and to reach a core. Each sleeps again once it has
/// taken ranges of a walk, once the rouse ends, or after half a millisecond at most. Threads
/// not yet started are left to the walk to start. Nothing for a count of none.
class CZM_RousedWalkThreads {
public:
    explicit CZM_RousedWalkThreads(std::size_t count);
    ~CZM_RousedWalkThreads();
    CZM_RousedWalkThreads(const CZM_RousedWalkThreads&) = delete;
    CZM_RousedWalkThreads& operator=(const CZM_RousedWalkThreads&) = delete;

private:
    bool roused_;
};
