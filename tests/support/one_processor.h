// The calling thread held to one processor, as a launcher or a container that allows only one
// would hold the program, so that what it starts runs as it does with no second processor.
#pragma once

#include <sched.h>

namespace marlo::test {

/// Holds the calling thread to the processor it is on while it lives; threads it starts meanwhile
/// inherit that. Gives the thread its processors back when it goes.
class OnOneProcessor {
public:
    OnOneProcessor()
    {
        CPU_ZERO(&all_);
        held_ = sched_getaffinity(0, sizeof all_, &all_) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu() >= 0 ? sched_getcpu() : 0, &one);
        held_ = held_ && sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OnOneProcessor()
    {
        if (held_)
            (void)sched_setaffinity(0, sizeof all_, &all_);
    }
    OnOneProcessor(const OnOneProcessor&) = delete;
    OnOneProcessor& operator=(const OnOneProcessor&) = delete;

    /// Whether the thread is held to one processor.
    bool Held() const { return held_; }

private:
    cpu_set_t all_;
    bool held_ = false;
};

}  // namespace marlo::test
