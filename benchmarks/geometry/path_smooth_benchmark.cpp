// Smoothing a warped outline, as the effects do after bending a shape: the path is sampled every
// 0.03 units and fitted with cubics again. The outline is a wavy ring of straight segments, 2 and
// 5 inches across (96 units to the inch).
#include "geometry/paths/path.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

std::unique_ptr<CZM_TalvoPath> WavyRing(double radius)
{
    constexpr int kSegments = 2000;
    auto path = std::make_unique<CZM_TalvoPath>(CZM_Containment::Outer);
    for (int i = 0; i < kSegments; ++i) {
        const double a = 2.0 * std::numbers::pi * i / kSegments;
        const double r = radius + 6.0 * std::sin(12.0 * a);
        if (i == 0)
            path->StartAt(r * std::cos(a), r * std::sin(a));
        else
            path->LineTo(r * std::cos(a), r * std::sin(a));
    }
    path->Close();
    return path;
}

void BM_SmoothWarpedOutline(benchmark::State& state)
{
    const double radius = static_cast<double>(state.range(0)) / 2.0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto ring = WavyRing(radius);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ring->Smooth());
    }
}
BENCHMARK(BM_SmoothWarpedOutline)->Arg(192)->Arg(480)->Unit(benchmark::kMillisecond);

}  // namespace
