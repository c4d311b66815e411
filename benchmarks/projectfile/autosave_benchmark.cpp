// What an autosave costs the main thread on a page of many shapes: the time the window waits
// between the save coming due and its next event. The worker's writing is not timed.
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "geometry/paths/node_pool.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "support/peak_memory.h"
#include "support/temp_dir.h"
#include "ten_node_shape.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration spell)
{
    return std::chrono::duration<double, std::milli>(spell).count();
}

/// A document of one page of `count` shapes and its manager, in a folder of its own; with
/// `grouped`, the shapes are all in one group, as a drawing imported whole is.
struct ShapesPage {
    ShapesPage(int count, bool grouped)
        : manager(document, 0, CZM_FilePath(dir / "ru"))
    {
        (void)document.AppendPage(document.CreatePage());
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < count; ++i) {
            if (grouped)
                (void)group->AddChild(TenNodeShape(i));
            else
                (void)Page().AddLayer(TenNodeShape(i), CZM_LayerFlags::None, nullptr);
        }
        if (grouped)
            (void)Page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
    }
    CZM_TalvoPage& Page() { return *document.GetCurrentPage(); }
    /// The first shape, wherever it lies.
    CZM_TalvoObject& FirstShape()
    {
        CZM_TalvoObject* first = Page().GetRoot().GetChild(0);
        return first->HasChildren() ? *first->GetChild(0) : *first;
    }

    marlo::test::TempDir dir;
    CZM_TalvoDocument document;
    CZM_UndoManager_Talvo manager;
};

