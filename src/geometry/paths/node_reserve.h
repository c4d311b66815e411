// CZM_NodeReserve: slots for the nodes a thread is about to make, taken from the node pool at once.
// While one lives on a thread, the paths built there through a node run (CZM_PathNodeRun) take
// their slots from it: threads that copy many small paths side by side wait for the pool's lock
// once a range of objects, not once a path, and each thread's nodes lie side by side.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

class CZM_NodeReserve {
public:
    /// Takes `slots` slots from the pool under one lock. Throws std::bad_alloc.
    explicit CZM_NodeReserve(std::size_t slots);
    /// Gives back the slots no run took.
    ~CZM_NodeReserve();
    CZM_NodeReserve(const CZM_NodeReserve&) = delete;
    CZM_NodeReserve& operator=(const CZM_NodeReserve&) = delete;

    /// Fills `slots` from this thread's newest reserve; false, taking nothing, when the thread
    /// has none or it holds fewer.
    static bool Take(std::span<void*> slots);

private:
    std::vector<void*> slots_;
    std::size_t next_ = 0;
    CZM_NodeReserve* outer_ = nullptr;
};
