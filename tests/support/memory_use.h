// What a piece of work costs in the process's resident memory, read from its own status.
#pragma once

#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <string_view>
#include <utility>

namespace marlo::test {

/// A field of /proc/self/status, in kilobytes.
inline double StatusKilobytes(std::string_view field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field))
            return std::stod(line.substr(field.size()));
    }
    return 0.0;
}

/// What `work` leaves resident beyond what the process held before it, and the most it took on
/// the way, in kilobytes; the heap's freed memory is handed back first.
inline std::pair<double, double> MemoryOf(const std::function<void()>& work)
{
    (void)malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = StatusKilobytes("VmRSS:");
    work();
    return {StatusKilobytes("VmRSS:") - before, StatusKilobytes("VmHWM:") - before};
}

}  // namespace marlo::test
