// Picking the object under a point on a page of n small rectangles in one layer folder, through
// the page's index: a pick asks the few objects near the point, so its time hardly grows with n.
// The same page and point as BM_HitTestByWalk, which asks every object.
#include "document/document.h"
#include "document/page.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_fixtures.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

/// A page of n rectangles of 10 units on a square grid with a pitch of 12 units, in one folder.
struct GridPage {
    explicit GridPage(int n)
    {
        (void)document.AppendPage(document.CreatePage());
        CZM_TalvoObject* layer = page().GetRoot().AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
        const int columns = static_cast<int>(std::ceil(std::sqrt(n)));
        for (int i = 0; i < n; ++i) {
            const double left = (i % columns) * 12.0;
            const double top = (i / columns) * 12.0;
            layer->AddChild(marlo::test::MakeRect(left, top, left + 10.0, top + 10.0));
        }
    }
    CZM_TalvoPage& page() { return *document.GetCurrentPage(); }

    CZM_TalvoDocument document;
};

void BM_HitTest(benchmark::State& state)
{
    GridPage grid(static_cast<int>(state.range(0)));
    CZM_TalvoPage& page = grid.page();
    const CZM_Bounds box = page.GetRoot().GetTightBox();
    // A gap between rectangles near the middle: no object answers.
    const double x = (std::floor(box.Width() / 24.0) * 12.0 + 11.0) / 96.0;
    const double y = (std::floor(box.Height() / 24.0) * 12.0 + 11.0) / 96.0;
    // The first pick builds the index, as the first pick after a change does.
    benchmark::DoNotOptimize(page.PickObjectAt(x, y, nullptr, false, 0.2, 0.2, CZM_PickFlags::TestOutline));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            page.PickObjectAt(x, y, nullptr, false, 0.2, 0.2, CZM_PickFlags::TestOutline));
}
BENCHMARK(BM_HitTest)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

/// The pick right after a change to the page: the index is built again.
void BM_HitTestAfterChange(benchmark::State& state)
{
    GridPage grid(static_cast<int>(state.range(0)));
    CZM_TalvoPage& page = grid.page();
    CZM_TalvoObject* moved = page.GetRoot().GetChild(0)->GetChild(0);
    int step = 0;
    for (auto _ : state) {
        moved->Translate((step++ % 2) ? 0.01 : -0.01, 0.0, CZM_TransformFlags::None);
        benchmark::DoNotOptimize(
            page.PickObjectAt(0.05, 0.05, nullptr, false, 0.2, 0.2, CZM_PickFlags::None));
    }
}
BENCHMARK(BM_HitTestAfterChange)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
