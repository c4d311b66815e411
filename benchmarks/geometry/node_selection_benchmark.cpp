// Selecting every node of a page's outlines, as select-all does, then moving them all: both must
// grow linearly with the number of nodes.

#include "geometry/editing/node_selection.h"
#include "geometry/paths/path_list.h"

#include <benchmark/benchmark.h>

namespace {

/// An object that asks nothing of its owner's side.
class QuietObject : public CZM_TalvoNodeOwner {
public:
    bool ExpandStyle() override { return false; }
    void RefreshGeometry(int) override { }
    void RemovePath(CZM_TalvoPath* path) override { list.RemovePath(path); }
    int CountOutlinePaths() const override { return list.GetPathCount(); }
    void NotifyPathGroup() override { }

    CZM_TalvoPathList list;
};

/// Closed polygons of 100 anchors each, `nodes` anchors in all.
void Fill(QuietObject& object, int nodes)
{
    for (int p = 0; p < nodes / 100; ++p) {
        const double y = 10.0 * p;
        object.list.MoveTo(0, y, CZM_PathEnd::AsIs);
        for (int i = 1; i < 99; ++i) {
            object.list.LineTo(i, y + (i % 2));
        }
        object.list.EndPath(CZM_PathEnd::Close);
    }
}

void SelectAll(CZM_TalvoNodeSelection& selection, QuietObject& object)
{
    for (CZM_TalvoPath* path : object.list.Paths()) {
        const auto& nodes = path->Nodes();
        for (std::size_t i = path->IsClosed() ? 1 : 0; i < nodes.size(); ++i) {
            selection.ToggleNode(&object, nodes[i].get(), path, CZM_NodeToggle::IgnoreControls);
        }
    }
}

void BM_NodeSelectAll(benchmark::State& state)
{
    QuietObject object;
    Fill(object, static_cast<int>(state.range(0)));
    CZM_TalvoNodeSelection selection;
    for (auto _ : state) {
        SelectAll(selection, object);
        benchmark::DoNotOptimize(selection.Count());
        selection.Clear();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NodeSelectAll)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_NodeSelectAllAndMove(benchmark::State& state)
{
    QuietObject object;
    Fill(object, static_cast<int>(state.range(0)));
    CZM_TalvoNodeSelection selection;
    SelectAll(selection, object);
    for (auto _ : state) {
        selection.MoveSelectedNodes(0.01, 0.01);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NodeSelectAllAndMove)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
