// What an autosave costs the main thread on a page of many shapes, after one of them moved: the
// time the window waits between the save coming due and its next event. The worker's writing is
// not timed.
#include "document/document.h"
#include "document/page.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "support/temp_dir.h"
#include "ten_node_shape.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

void BM_AutosaveMainThread(benchmark::State& state)
{
    marlo::test::TempDir dir;
    CZM_TalvoDocument document;
    CZM_UndoManager_Talvo manager(document, 0, CZM_FilePath(dir / "ru"));
    (void)document.AppendPage(document.CreatePage());
    CZM_TalvoPage& page = *document.GetCurrentPage();
    for (int i = 0; i < state.range(0); ++i)
        (void)page.AddLayer(TenNodeShape(i), CZM_LayerFlags::None, nullptr);
    auto later = std::chrono::steady_clock::now();
    const auto move = [&] {
        std::unique_ptr<CZM_UndoAction_Talvo> action = manager.NewAction("Move", CZM_UndoMode::Items);
        CZM_TalvoObject& shape = *page.GetRoot().GetChild(0);
        action->RecordObjectTransform(shape);
        shape.Translate(0.5, 0.0, CZM_TransformFlags::Store);
        if (!manager.FinishAction(std::move(action)))
            state.SkipWithError("the move made no undo step");
    };
    move();  // the first step of a document is written at once
    for (auto _ : state) {
        state.PauseTiming();
        (void)manager.GetAutosave().FinishWrite(true);  // the worker's part is not the window's
        move();
        later += std::chrono::hours(1);
        state.ResumeTiming();
        if (!manager.AutosaveWhenDue(later))
            state.SkipWithError("the autosave did not write");
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(BM_AutosaveMainThread)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
