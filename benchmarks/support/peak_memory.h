// The memory a piece of work takes at its peak, beyond what the process held when it began: the
// kernel's mark of the largest resident size is set back to the present one, so the mark after the
// work is its own peak. Freed memory is handed back first, so that it is not counted as held.
#pragma once

#include <malloc.h>

#include <fstream>
#include <string>

namespace marlo::bench {

class PeakMemory {
public:
    PeakMemory()
    {
        (void)malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = Read("VmRSS:");
    }

    /// Kilobytes over the resident size at the start, at the peak since.
    double PeakKilobytes() const { return Read("VmHWM:") - start_; }

private:
    static double Read(const std::string& field)
    {
        std::ifstream status("/proc/self/status");
        std::string name;
        double kilobytes = 0.0;
        std::string unit;
        while (status >> name) {
            if (name == field && status >> kilobytes)
                return kilobytes;
            std::getline(status, unit);
        }
        return 0.0;
    }

    double start_ = 0.0;
};

}  // namespace marlo::bench
