/*
 * Counts the processors in the calling thread's affinity mask, never fewer than 1.
 */
#include "foundation/system/processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace marlo {

unsigned UsableProcessors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
    // Reached when the mask cannot be read; hardware_concurrency may return 0.
    return std::max(1U, std::thread::hardware_concurrency());
}

}  // namespace marlo
