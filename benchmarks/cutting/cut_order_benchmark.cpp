// Ordering and rendering a job of many closed shapes to cutter bytes: the cut order's nesting and
// walk must grow with the number of pieces, not with its square. Output pauses are skipped; the
// job is saved to a file as Save does.
#include "cut_job_each_iteration.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/layout/cut_object_sorter.h"
#include "objects/object_shape.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

/// A grid of squares of 0.3 inch, 0.4 inch apart, slightly jittered so that rows are ragged.
std::vector<std::unique_ptr<CZM_TalvoObjectShape>> MakeSquares(int count)
{
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
    const int columns = static_cast<int>(std::sqrt(count)) + 1;
    for (int i = 0; i < count; ++i) {
        const double x = 38.4 * (i % columns) + (i * 7 % 5);
        const double y = 38.4 * (i / columns) + (i * 3 % 11);
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(x, y, CZM_PathEnd::AsIs);
        paths.LineTo(x + 28.8, y);
        paths.LineTo(x + 28.8, y + 28.8);
        paths.LineTo(x, y + 28.8);
        paths.EndPath(CZM_PathEnd::Close);
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

void BM_OrderAndRenderSquares(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    marlo::test::TempDir dir;
    const auto shapes = MakeSquares(count);
    std::vector<CZM_TalvoObject*> objects;
    for (const auto& shape : shapes) {
        objects.push_back(shape.get());
    }
    CZM_TalvoCutter_Ostral family;
    (void)family.SelectModelByName("Kestra K-26");
    CZM_TalvoCutRequest request;
    request.cutter = &family;
    request.emitCutOrder = [&](CZM_TalvoCommandBuilderBase& builder, const CZM_TalvoCutOrder& order) {
        CZM_TalvoCutObjectSorter sorter(&family);
        sorter.AddObjects(objects, true);
        sorter.Sort(static_cast<CZM_CutSortMode>(order.mode), order.flags);
        sorter.Emit(&family, builder);
    };
    (void)CutJobEachIteration(state, request, dir.path());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_OrderAndRenderSquares)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
