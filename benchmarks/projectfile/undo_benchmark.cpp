// One item-mode undo step on a page of many shapes of ten nodes each (10,000 shapes make the
// 100,000 nodes of a large project): moving every shape, and deleting one of them. Each undo is
// timed on its own; the redo that sets up the next one is not.
#include "document/document.h"
#include "document/page.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "support/temp_dir.h"
#include "ten_node_shape.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BuildPage(CZM_TalvoDocument& document, int shapes)
{
    (void)document.AppendPage(document.CreatePage());
    CZM_TalvoPage& page = *document.GetCurrentPage();
    for (int i = 0; i < shapes; ++i) {
        (void)page.AddLayer(TenNodeShape(i), CZM_LayerFlags::None, nullptr);
    }
}

template <typename Edit> void TimeUndo(benchmark::State& state, Edit edit)
{
    marlo::test::TempDir dir;
    CZM_TalvoDocument document;
    CZM_UndoManager_Talvo manager(document, 0, CZM_FilePath(dir / "ru"));
    BuildPage(document, static_cast<int>(state.range(0)));
    std::unique_ptr<CZM_UndoAction_Talvo> action = manager.NewAction("Edit", CZM_UndoMode::Items);
    edit(*document.GetCurrentPage(), *action);
    if (!manager.FinishAction(std::move(action)) || manager.GetActionCount() != 1) {
        state.SkipWithError("the edit made no undo step");
        return;
    }
    for (auto _ : state) {
        if (!manager.Undo())
            state.SkipWithError("undo failed");
        state.PauseTiming();
        if (!manager.Redo())
            state.SkipWithError("redo failed");
        state.ResumeTiming();
    }
    state.counters["nodes"] = static_cast<double>(state.range(0) * 10);
}

void BM_UndoMoveEveryShape(benchmark::State& state)
{
    TimeUndo(state, [](CZM_TalvoPage& page, CZM_UndoAction_Talvo& action) {
        page.SetAllSelected(true);
        CZM_TalvoSelection& selection = page.GetSelection();
        selection.BeginTransform();
        // One move of them all, so the untimed setup does not re-unite the page per shape.
        std::vector<CZM_TalvoObject*> shapes;
        for (int i = 0; i < selection.GetCount(); ++i)
            shapes.push_back(selection.GetAt(i));
        CZM_TalvoObject::TranslateEach(shapes, 0.5, 0.25);
        selection.AddTransformUndoItems(action);
    });
}

void BM_UndoDeleteOneShape(benchmark::State& state)
{
    TimeUndo(state, [](CZM_TalvoPage& page, CZM_UndoAction_Talvo& action) {
        (void)page.DeleteLayer(page.GetRoot().GetChild(page.GetRoot().GetChildCount() / 2), &action);
    });
}

}  // namespace

BENCHMARK(BM_UndoMoveEveryShape)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UndoDeleteOneShape)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
