// Selecting every node of a page's outlines, as select-all does, then moving them all: both must
// grow linearly with the number of nodes.

#include "geometry/paths/path_list.h"
#include "objects/editing/node_selection.h"
#include "objects/object_shape.h"

#include <benchmark/benchmark.h>

namespace {

/// Closed polygons of 100 anchors each, `nodes` anchors in all.
void Fill(CZM_TalvoObjectShape& object, int nodes)
{
    // Integer division drops a remainder, so 250 nodes would give two polygons; the counts
    // registered below are multiples of 100. Polygon p lies between y = 10p and 10p + 1, so no two
    // of them overlap.
    for (int p = 0; p < nodes / 100; ++p) {
        const double y = 10.0 * p;
        object.GetPathList().MoveTo(0, y, CZM_PathEnd::AsIs);
        for (int i = 1; i < 99; ++i) {
            object.GetPathList().LineTo(i, y + (i % 2));
        }
        object.GetPathList().EndPath(CZM_PathEnd::Close);
    }
}

void SelectAll(CZM_TalvoNodeSelection& selection, CZM_TalvoObjectShape& object)
{
    for (CZM_TalvoPath* path : object.GetPathList().Paths()) {
        const auto& nodes = path->Nodes();
        // A closed path is walked from index 1, leaving out its node 0; an open one is walked from
        // index 0.
        for (std::size_t i = path->IsClosed() ? 1 : 0; i < nodes.size(); ++i) {
            selection.ToggleNode(&object, nodes[i].get(), path, CZM_NodeToggle::IgnoreControls);
        }
    }
}

void BM_NodeSelectAll(benchmark::State& state)
{
    CZM_TalvoObjectShape object;
    Fill(object, static_cast<int>(state.range(0)));
    CZM_TalvoNodeSelection selection;
    for (auto _ : state) {
        SelectAll(selection, object);
        benchmark::DoNotOptimize(selection.Count());
        // Clearing is part of the measured time, and it lets the next run's toggles start from an
        // empty selection.
        selection.Clear();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NodeSelectAll)
    ->Arg(10'000)
    ->Arg(30'000)
    ->Arg(100'000)
    ->Arg(300'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_NodeSelectAllAndMove(benchmark::State& state)
{
    CZM_TalvoObjectShape object;
    Fill(object, static_cast<int>(state.range(0)));
    CZM_TalvoNodeSelection selection;
    // Selected once, ahead of the loop, so only the moves are timed. Their offsets add up: after
    // 1000 runs each node stands 10 units further along both axes.
    SelectAll(selection, object);
    for (auto _ : state) {
        selection.MoveSelectedNodes(0.01, 0.01);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NodeSelectAllAndMove)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
