// A whole cut of many closed paths on the mat, as Cut saves it: the page's objects laid out (weld
// and dash steps), grouped by colour, put in cut order and rendered to cutter bytes through the
// cut flow. Output pauses are skipped. Also the layout alone, its crop step too, with every object
// marked for welding, to show how the weld clustering grows.
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/flow/cut_ui.h"
#include "cutting/flow/file_cut_host.h"
#include "cutting/layout/cut_job.h"
#include "cutting/layout/cut_layout.h"
#include "document/document.h"
#include "document/page.h"
#include "objects/object_shape.h"

#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

/// Where the squares of a page lie: all on the mat, or every tenth one reaching past the right
/// edge of the cut area so that the layout's crop step has work. A cut refuses the latter.
enum class Reach { OnTheMat, PastTheEdge };

/// A page of `count` squares of 0.2 inch in a grid; `style` (shape, index) sets each one up.
template <typename Style> void FillPage(CZM_TalvoPage& page, int count, Reach reach, Style style)
{
    const int columns = static_cast<int>(std::sqrt(count)) + 1;
    const double step = 11.5 * 96.0 / columns;
    for (int i = 0; i < count; ++i) {
        double x = step * (i % columns);
        const double y = step * (i / columns);
        if (reach == Reach::PastTheEdge && i % 10 == 9)
            x = 11.9 * 96.0;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->GetPathList().AddRectangle({x, y, x + 0.2 * 96.0, y + 0.2 * 96.0});
        style(*shape, i);
        (void)page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
    }
}

void BM_CutClosedPathsThroughTheFlow(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    marlo::test::TempDir dir;
    CZM_TalvoDocument document;
    (void)document.AppendPage(document.CreatePage());
    document.SetCurrentPageIndex(0);
    FillPage(*document.GetCurrentPage(), count, Reach::OnTheMat, [](CZM_TalvoObjectShape&, int) {});
    CZM_TalvoCutter_Ostral cutter;
    (void)cutter.SelectModelByName("Kestra K-26");
    CZM_FileCutHost host(&document, dir.path() / "bench.plt", CZM_FileCutHost::Wait::Yield);
    CZM_TalvoCutUI flow(host);
    for (auto _ : state) {
        if (!flow.Cut(&cutter, CZM_CutCommand::Cut) || host.Failed()) {
            state.SkipWithError("the cut did not run or was refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// The work runs on the flow's worker thread: wall-clock time is what counts.
BENCHMARK(BM_CutClosedPathsThroughTheFlow)
    ->Arg(1000)
    ->Arg(10000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_PrepareWeldedLayout(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    FillPage(page, count, Reach::PastTheEdge, [](CZM_TalvoObjectShape& shape, int) { shape.SetWeld(true); });
    for (auto _ : state) {
        CZM_TalvoCutLayout layout;
        layout.AddObjects(&page);
        layout.Prepare({});
        benchmark::DoNotOptimize(layout.GetCutObjects().size());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PrepareWeldedLayout)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// A joined cut of a page of key shapes (Cut, not printed) beside shapes of two colours: the key
/// shapes stand in both colour groups and the joined job lists each of them once.
void BM_JoinColourKeyShapes(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CZM_TalvoDocument document;
    CZM_TalvoPage page {document};
    FillPage(page, count, Reach::OnTheMat, [](CZM_TalvoObjectShape& shape, int i) {
        shape.SetFillType(CZM_FillType::Color);
        shape.SetFillColor(i % 2 == 0 ? 0x0000FFu : 0xFF0000u);
        if (i >= 2)
            shape.SetCutDrawType(CZM_CutDrawType::ColorLayerKeyCut);
    });
    CZM_TalvoCutJob job;
    (void)job.Setup(document, page, {});
    for (auto _ : state) {
        job.DeleteSubJobs();
        job.AddSubJobOfGroups(true);
        benchmark::DoNotOptimize(job.GetSubJob(0));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_JoinColourKeyShapes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
