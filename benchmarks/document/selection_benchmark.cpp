// A page of many layers: building it, selecting every layer and moving, nudging or deleting the
// selection, as a drag frame, an arrow key or the delete key does; all stay linear in the number
// of objects.
#include "document/document.h"
#include "document/page.h"
#include "objects/groups/object_group.h"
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

/// Layers that are groups of two squares each, as texts and grouped artwork are.
void FillPageWithGroups(CZM_TalvoPage& page, int count)
{
    for (int i = 0; i < count; ++i) {
        const double left = (i % 100) * 24.0;
        const double top = (i / 100) * 12.0;
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->AddChild(Square(left, top));
        group->AddChild(Square(left + 11, top));
        (void)page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
    }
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

/// Select all on a page that is already all selected: Ctrl+A pressed again.
void BM_SelectAllLayers(benchmark::State& state)
{
    CZM_TalvoDocument document;
    (void)document.AppendPage(document.CreatePage());
    CZM_TalvoPage& page = *document.GetCurrentPage();
    FillPage(page, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        page.SetAllSelected(true);
        benchmark::DoNotOptimize(page.GetSelection().GetCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelectAllLayers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

/// Select all on a page of grouped layers, from nothing selected.
void BM_SelectAllGroupLayers(benchmark::State& state)
{
    CZM_TalvoDocument document;
    (void)document.AppendPage(document.CreatePage());
    CZM_TalvoPage& page = *document.GetCurrentPage();
    FillPageWithGroups(page, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        page.SetAllSelected(true);
        benchmark::DoNotOptimize(page.GetSelection().GetCount());
        state.PauseTiming();
        page.SetAllSelected(false);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SelectAllGroupLayers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

/// A saved selection of every grouped layer taken back, as an undo or a redo does.
void BM_RestoreSelectionOfGroups(benchmark::State& state)
{
    CZM_TalvoDocument document;
    (void)document.AppendPage(document.CreatePage());
    CZM_TalvoPage& page = *document.GetCurrentPage();
    FillPageWithGroups(page, static_cast<int>(state.range(0)));
    CZM_TalvoSelection& selection = page.GetSelection();
    for (auto _ : state) {
        state.PauseTiming();
        page.SetAllSelected(true);
        selection.SaveSelectedIds(false);
        selection.Clear();
        state.ResumeTiming();
        selection.RestoreSelectedIds(false);
        benchmark::DoNotOptimize(selection.GetCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RestoreSelectionOfGroups)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

/// Everything selected, then every layer toggled off in page order, as a Shift-drag of the
/// rubber band over the whole page does.
void BM_DeselectLayersOneByOne(benchmark::State& state)
{
    CZM_TalvoDocument document;
    (void)document.AppendPage(document.CreatePage());
    CZM_TalvoPage& page = *document.GetCurrentPage();
    FillPage(page, static_cast<int>(state.range(0)));
    CZM_TalvoSelection& selection = page.GetSelection();
    for (auto _ : state) {
        state.PauseTiming();
        page.SetAllSelected(true);
        state.ResumeTiming();
        for (const auto& layer : page.GetRoot().Children())
            selection.Add(layer.get(), true, false);
        benchmark::DoNotOptimize(selection.GetCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeselectLayersOneByOne)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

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
