// Ordering and rendering a job of many closed shapes to cutter bytes: the cut order's nesting and
// walk must grow with the number of pieces, not with its square. Output pauses are skipped; the
// job is saved to a file as Save does.
#include "cut_job_each_iteration.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/layout/cut_object_sorter.h"
#include "objects/object_shape.h"
#include "support/square_shape.h"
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
        shapes.push_back(
            MakeSquareShape(38.4 * (i % columns) + (i * 7 % 5), 38.4 * (i / columns) + (i * 3 % 11), 28.8));
    }
    return shapes;
}

/// `count` squares filling an 11-inch sheet, 0.7 of their pitch across: the more there are,
/// the more crowd every inch, hundreds to the inch at 100,000.
std::vector<std::unique_ptr<CZM_TalvoObjectShape>> MakeDenseSheet(int count)
{
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
    const int columns = static_cast<int>(std::sqrt(count)) + 1;
    const double pitch = 11.0 * 96.0 / columns;
    const double size = 0.7 * pitch;
    for (int i = 0; i < count; ++i) {
        shapes.push_back(MakeSquareShape(pitch * (i % columns + 0.04 * (i * 7 % 5)),
                                         pitch * (i / columns + 0.02 * (i * 3 % 11)), size));
    }
    return shapes;
}

void OrderAndRender(benchmark::State& state, const std::vector<std::unique_ptr<CZM_TalvoObjectShape>>& shapes)
{
    const int count = static_cast<int>(shapes.size());
    marlo::test::TempDir dir;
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

void BM_OrderAndRenderSquares(benchmark::State& state)
{
    OrderAndRender(state, MakeSquares(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_OrderAndRenderSquares)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OrderAndRenderDenseSheet(benchmark::State& state)
{
    OrderAndRender(state, MakeDenseSheet(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_OrderAndRenderDenseSheet)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
