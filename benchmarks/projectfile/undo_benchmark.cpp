// One item-mode undo step on a page of many shapes of ten nodes each (10,000 shapes make the
// 100,000 nodes of a large project): moving every shape, and deleting one of them. Each undo is
// timed on its own; the redo that sets up the next one is not. And the record of a step that
// places many new shapes on an empty page (a paste, or the pages of a manual as groups): the
// step's record written, from the edit's start to the step on the stack. The undo of a nudge of
// curved shapes in groups of 400 is timed too. And the undo and redo of one group of squares
// taken apart, deleted or recoloured, with the memory each takes at its peak beside what the
// group's objects hold on the page.
#include "document/document.h"
#include "document/operations/object_operation_hooks.h"
#include "document/page.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "support/curved_shape.h"
#include "support/peak_memory.h"
#include "support/square_shape.h"
#include "support/temp_dir.h"
#include "ten_node_shape.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

/// `shapes` curved shapes in groups of 400 side by side, as a document's pages imported together.
void BuildGroupsOfCurves(CZM_TalvoDocument& document, int shapes)
{
    (void)document.AppendPage(document.CreatePage());
    CZM_TalvoPage& page = *document.GetCurrentPage();
    constexpr int kPerGroup = 400;
    for (int first = 0; first < shapes; first += kPerGroup) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = first; i < first + kPerGroup && i < shapes; ++i)
            (void)group->AddChild(MakeCurvedShape(0.03 * (i % 300), 0.03 * (i / 300), 0.02));
        // Placed as an import places a page: its own matrix says where it stands.
        group->Translate(0.25, 0.5, CZM_TransformFlags::Store);
        (void)page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
    }
}

template <typename Edit>
void TimeUndo(benchmark::State& state, Edit edit, void (*build)(CZM_TalvoDocument&, int) = BuildPage)
{
    marlo::test::TempDir dir;
    CZM_TalvoDocument document;
    CZM_UndoManager_Talvo manager(document, 0, CZM_FilePath(dir / "ru"));
    build(document, static_cast<int>(state.range(0)));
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
    state.counters[build == BuildPage ? "nodes" : "shapes"]
        = static_cast<double>(state.range(0) * (build == BuildPage ? 10 : 1));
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

/// Every group of curves nudged as the window nudges them (each group's matrix passed to its
/// members first); the undo shifts each group back.
void BM_UndoMoveEveryGroupOfCurves(benchmark::State& state)
{
    TimeUndo(
        state,
        [](CZM_TalvoPage& page, CZM_UndoAction_Talvo& action) {
            page.SetAllSelected(true);
            CZM_TalvoSelection& selection = page.GetSelection();
            selection.BeginTransform();
            selection.PushTopLevelTransforms();
            selection.MoveRight(0.1);
            selection.EndTransform();
            selection.AddTransformUndoItems(action);
        },
        BuildGroupsOfCurves);
}

void BM_UndoDeleteOneShape(benchmark::State& state)
{
    TimeUndo(state, [](CZM_TalvoPage& page, CZM_UndoAction_Talvo& action) {
        (void)page.DeleteLayer(page.GetRoot().GetChild(page.GetRoot().GetChildCount() / 2), &action);
    });
}

/// Times the record of `count` new shapes put on an empty page, `perGroup` of them in each
/// group (none: the shapes themselves).
void TimeRecordOfNewShapes(benchmark::State& state, int perGroup)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            marlo::test::TempDir dir;
            CZM_TalvoDocument document;
            CZM_UndoManager_Talvo manager(document, 0, CZM_FilePath(dir / "ru"));
            (void)document.AppendPage(document.CreatePage());
            CZM_TalvoPage& page = *document.GetCurrentPage();
            std::vector<std::unique_ptr<CZM_TalvoObject>> objects;
            for (int i = 0; i < count; ++i) {
                if (perGroup == 0 || i % perGroup == 0)
                    objects.push_back(perGroup == 0 ? std::unique_ptr<CZM_TalvoObject>(TenNodeShape(i))
                                                    : std::make_unique<CZM_TalvoObjectGroup>());
                if (perGroup != 0)
                    (void)objects.back()->AddChild(TenNodeShape(i));
            }
            std::vector<CZM_TalvoObject*> arriving;
            for (const auto& object : objects)
                arriving.push_back(object.get());
            state.ResumeTiming();
            std::unique_ptr<CZM_UndoAction_Talvo> action = manager.NewAction("Place", CZM_UndoMode::Items);
            (void)action->BeginObjectEdit(page, {}, arriving);
            for (std::unique_ptr<CZM_TalvoObject>& object : objects)
                (void)page.AddLayer(std::move(object), CZM_LayerFlags::NextColor, nullptr);
            if (!action->EndObjectEdit() || !manager.FinishAction(std::move(action))
                || manager.GetActionCount() != 1)
                state.SkipWithError("the placing made no undo step");
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["shapes"] = static_cast<double>(count);
}

