// The threads that take the ranges of walks over many objects (InTakenParts), asked ahead.
#pragma once

#include <cstddef>
#include <functional>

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

/// While it lives, the threads that take the ranges of the first walk this thread starts stay on
/// their cores once they are done, watching for a walk after it (half a millisecond at most)
/// rather than sleeping: work that follows the walk in parts of its own, such as the drawing of a
/// batch move's area, finds them running, and they sleep once they are done with that. Woken
/// afresh, the seven threads of such a drawing came 0.06 ms after the walk had returned, one after
/// another over 0.1 ms more. Whoever opens one hands it to the work it is kept for, which then
/// offers its parts to the walk threads (InPartsBeside) rather than to threads of its own.
class CZM_WalkThreadsKeptOn {
public:
    CZM_WalkThreadsKeptOn();
    ~CZM_WalkThreadsKeptOn();
    CZM_WalkThreadsKeptOn(const CZM_WalkThreadsKeptOn&) = delete;
    CZM_WalkThreadsKeptOn& operator=(const CZM_WalkThreadsKeptOn&) = delete;

private:
    bool keptNextBefore_;
};

/// While it lives, a walk this thread starts on threads beside it (InTakenParts) is waited for by
/// watching its last ranges, a quarter of a millisecond at most, rather than asleep: the ranges of
/// a batch move end close together, and asleep this thread came back to a core some 30
/// microseconds after the last of them had returned. Walks started inside its ranges wait as ever.
class CZM_WalkEndWatched {
public:
    CZM_WalkEndWatched();
    ~CZM_WalkEndWatched();
    CZM_WalkEndWatched(const CZM_WalkEndWatched&) = delete;
    CZM_WalkEndWatched& operator=(const CZM_WalkEndWatched&) = delete;

private:
    bool before_;
};

/// Work the calling thread does beside the first walk it starts on threads beside it while this
/// lives (InTakenParts): once the walk is offered to them, before this thread takes a range. The
/// threads take the first ranges as they wake, while this one does the work it would otherwise do
/// after the walk. The work must read and write nothing that a walk begun meanwhile reads or
/// writes. Finish does it where no walk has.
class CZM_WorkBesideWalk {
public:
    explicit CZM_WorkBesideWalk(std::function<void()> work);
    ~CZM_WorkBesideWalk();
    CZM_WorkBesideWalk(const CZM_WorkBesideWalk&) = delete;
    CZM_WorkBesideWalk& operator=(const CZM_WorkBesideWalk&) = delete;

    /// Does the work unless it was done already.
    void Finish();

private:
    std::function<void()> work_;
    CZM_WorkBesideWalk* before_;
};