/// After one shape moved, by as many steps as the third argument says (typing gives a write some
/// five steps of one text): the write coming due and, when the moved shape's top-level object is
/// large (the one group of all, with a second argument of 1), the idle slices that make its form
/// again before the write starts, and the window's taking of the outcome once the worker is done.
/// `longest_ms` is the longest of those events, the longest the window waits.
void BM_AutosaveMainThread(benchmark::State& state)
{
    ShapesPage shapes(int(state.range(0)), state.range(1) != 0);
    CZM_UndoManager_Talvo& manager = shapes.manager;
    auto later = Clock::now();
    const auto move = [&] {
        std::unique_ptr<CZM_UndoAction_Talvo> action = manager.NewAction("Move", CZM_UndoMode::Items);
        CZM_TalvoObject& shape = shapes.FirstShape();
        action->RecordObjectTransform(shape);
        shape.Translate(0.5, 0.0, CZM_TransformFlags::Store);
        if (!manager.FinishAction(std::move(action)))
            state.SkipWithError("the move made no undo step");
    };
    move();  // the first step of a document is written once the page's forms are made
    while (manager.AutosaveSlice(Clock::now())) { }
    double longest = 0;
    double slices = 0;
    const auto timed = [&](const auto& work) {
        const auto start = Clock::now();
        const bool result = work();
        longest = std::max(longest, Milliseconds(Clock::now() - start));
        return result;
    };
    for (auto _ : state) {
        state.PauseTiming();
        // The worker's part is not the window's; the outcome is taken by the next tick, timed.
        while (manager.GetAutosave().IsWriting() && !manager.GetAutosave().IsWriteDone())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        for (int step = 0; step < state.range(2); ++step)
            move();
        later += std::chrono::hours(1);
        state.ResumeTiming();
        (void)timed([&] { return manager.AutosaveWhenDue(later); });
        while (timed([&] { return manager.AutosaveSlice(Clock::now()); }))
            slices += 1;
        if (manager.IsAutosaveDue() && !manager.GetAutosave().IsWriting())
            state.SkipWithError("the autosave did not write");
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
    state.counters["longest_ms"] = longest;
    state.counters["slices"] = slices / double(state.iterations());
}

/// The first autosave after a project opened, every form missing: its slices, the longest of
/// them (`longest_ms`, the longest the window waits) and all of them (`sliced_ms`); and
/// `whole_ms`, the same forms made in one go, as a write that waits for them (a Save) makes
/// them. A second argument of 1 puts the shapes in one group.
void BM_AutosaveAfterOpen(benchmark::State& state)
{
    ShapesPage shapes(int(state.range(0)), state.range(1) != 0);
    CZM_UndoManager_Talvo& manager = shapes.manager;
    double longest = 0;
    double sliced = 0;
    double whole = 0;
    double slices = 0;
    const auto timed = [&](const auto& work) {
        const auto start = Clock::now();
        const bool more = work();
        const double spell = Milliseconds(Clock::now() - start);
        longest = std::max(longest, spell);
        sliced += spell;
        slices += 1;
        return more;
    };
    for (auto _ : state) {
        (void)timed([&] {
            manager.AutosaveAllPages();
            return true;
        });
        while (timed([&] { return manager.AutosaveSlice(Clock::now()); })) { }
        state.PauseTiming();
        if (!manager.GetAutosave().FinishWrite(true) || manager.GetAutosave().GetLastError() != 0)
            state.SkipWithError("the autosave did not write");
        manager.Clear();  // every form is made again
        const auto start = Clock::now();
        (void)manager.GetAutosave().StartWrite(shapes.document, CZM_AutosaveFlags::AllPages);
        whole += Milliseconds(Clock::now() - start);
        (void)manager.GetAutosave().FinishWrite(true);
        manager.Clear();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["longest_ms"] = longest;
    state.counters["sliced_ms"] = sliced / n;
    state.counters["slices"] = slices / n;
    state.counters["whole_ms"] = whole / n;
}

/// Every page of a manual's pages of curved letters nudged, as the window nudges them: `pages`
/// groups of 200 letters side by side, each letter an outline of 40 curves, each group too small
/// for its form to be made in pieces. Then the write coming due and the idle slices before and
/// after it: `longest_ms` is the longest of those events, the longest the window waits;
/// `forms_ms` all of them.
void BM_AutosaveAfterPagesOfCurvesNudged(benchmark::State& state)
{
    marlo::test::TempDir dir;
    CZM_TalvoDocument document;
    CZM_UndoManager_Talvo manager(document, 0, CZM_FilePath(dir / "ru"));
    (void)document.AppendPage(document.CreatePage());
    CZM_TalvoPage& page = *document.GetCurrentPage();
    for (int p = 0; p < int(state.range(0)); ++p) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int letter = 0; letter < 200; ++letter) {
            auto shape = std::make_unique<CZM_TalvoObjectShape>();
            CZM_TalvoPathList& paths = shape->GetPathList();
            const double x = 1500.0 * p + 60.0 * (letter % 20);
            const double y = 70.0 * (letter / 20);
            paths.MoveTo(x, y, CZM_PathEnd::AsIs);
            for (int c = 1; c <= 40; ++c)
                paths.CurveTo(x + 1.3 * c, y + 30.0, x + 1.7 * c, y - 10.0, x + 1.5 * c, y + (c % 7));
            paths.EndPath(CZM_PathEnd::Close);
            group->AddChild(std::move(shape));
        }
        (void)page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
    }
    const auto nudge = [&] {
        std::unique_ptr<CZM_UndoAction_Talvo> action = manager.NewAction("Nudge", CZM_UndoMode::Items);
        CZM_TalvoSelection& selection = page.GetSelection();
        selection.SelectAllChildren(page.GetRoot());
        selection.BeginTransform();
        selection.PushTopLevelTransforms();
        selection.MoveRight(0.01);
        selection.EndTransform();
        selection.AddTransformUndoItems(*action);
        if (!manager.FinishAction(std::move(action)))
            state.SkipWithError("the nudge made no undo step");
    };
    auto later = Clock::now();
    double longest = 0;
    double forms = 0;
    const auto timed = [&](const auto& work) {
        const auto start = Clock::now();
        const bool result = work();
        const double spell = Milliseconds(Clock::now() - start);
        longest = std::max(longest, spell);
        forms += spell;
        return result;
    };
    nudge();  // the first step of a document is written once the page's forms are made
    while (manager.AutosaveSlice(Clock::now())) { }
    for (auto _ : state) {
        state.PauseTiming();
        (void)manager.GetAutosave().FinishWrite(true);
        nudge();
        later += std::chrono::hours(1);
        state.ResumeTiming();
        while (timed([&] { return manager.AutosaveSlice(Clock::now()); })) { }
        (void)timed([&] { return manager.AutosaveWhenDue(later); });
        while (timed([&] { return manager.AutosaveSlice(Clock::now()); })) { }
        if (manager.IsAutosaveDue() && !manager.GetAutosave().IsWriting())
            state.SkipWithError("the autosave did not write");
    }
    state.counters["longest_ms"] = longest;
    state.counters["forms_ms"] = forms / double(state.iterations());
}

