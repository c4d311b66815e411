// A page of many layers: building it, selecting every layer and moving, nudging or deleting the
// selection, as a drag frame, an arrow key or the delete key does; all stay linear in the number
// of objects.
#include "document/document.h"
#include "document/page.h"
#include "objects/object_fixtures.h"
#include "objects/object_shape.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// A square of ten internal units at (left, top).
std::unique_ptr<CZM_TalvoObjectShape> Square(double left, double top)
{
    return marlo::test::MakeRect(left, top, left + 10, top + 10);
}

void FillPage(CZM_TalvoPage& page, int count)
{
    for (int i = 0; i < count; ++i)
        (void)page.AddLayer(Square((i % 100) * 12.0, (i / 100) * 12.0), CZM_LayerFlags::None, nullptr);
}

void BM_BuildPageOfLayers(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<CZM_TalvoDocument>();
        (void)document->AppendPage(document->CreatePage());
        state.ResumeTiming();
        FillPage(*document->GetCurrentPage(), static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(document->GetCurrentPage()->GetRoot().GetTightBox());
        // Tearing the page down is not part of building it.
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildPageOfLayers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SelectAllLayersAndMove(benchmark::State& state)
{
    CZM_TalvoDocument document;
    (void)document.AppendPage(document.CreatePage());
    CZM_TalvoPage& page = *document.GetCurrentPage();
    FillPage(page, static_cast<int>(state.range(0)));
    double x = 0.0;
    for (auto _ : state) {
        page.SetAllSelected(true);
        x = x == 0.0 ? 1.0 : 0.0;
        page.GetSelection().MoveTo(x, 0.5);
        benchmark::DoNotOptimize(page.GetSelection().GetCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelectAllLayersAndMove)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_NudgeSelection(benchmark::State& state)
{
    CZM_TalvoDocument document;
    (void)document.AppendPage(document.CreatePage());
    CZM_TalvoPage& page = *document.GetCurrentPage();
    FillPage(page, static_cast<int>(state.range(0)));
    page.SetAllSelected(true);
    for (auto _ : state)
        page.GetSelection().MoveRight(0.1);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NudgeSelection)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

namespace {

void BM_SelectAllAndDelete(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        CZM_TalvoDocument document;
        (void)document.AppendPage(document.CreatePage());
        CZM_TalvoPage& page = *document.GetCurrentPage();
        FillPage(page, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        page.SetAllSelected(true);
        (void)page.DeleteSelected(nullptr);
        benchmark::DoNotOptimize(page.IsEmpty());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelectAllAndDelete)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
