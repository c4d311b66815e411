// Building and rendering a job of many closed paths to cutter bytes, with the drag-knife
// preparation on: the time grows with the number of paths, not with its square. Output pauses
// are skipped; the job is saved to a file as Save does.
#include "cut_job_each_iteration.h"
#include "cutting/cutters/cutter_ostral.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_RenderClosedPaths(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    marlo::test::TempDir dir;
    CZM_TalvoCutter_Ostral family;
    (void)family.SelectModelByName("Kestra K-26");
    CZM_TalvoCutRequest request;
    request.cutter = &family;
    request.emitCutOrder = [count](CZM_TalvoCommandBuilderBase& builder, const CZM_TalvoCutOrder&) {
        builder.ActionCut();
        builder.SetToolIndex(0);
        const int columns = static_cast<int>(std::sqrt(count)) + 1;
        for (int i = 0; i < count; ++i) {
            // A rounded square of 0.3 inch: four edges and four corner curves.
            const double x = 400.0 * (i % columns);
            const double y = 400.0 * (i / columns);
            builder.SetMultiCutPasses(1);
            builder.MoveTo(x + 50, y);
            builder.LineTo(x + 50, y, x + 250, y);
            builder.CurveTo(x + 250, y, x + 280, y, x + 300, y + 20, x + 300, y + 50);
            builder.LineTo(x + 300, y + 50, x + 300, y + 250);
            builder.CurveTo(x + 300, y + 250, x + 300, y + 280, x + 280, y + 300, x + 250, y + 300);
            builder.LineTo(x + 250, y + 300, x + 50, y + 300);
            builder.CurveTo(x + 50, y + 300, x + 20, y + 300, x, y + 280, x, y + 250);
            builder.LineTo(x, y + 250, x, y + 50);
            builder.CurveTo(x, y + 50, x, y + 20, x + 20, y, x + 50, y);
            builder.ClosePath(true);
        }
    };
    (void)CutJobEachIteration(state, request, dir.path());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RenderClosedPaths)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
