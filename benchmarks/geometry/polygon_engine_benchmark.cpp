// Polygon engine: uniting many overlapping outlines, against one call of the clipping library, and
// refitting a long outline with curves.
#include "geometry/polygon/engine_path.h"
#include "geometry/polygon/engine_shape.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr int kCircleSides = 48;

/// n circles of radius 24 scattered so that each overlaps a few others.
std::vector<std::vector<CZM_PointD>> Circles(int n)
{
    std::mt19937 random(7);
    const double side = 30.0 * std::sqrt(static_cast<double>(n));
    std::uniform_real_distribution<double> place(0.0, side);
    std::vector<std::vector<CZM_PointD>> circles;
    for (int i = 0; i < n; ++i) {
        const CZM_PointD centre {place(random), place(random)};
        std::vector<CZM_PointD> ring;
        for (int k = 0; k < kCircleSides; ++k) {
            const double a = 2.0 * std::numbers::pi * k / kCircleSides;
            ring.push_back({centre.x + 24.0 * std::cos(a), centre.y + 24.0 * std::sin(a)});
        }
        circles.push_back(ring);
    }
    return circles;
}

void BM_EngineUniteCircles(benchmark::State& state)
{
    const auto circles = Circles(static_cast<int>(state.range(0)));
    EnginePath path;
    for (const auto& ring : circles) {
        path.MoveTo(ring[0].x, ring[0].y);
        for (std::size_t k = 1; k < ring.size(); ++k)
            path.LineTo(ring[k].x, ring[k].y);
        path.Close();
    }
    path.FlattenPlain(0.1);
    for (auto _ : state) {
        EngineShape graph;
        graph.FillFromPath(path, 0, false, true);
        EngineShape united;
        if (united.BuildFromGraph(graph, EngineFillRule::NonZero) != EngineResult::Done)
            state.SkipWithError("build failed");
        EnginePath outline;
        united.ConvertToPath(outline);
        outline.FlattenEven(0.25);
        outline.FitCurvesToPolyline(0.25);
        benchmark::DoNotOptimize(outline.Commands().data());
    }
}
BENCHMARK(BM_EngineUniteCircles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_EngineBuildCirclesOnly(benchmark::State& state)
{
    const auto circles = Circles(static_cast<int>(state.range(0)));
    EnginePath path;
    for (const auto& ring : circles) {
        path.MoveTo(ring[0].x, ring[0].y);
        for (std::size_t k = 1; k < ring.size(); ++k)
            path.LineTo(ring[k].x, ring[k].y);
        path.Close();
    }
    path.FlattenPlain(0.1);
    EngineShape graph;
    graph.FillFromPath(path, 0, false, true);
    for (auto _ : state) {
        EngineShape united;
        if (united.BuildFromGraph(graph, EngineFillRule::NonZero) != EngineResult::Done)
            state.SkipWithError("build failed");
        benchmark::DoNotOptimize(united.Edges().data());
    }
}
BENCHMARK(BM_EngineBuildCirclesOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ClipperUniteCircles(benchmark::State& state)
{
    const auto circles = Circles(static_cast<int>(state.range(0)));
    ClipperLib::Paths paths;
    for (const auto& ring : circles) {
        ClipperLib::Path p;
        for (const CZM_PointD& point : ring)
            p.push_back({static_cast<ClipperLib::cInt>(std::llround(point.x * 32.0)),
                         static_cast<ClipperLib::cInt>(std::llround(point.y * 32.0))});
        paths.push_back(p);
    }
    for (auto _ : state) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(paths, ClipperLib::ptSubject, true);
        ClipperLib::Paths result;
        clipper.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        // Refitting, as the engine's road does.
        EnginePath outline;
        for (const ClipperLib::Path& ring : result) {
            outline.MoveTo(static_cast<double>(ring[0].X) / 32.0, static_cast<double>(ring[0].Y) / 32.0);
            for (std::size_t k = 1; k < ring.size(); ++k)
                outline.LineTo(static_cast<double>(ring[k].X) / 32.0, static_cast<double>(ring[k].Y) / 32.0);
            outline.Close();
        }
        outline.FlattenEven(0.25);
        outline.FitCurvesToPolyline(0.25);
        benchmark::DoNotOptimize(outline.Commands().data());
    }
}
BENCHMARK(BM_ClipperUniteCircles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FitLongStraightEdge(benchmark::State& state)
{
    // A 12-inch edge in 1/96 units at tolerance 0.01.
    EnginePath path;
    path.MoveTo(0.0, 0.0);
    path.LineTo(1152.0, 0.0);
    path.LineTo(1152.0, 1152.0);
    path.FlattenEven(0.01);
    for (auto _ : state) {
        EnginePath copy = path;
        copy.FitCurvesToPolyline(0.01);
        benchmark::DoNotOptimize(copy.Commands().data());
    }
}
BENCHMARK(BM_FitLongStraightEdge)->Unit(benchmark::kMillisecond);

void BM_FitVastGentleArc(benchmark::State& state)
{
    // Sixty thousand points of an arc of radius 1e7 units: one cubic would follow all of them, so
    // every run grows to its longest.
    EnginePath path;
    const double r = 1e7;
    for (int i = 0; i < 60000; ++i) {
        const double a = i / r;
        path.AddPolylinePoint(r * std::sin(a), r - r * std::cos(a), -1, 0.0, i == 0);
    }
    for (auto _ : state) {
        EnginePath copy = path;
        copy.FitCurvesToPolyline(0.04);
        benchmark::DoNotOptimize(copy.Commands().data());
    }
}
BENCHMARK(BM_FitVastGentleArc)->Unit(benchmark::kMillisecond);

void BM_RefitLargeSpiral(benchmark::State& state)
{
    // What an erase leaves of a spiral of the given number of turns, up to 12 inches across: a
    // polyline with a node about every 0.8 units on the 1/100 grid, refitted at tolerance 0.1 as
    // the clipping adapter does. The arcs are gentle enough for a cubic to span a thousand points.
    const double turns = static_cast<double>(state.range(0));
    const auto onGrid = [](double v) { return std::round(v * 100.0) / 100.0; };
    EnginePath path;
    double angle = 0.0;
    const double growth = 500.0 / (2.0 * std::numbers::pi * turns);  // radius 80 to 580
    const auto at = [&](double a) {
        return CZM_PointD {(80.0 + growth * a) * std::cos(a), (80.0 + growth * a) * std::sin(a)};
    };
    path.MoveTo(onGrid(at(0.0).x), onGrid(at(0.0).y));
    while (angle < 2.0 * std::numbers::pi * turns) {
        angle += 0.8 / (80.0 + growth * angle);
        const CZM_PointD point = at(angle);
        path.LineTo(onGrid(point.x), onGrid(point.y));
    }
    path.FlattenEven(0.1);
    for (auto _ : state) {
        EnginePath copy = path;
        copy.FitCurvesToPolyline(0.1);
        benchmark::DoNotOptimize(copy.Commands().data());
    }
}
BENCHMARK(BM_RefitLargeSpiral)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
