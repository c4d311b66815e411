// Snapping at the start of a drag collects the lines of every other object on the page once, and
// every drag step searches them: collecting must stay linear (one sort for the whole page), and a
// search must not depend on how many lines there are beyond a logarithm.
#include "document/document.h"
#include "document/page.h"
#include "document/snap_targets.h"
#include "objects/object_fixtures.h"
#include "objects/object_shape.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// A square of ten internal units at (left, top).
std::unique_ptr<CZM_TalvoObjectShape> Square(double left, double top)
{
    return marlo::test::MakeRect(left, top, left + 10, top + 10);
}

std::unique_ptr<CZM_TalvoDocument> PageOf(int count)
{
    auto document = std::make_unique<CZM_TalvoDocument>();
    (void)document->AppendPage(document->CreatePage());
    for (int i = 0; i < count; ++i) {
        // Scattered, so that the lines do not arrive in order.
        const int k = (i * 7919) % count;
        (void)document->GetCurrentPage()->AddLayer(Square((k % 100) * 12.0, (k / 100) * 12.0),
                                                   CZM_LayerFlags::None, nullptr);
    }
    return document;
}

void BM_CollectSnapTargets(benchmark::State& state)
{
    SetSnapToCenters(true);
    const auto document = PageOf(static_cast<int>(state.range(0)));
    CZM_TalvoSnapTargets targets;
    for (auto _ : state) {
        targets.CollectFromPage(document->GetCurrentPage(), true);
        benchmark::DoNotOptimize(targets.VerticalTargets().size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CollectSnapTargets)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SnapStep(benchmark::State& state)
{
    SetSnapToCenters(true);
    const auto document = PageOf(static_cast<int>(state.range(0)));
    CZM_TalvoSnapTargets targets;
    targets.CollectFromPage(document->GetCurrentPage(), true);
    CZM_TalvoSnapResult result;
    double x = 0.0;
    for (auto _ : state) {
        x = x > 1000.0 ? 0.0 : x + 3.7;
        benchmark::DoNotOptimize(targets.Snap({x, x, x + 50.0, x + 50.0}, SnapEdge::All, result));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SnapStep)->Arg(1000)->Arg(10000)->Complexity();

}  // namespace