void BM_RecordNewShapes(benchmark::State& state)
{
    TimeRecordOfNewShapes(state, 0);
}

void BM_RecordNewPages(benchmark::State& state)
{
    TimeRecordOfNewShapes(state, 500);
}

/// What a step over one group does to the page: takes it apart, deletes it, or fills it with
/// another colour (a step that keeps the group whole as it was and as it is).
enum class GroupStep { TakenApart, Deleted, Recoloured };

/// The undo and redo of one step over a page that holds one group of `state.range(0)` squares,
/// each timed, with the most each took at its peak over what was resident before it began, what
/// the group's objects took as they were made (objects_MB), and the step's own peak, from the
/// edit to its recovery write (step_peak_MB).
void TimeUndoOfGroupStep(benchmark::State& state, GroupStep step)
{
    const int count = static_cast<int>(state.range(0));
    (void)CZM_TalvoObjectOperations::Install();
    marlo::test::TempDir dir;
    CZM_TalvoDocument document;
    CZM_UndoManager_Talvo manager(document, 0, CZM_FilePath(dir / "ru"));
    (void)document.AppendPage(document.CreatePage());
    CZM_TalvoPage& page = *document.GetCurrentPage();
    const marlo::bench::PeakMemory made;
    {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        constexpr double kSide = 0.05 * CZM_TalvoObject::kUnitsPerInch;
        for (int i = 0; i < count; ++i)
            (void)group->AddChild(MakeSquareShape(2 * kSide * (i % 300), 2 * kSide * (i / 300), kSide));
        (void)page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
    }
    const double objectsKilobytes = made.PeakKilobytes();
    page.SetAllSelected(true);
    const marlo::bench::PeakMemory stepMemory;
    std::unique_ptr<CZM_UndoAction_Talvo> action = manager.NewAction("Edit", CZM_UndoMode::Items);
    bool changed = false;
    if (step == GroupStep::TakenApart) {
        // As the window's Ungroup records it: the objects it touches, as they stand.
        changed = action->BeginObjectEdit(page, page.GetSelection().Objects()) && page.UngroupSelection()
            && action->EndObjectEdit();
    } else if (step == GroupStep::Deleted) {
        changed = page.DeleteSelected(action.get());
    } else {
        page.GetSelection().AddAppearanceUndoItems(*action);
        page.GetRoot().GetChild(0)->SetFillColor(0xFF2040C0);
        CZM_TalvoObject::AddToChangeCount(1);
        changed = true;
    }
    if (!changed || !manager.FinishAction(std::move(action)) || manager.GetActionCount() != 1) {
        state.SkipWithError("the step over the group made no undo step");
        return;
    }
    (void)manager.GetAutosave().FinishWrite(true);
    const double stepKilobytes = stepMemory.PeakKilobytes();
    double undoPeak = 0.0;
    double redoPeak = 0.0;
    double undoSeconds = 0.0;
    double redoSeconds = 0.0;
    using Clock = std::chrono::steady_clock;
    const auto timed = [](double& seconds, double& peak, auto apply) {
        const marlo::bench::PeakMemory memory;
        const Clock::time_point start = Clock::now();
        const bool applied = apply();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        peak = std::max(peak, memory.PeakKilobytes());
        return applied;
    };
    for (auto _ : state) {
        if (!timed(undoSeconds, undoPeak, [&] { return manager.Undo(); }))
            state.SkipWithError("undo failed");
        if (!timed(redoSeconds, redoPeak, [&] { return manager.Redo(); }))
            state.SkipWithError("redo failed");
    }
    CZM_TalvoPage::SetOperationHooks(nullptr);
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["undo_ms"] = 1000.0 * undoSeconds / iterations;
    state.counters["redo_ms"] = 1000.0 * redoSeconds / iterations;
    state.counters["undo_peak_MB"] = undoPeak / 1024.0;
    state.counters["redo_peak_MB"] = redoPeak / 1024.0;
    state.counters["objects_MB"] = objectsKilobytes / 1024.0;
    state.counters["step_peak_MB"] = stepKilobytes / 1024.0;
}

void BM_UndoGroupTakenApart(benchmark::State& state)
{
    TimeUndoOfGroupStep(state, GroupStep::TakenApart);
}

void BM_UndoGroupDeleted(benchmark::State& state)
{
    TimeUndoOfGroupStep(state, GroupStep::Deleted);
}

void BM_UndoGroupRecoloured(benchmark::State& state)
{
    TimeUndoOfGroupStep(state, GroupStep::Recoloured);
}

}  // namespace

BENCHMARK(BM_UndoGroupTakenApart)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_UndoGroupDeleted)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_UndoGroupRecoloured)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RecordNewShapes)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RecordNewPages)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UndoMoveEveryShape)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UndoMoveEveryGroupOfCurves)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_UndoDeleteOneShape)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
