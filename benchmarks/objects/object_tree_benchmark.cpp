// A page of n small rectangles in one layer folder: building it, selecting everything and moving
// it, moving one rectangle in the middle of the page there and back, and picking the object under a point by
// walking over every object (the page picks through its index instead: BM_HitTest). Each ancestor's boxes are
// refreshed once per edit, so the times grow with n, not with n squared.
#include "objects/groups/object_group_folder.h"
#include "objects/groups/object_root.h"
#include "objects/object_shape.h"
#include "support/square_shape.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

/// n rectangles of 10 units on a square grid with a pitch of 12 units.
std::unique_ptr<CZM_TalvoObjectRoot> BuildPage(int n)
{
    auto root = std::make_unique<CZM_TalvoObjectRoot>();
    auto* layer = root->AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
    const int columns = static_cast<int>(std::ceil(std::sqrt(n)));
    for (int i = 0; i < n; ++i)
        layer->AddChild(MakeSquareShape((i % columns) * 12.0, (i / columns) * 12.0, 10.0));
    return root;
}

void BM_BuildPage(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto root = BuildPage(n);
        benchmark::DoNotOptimize(root->GetTightBox());
        // Tearing the page down is not part of building it.
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BuildPage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SelectAllLeavesAndMove(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto root = BuildPage(n);
    for (auto _ : state) {
        // The selection is gathered afresh each time, as a select-all before a nudge does.
        CZM_ObjectList selection;
        selection.reserve(static_cast<std::size_t>(n));
        root->CollectLeaves(selection, CZM_LeafFilter::SkipHidden | CZM_LeafFilter::SkipLocked);
        CZM_TalvoObject::TranslateEach(selection, 0.01, 0.0);
        benchmark::DoNotOptimize(root->GetTightBox());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SelectAllLeavesAndMove)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OneInnerObjectMovedAndBack(benchmark::State& state)
{
    // Within the page, as most objects of a full page lie: the folder's box holds its sides.
    const int n = static_cast<int>(state.range(0));
    auto root = BuildPage(n);
    CZM_TalvoObject& folder = *root->GetChild(0);
    CZM_TalvoObject* const moved[] = {folder.GetChild(n / 2 + static_cast<int>(std::sqrt(n)) / 2)};
    for (auto _ : state) {
        CZM_TalvoObject::TranslateEach(moved, 0.01, 0.0);
        CZM_TalvoObject::TranslateEach(moved, -0.01, 0.0);
        benchmark::DoNotOptimize(root->GetTightBox());
    }
}
BENCHMARK(BM_OneInnerObjectMovedAndBack)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_HitTestByWalk(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    auto root = BuildPage(n);
    const CZM_Bounds box = root->GetTightBox();
    // A gap between rectangles near the middle: every object is asked and none answers.
    const double x = (std::floor(box.Width() / 24.0) * 12.0 + 11.0) / 96.0;
    const double y = (std::floor(box.Height() / 24.0) * 12.0 + 11.0) / 96.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(root->PickObjectAt(x, y, nullptr, 0.2, 0.2, CZM_PickFlags::TestOutline));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HitTestByWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
