// The loop of the import benchmarks: the same file's bytes are imported once per iteration by a
// new importer, as each Import command makes one.
#pragma once

#include "exchange/object_importer.h"
#include "support/outside_program.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

/// What a benchmark asks of each imported root: any root (null included), a root, or a root of
/// exactly so many children.
struct ZM_ImportExpectation {
    bool needRoot = false;
    std::int64_t children = -1;  // -1: any count
    const char* refusal = "the file was not read";  // the run's error when a root falls short
};

/// Imports `file` once per benchmark iteration, reporting the import's peak memory when asked.
/// False, the run stopped with the expectation's refusal, as soon as a root falls short of it.
template <class Importer>
bool ImportEachIteration(benchmark::State& state, const std::string& file, CZM_ImportFlags flags,
                         std::string_view name, const ZM_ImportExpectation& expect = {},
                         bool reportPeak = false)
{
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    marlo::bench::ImportPeak peak;
    for (auto _ : state) {
        if (reportPeak) {
            state.PauseTiming();
            peak.Start();
            state.ResumeTiming();
        }
        Importer importer;
        auto root = importer.ImportFromMemory(bytes, flags, name);
        const bool shortRoot = (expect.needRoot || expect.children >= 0) && !root;
        if (shortRoot || (root && expect.children >= 0 && root->GetChildCount() != expect.children)) {
            state.SkipWithError(expect.refusal);
            return false;
        }
        benchmark::DoNotOptimize(root.get());
        if (reportPeak) {
            state.PauseTiming();
            peak.Stop();
            state.ResumeTiming();
        }
    }
    if (reportPeak)
        peak.Report(state);
    return true;
}
