// Each shape effect's apply over one outline of 100,000 nodes, as a preview runs it; and the refit
// that makes the result smooth again, for Random Edge and Spherical Map over outlines of 30,000
// and 100,000 nodes, outlines that the refit's usual step would read as about 1 and 3.3 million
// samples and that are read at about 260,000; and the refit of an arch whose outline is hundreds
// of inches long.
#include "geometry/paths/path_list.h"
#include "objects/object_shape.h"
#include "operations/effects/fx_3d_rotate.h"
#include "operations/effects/fx_arch.h"
#include "operations/effects/fx_barrel_distortion.h"
#include "operations/effects/fx_bulge.h"
#include "operations/effects/fx_perspective.h"
#include "operations/effects/fx_random_edge.h"
#include "operations/effects/fx_spherical_map.h"
#include "operations/effects/fx_title_crawl.h"
#include "operations/effects/fx_tuna_can.h"
#include "operations/effects/fx_wave.h"
#include "operations/effects/fx_wrapper.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kNodes = 100000;

/// A boustrophedon of kNodes nodes one unit apart, filling a square of about 3.3 inches at (1, 1)
/// inches: no piece is split, so every node is mapped once.
std::unique_ptr<CZM_TalvoObjectShape> DenseWalk(int nodes = kNodes)
{
    constexpr int kColumns = 316;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    for (int i = 0; i < nodes; ++i) {
        const int row = i / kColumns;
        const int column = row % 2 == 0 ? i % kColumns : kColumns - 1 - i % kColumns;
        const double x = 96.0 + column;
        const double y = 96.0 + row;
        if (i == 0) {
            paths.MoveTo(x, y, CZM_PathEnd::AsIs);
        } else {
            paths.LineTo(x, y);
        }
    }
    paths.EndPath(CZM_PathEnd::AsIs);
    return shape;
}

/// Gives the effect the walk as its one source, framed by the walk's box.
void SetWalkAsSource(CZM_TalvoFx& fx, CZM_TalvoObjectShape& walk)
{
    CZM_TalvoObject* source = &walk;
    const CZM_Bounds& box = walk.GetPathList().GetTightBounds();
    (void)fx.SetSource(std::span<CZM_TalvoObject* const>(&source, 1),
                       {box.left / 96.0, box.top / 96.0, box.right / 96.0, box.bottom / 96.0},
                       CZM_TalvoFx::Capture::Flattened);
}

template <typename Fx> void ApplyEffect(benchmark::State& state)
{
    const std::unique_ptr<CZM_TalvoObjectShape> walk = DenseWalk();
    Fx fx;
    SetWalkAsSource(fx, *walk);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fx.Apply());
    }
    state.counters["nodes"] = static_cast<double>(fx.Records().front().paths->GetNodeCount());
}

/// Times the refit alone, each run after a fresh apply.
void TimeRefit(benchmark::State& state, CZM_TalvoFx& fx)
{
    for (auto _ : state) {
        state.PauseTiming();
        (void)fx.Apply();
        state.ResumeTiming();
        benchmark::DoNotOptimize(fx.RefitResults());
    }
    state.counters["nodes_out"] = static_cast<double>(fx.Records().front().result->GetNodeCount());
}

template <typename Fx> void RefitEffect(benchmark::State& state)
{
    const std::unique_ptr<CZM_TalvoObjectShape> walk = DenseWalk(static_cast<int>(state.range(0)));
    Fx fx;
    SetWalkAsSource(fx, *walk);
    TimeRefit(state, fx);
}

BENCHMARK(ApplyEffect<CZM_TalvoFxWave>)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyEffect<CZM_TalvoFxRandomEdge>)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyEffect<CZM_TalvoFxBulge>)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyEffect<CZM_TalvoFxArch>)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyEffect<CZM_TalvoFx3dRotate>)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyEffect<CZM_TalvoFxBarrelDistortion>)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyEffect<CZM_TalvoFxPerspective>)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyEffect<CZM_TalvoFxWrapper>)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyEffect<CZM_TalvoFxTitleCrawl>)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyEffect<CZM_TalvoFxSphericalMap>)->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyEffect<CZM_TalvoFxTunaCan>)->Unit(benchmark::kMillisecond);

/// Arch, then its refit, of a rectangle 20 inches wide and 40 tall round the default ellipse of 3
/// by 2 inches: the outline comes out about 760 inches long, over 2 million samples at the usual
/// refit step.
void BM_RefitArchOfTallRectangle(benchmark::State& state)
{
    auto rectangle = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = rectangle->GetPathList();
    paths.MoveTo(96.0, 96.0, CZM_PathEnd::AsIs);
    paths.LineTo(96.0 + 1920.0, 96.0);
    paths.LineTo(96.0 + 1920.0, 96.0 + 3840.0);
    paths.LineTo(96.0, 96.0 + 3840.0);
    paths.LineTo(96.0, 96.0);
    paths.EndPath(CZM_PathEnd::Close);
    CZM_TalvoFxArch fx;
    SetWalkAsSource(fx, *rectangle);
    TimeRefit(state, fx);
    state.counters["length"] = fx.Records().front().result->Paths().front()->GetLength();
}
BENCHMARK(BM_RefitArchOfTallRectangle)->Unit(benchmark::kMillisecond);

BENCHMARK(RefitEffect<CZM_TalvoFxRandomEdge>)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(RefitEffect<CZM_TalvoFxSphericalMap>)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
