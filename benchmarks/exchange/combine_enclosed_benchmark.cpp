// Combining enclosed shapes after an import: a sheet of letters, each an outline with two counters
// inside it, as a traced or cut-file alphabet brings them in as separate shapes.
#include "exchange/object_importer.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "support/square_shape.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<CZM_TalvoObjectShape> Square(double left, double top, double side)
{
    auto shape = MakeSquareShape(left, top, side);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}

/// `letters` outlines on a square grid, each with two counters; the counters come first, as a
/// file lists them.
std::unique_ptr<CZM_TalvoObjectGroup> Sheet(int letters)
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    int columns = 1;
    while (columns * columns < letters)
        ++columns;
    for (int i = 0; i < letters; ++i) {
        const double left = (i % columns) * 120.0;
        const double top = (i / columns) * 120.0;
        group->AddChild(Square(left + 10, top + 10, 30));
        group->AddChild(Square(left + 50, top + 50, 30));
        group->AddChild(Square(left, top, 100));
    }
    return group;
}

void BM_CombineEnclosedShapes(benchmark::State& state)
{
    const int letters = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CZM_TalvoObjectGroup> group = Sheet(letters);
        state.ResumeTiming();
        CZM_TalvoObjectImporter::CombineEnclosedShapes(*group);
        if (group->GetChildCount() != letters)
            state.SkipWithError("the counters did not join their letters");
        state.PauseTiming();
        group.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * letters * 3);
}
BENCHMARK(BM_CombineEnclosedShapes)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
