// The loop of the cut-rendering benchmarks: the request's job cut once per iteration to a new
// device of the family, as Save makes one, its bytes written to a file in `folder` and its
// output pauses skipped.
#pragma once

#include "cutting/devices/device_ostral.h"

#include <benchmark/benchmark.h>

#include <filesystem>

/// False, the run stopped, as soon as a job fails.
inline bool CutJobEachIteration(benchmark::State& state, CZM_TalvoCutRequest& request,
                                const std::filesystem::path& folder)
{
    for (auto _ : state) {
        CZM_TalvoDeviceOstral device;
        device.SetSleeper([](int) {});
        device.SetLogFilePath(folder / "bench.plt");
        if (!device.CutJob(request, nullptr)) {
            state.SkipWithError("the job failed");
            return false;
        }
    }
    return true;
}
