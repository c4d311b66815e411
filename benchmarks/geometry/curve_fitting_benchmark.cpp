// Curve fitting of drawn strokes: the freehand reduction and fit of a long wobbly stroke, and the
// curve simplifier on a dense spiral of the spiral tool, for 1,000 and 10,000 points; and the fit
// of such a stroke unreduced, at 1 and 3 million points.
#include "geometry/editing/spiral_builder.h"
#include "geometry/paths/curve_fitter.h"
#include "geometry/paths/curve_simplifier.h"
#include "geometry/paths/path.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

/// A stroke as the pointer delivers it: a slow wave with a little hand tremor, 1/96 inch.
std::vector<CZM_PointD> Stroke(int count)
{
    std::vector<CZM_PointD> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = i * 0.5;
        points.push_back({t, 100.0 * std::sin(t / 150.0) + 0.7 * std::sin(t * 1.7)});
    }
    return points;
}

void BM_FreehandReduceAndFit(benchmark::State& state)
{
    const std::vector<CZM_PointD> stroke = Stroke(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<CZM_PointD> reduced;
        ReducePolylineCopy(stroke, 1.0, reduced);
        benchmark::DoNotOptimize(FitCurveToPoints(reduced, 20.0));
    }
}
BENCHMARK(BM_FreehandReduceAndFit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FitMillionsOfPoints(benchmark::State& state)
{
    const std::vector<CZM_PointD> stroke = Stroke(static_cast<int>(state.range(0)));
    int nodes = 0;
    for (auto _ : state) {
        const auto fitted = FitCurveToPoints(stroke, 0.2);
        nodes = fitted ? fitted->GetNodeCount() : 0;
    }
    state.counters["nodes_out"] = static_cast<double>(nodes);
}
BENCHMARK(BM_FitMillionsOfPoints)->Arg(1000000)->Arg(3000000)->Unit(benchmark::kMillisecond);

void BM_SimplifySpiral(benchmark::State& state)
{
    CZM_SpiralSettings settings;
    settings.turns = static_cast<double>(state.range(0)) / 360.0;
    const std::vector<CZM_PointD> spiral = BuildSpiralPoints(settings, {0, 0}, {480, 0});
    CZM_CurveSimplifier simplifier;
    for (auto _ : state) {
        benchmark::DoNotOptimize(simplifier.Simplify(spiral, 0.2));
    }
}
BENCHMARK(BM_SimplifySpiral)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
