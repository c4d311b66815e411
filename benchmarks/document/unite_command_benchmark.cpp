// The Union command's core on a page of n overlapping circles, each its own layer: every layer
// selected, united in place with curves refitted. Building the page again is not timed.
#include "document/document.h"
#include "document/operations/object_utils_bool_op.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "objects/operations/clipping_fixtures.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_UniteSelectedLayers(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<CZM_TalvoDocument>();
        (void)document->AppendPage(document->CreatePage());
        CZM_TalvoPage& page = *document->GetCurrentPage();
        for (int i = 0; i < count; ++i)
            (void)page.AddLayer(marlo::test::MakeCircle(25.0 * (i % 40), 25.0 * (i / 40), 20.0),
                                CZM_LayerFlags::None, nullptr);
        page.SetAllSelected(true);
        state.ResumeTiming();

        page.RenumberObjects();
        CZM_TalvoObjectUtilsBoolOp utility;
        utility.AddObjects(page.GetSelection().Objects(), CZM_LeafFilter::All);
        page.GetSelection().Clear();
        const CZM_OperationResult united = utility.Union(CZM_BoolOpFlags::Replace | CZM_BoolOpFlags::Smooth);
        if (united.object)
            page.GetSelection().Add(united.object, false, false);
        benchmark::DoNotOptimize(united.object);

        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UniteSelectedLayers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