/// The resident kilobytes of the process now.
double ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string name;
    std::string rest;
    double kilobytes = 0.0;
    while (status >> name) {
        if (name == "VmRSS:" && status >> kilobytes)
            return kilobytes;
        std::getline(status, rest);
    }
    return 0.0;
}

/// A page of `count` shapes in one layer, as an imported drawing lies, brought back into a
/// fresh document, as the window brings it back after a kill: from its autosave set
/// (argument 1, the set read and this run's own set written), or opened from its project file
/// (argument 0) and saved for recovery, for comparison. "resident_kB_per_object" is what the process holds
/// once it is done, beyond what it held before, for each shape; "peak_kB_per_object" its peak;
/// "heap_free_kB_per_object" the freed memory the heap keeps and has not given back.
void BM_RecoverProject(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool fromSet = state.range(1) != 0;
    marlo::test::TempDir dir;
    CZM_FilePath index;
    auto first = std::make_unique<ShapesPage>(0, false);
    {
        auto layer = std::make_unique<CZM_TalvoObjectGroupFolder>();
        for (int i = 0; i < count; ++i)
            layer->AddChild(TenNodeShape(i));
        (void)first->Page().GetRoot().AddChild(std::move(layer));
        if (!CZM_TalvoDrelmV4().Save(dir / "big.drelm4", first->document, 0)
            || !first->manager.GetAutosave().Write(first->document, CZM_AutosaveFlags::AllPages)) {
            state.SkipWithError("the project or its set was not written");
            return;
        }
        index = first->manager.GetAutosave().GetIndexPath();
    }
    struct {
        double resident = 0.0;
        double peak = 0.0;
        double heapFree = 0.0;
        double took = 0.0;
    } sum;
    for (auto _ : state) {
        CZM_NodePool::ReleaseSpares();
        const marlo::bench::PeakMemory memory;
        const double before = ResidentKilobytes();
        auto next = std::make_unique<ShapesPage>(0, false);
        (void)next->document.AppendPage(next->document.CreatePage());
        const auto start = Clock::now();
        bool read = false;
        if (fromSet)
            read = next->manager.RecoverFrom(index);
        else if (CZM_TalvoDrelmV4().Load(dir / "big.drelm4", next->document, 0)) {
            // The window saves an opened project for recovery in the idle time after it shows.
            next->manager.AutosaveAllPages();
            while (next->manager.AutosaveSlice(Clock::now())) { }
            read = next->manager.GetAutosave().FinishWrite(true);
        }
        sum.took += Milliseconds(Clock::now() - start);
        if (!read)
            state.SkipWithError("the page did not come back");
        sum.resident += ResidentKilobytes() - before;
        sum.peak = std::max(sum.peak, memory.PeakKilobytes());
        sum.heapFree += double(mallinfo2().fordblks) / 1024.0;
        state.PauseTiming();
        next.reset();
        state.ResumeTiming();
    }
    const double n = double(state.iterations()) * count;
    state.counters["resident_kB_per_object"] = sum.resident / n;
    state.counters["peak_kB_per_object"] = sum.peak / count;
    state.counters["heap_free_kB_per_object"] = sum.heapFree / n;
    state.counters["read_ms"] = sum.took / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_AutosaveAfterPagesOfCurvesNudged)
    ->Arg(20)
    ->Arg(60)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_AutosaveMainThread)
    ->Args({1000, 0, 1})
    ->Args({100000, 0, 1})
    ->Args({1000, 1, 1})
    ->Args({100000, 1, 1})
    ->Args({100000, 0, 5})
    ->Args({100000, 1, 5})
    ->Iterations(20)  // each writes the page on the worker, untimed: a fast write is no reason for more
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_AutosaveAfterOpen)
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RecoverProject)
    ->ArgsProduct({{100000}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
