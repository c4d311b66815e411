// What a user does to everything at once, through the real main window, on a page of 1,000,
// 10,000 or 100,000 small squares: Select All from nothing selected, an arrow-key nudge of them
// all, its undo and redo, and a Ctrl+wheel zoom step in and back out. Each is timed from the input
// until the event loop has run what it left (the panels' refresh and the canvas's repaint);
// `select_ms`, `nudge_ms`, `undo_ms`, `redo_ms` and `zoom_ms` are the means of an iteration. A zoom
// step is also timed until the canvas shows it sharply (`zoom_sharp_ms`), where a scaled picture of
// the page stood in for it first. Select None after Select All, and after the undo of a nudge, is
// timed beside it (and on the curved shapes in groups, with a click on an empty spot and another
// nudge), a click on a square of the selection, a drag of everything, a copy and paste
// of everything, the window's edge dragged over the page, and a zoom step in a large window.
// The same steps on the same squares held in one group, as an SVG import gives them, are
// `BM_EverythingInOneGroup`; on curved shapes in groups of 400, `BM_EverythingInCurvedGroups`;
// on letters of many curves in pages of 500, `BM_EverythingInLetterPages`. The commands of the
// Edit, Object, Arrange and Path menus on everything, each with its undo and redo, are
// `BM_CommandOnEverything`; Duplicate, Delete, Cut, Convert to Path and Weld on every member of the
// groups, selected inside them, and Delete of every other member of one, are
// `BM_CommandOnGroupMembers`. A nudge, Hide, Lock and Flip Horizontal of a block of about 5,000 or
// 20,000 squares in the top-left corner of the page of 100,000, the whole page in view, each with
// its undo and redo, are `BM_CommandOnACorner`.
// A zoom step where the pointer has just come onto the squares, flat and in one group, is
// `BM_ZoomStepWherePointed/Flat` and `BM_ZoomStepWherePointed/OneGroup`.
#include "app/full_page_window.h"
#include "command_codes.h"
#include "properties/panel/talvo_properties_section_ui4.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "properties/position/talvo_properties_section_ui4_pos_size.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using marlo::bench::FullPage;
using marlo::bench::Milliseconds;
using marlo::bench::PageShape;

/// Each page size, five iterations, timed by hand.
void AtEachPageSize(benchmark::internal::Benchmark* run)
{
    run->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void EverythingSelected(benchmark::State& state, PageShape shape)
{
    FullPage* page = &marlo::bench::FullPageOf(int(state.range(0)), shape);
    double select = 0;
    double nudge = 0;
    double undo = 0;
    double redo = 0;
    double zoom = 0;
    double zoomSharp = 0;
    // A zoom step, in or out: until it shows, and until it shows sharply.
    const auto zoomStep = [page](bool in) {
        const auto begun = std::chrono::steady_clock::now();
        const double shown = Milliseconds([&] { page->ZoomStep(in); });
        page->SettleExactly();
        const double sharp
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
        return std::pair {shown, sharp};
    };
    for (auto _ : state) {
        // Each iteration starts from a page at rest, as a user's Select All would: what the last
        // iteration's undo left to draw is not the Select All's.
        page->Command(cmd::DeselectAll);
        page->SettleExactly();
        const double s = Milliseconds([&] { page->Command(cmd::SelectAll); });
        const double n = Milliseconds([&] { page->Key(Qt::Key_Right); });
        const double u = Milliseconds([&] { page->Command(cmd::Undo); });
        const double r = Milliseconds([&] { page->Command(cmd::Redo); });
        const auto [zoomIn, zoomInSharp] = zoomStep(true);
        const auto [zoomOut, zoomOutSharp] = zoomStep(false);
        page->Command(cmd::Undo);
        select += s;
        nudge += n;
        undo += u;
        redo += r;
        zoom += (zoomIn + zoomOut) / 2;
        zoomSharp += (zoomInSharp + zoomOutSharp) / 2;
        state.SetIterationTime((s + n + u + r + zoomInSharp + zoomOutSharp) / 1000.0);
    }
    state.counters["select_ms"] = benchmark::Counter(select, benchmark::Counter::kAvgIterations);
    state.counters["nudge_ms"] = benchmark::Counter(nudge, benchmark::Counter::kAvgIterations);
    state.counters["undo_ms"] = benchmark::Counter(undo, benchmark::Counter::kAvgIterations);
    state.counters["redo_ms"] = benchmark::Counter(redo, benchmark::Counter::kAvgIterations);
    state.counters["zoom_ms"] = benchmark::Counter(zoom, benchmark::Counter::kAvgIterations);
    state.counters["zoom_sharp_ms"] = benchmark::Counter(zoomSharp, benchmark::Counter::kAvgIterations);
}

void BM_EverythingSelected(benchmark::State& state)
{
    EverythingSelected(state, PageShape::Flat);
}
BENCHMARK(BM_EverythingSelected)->Apply(AtEachPageSize);

/// Select All there selects the group and the two large squares; the nudge passes the group's
/// matrix to its members and moves the group whole.
void BM_EverythingInOneGroup(benchmark::State& state)
{
    EverythingSelected(state, PageShape::OneGroup);
}
BENCHMARK(BM_EverythingInOneGroup)->Apply(AtEachPageSize);

/// A Ctrl+wheel step in where the pointer has just come onto the squares, at (5, 4) inches and a
/// little further right at each iteration, so that each step goes to a view not shown before, as a
/// user points at where to zoom: the arrow tool outlines what lies under the pointer first, and
/// the step follows. Timed from the motion until the event loop has run what the wheel left
/// (`zoom_ms`) and until the canvas shows the page sharply (`zoom_sharp_ms`), everything selected.
/// The step out and the pointer's way back off the mat are not timed. On the squares in one group
/// the pointer comes onto the group, whose members the arrow tool outlines, every one.
void BM_ZoomStepWherePointed(benchmark::State& state, PageShape shape)
{
    FullPage* page = &marlo::bench::FullPageOf(int(state.range(0)), shape);
    page->Command(cmd::SelectAll);
    page->SettleExactly();
    double zoom = 0;
    double zoomSharp = 0;
    int step = 0;
    for (auto _ : state) {
        const double x = 5.0 + 0.05 * (step++ % 20);
        const auto begun = std::chrono::steady_clock::now();
        const double shown = Milliseconds([&] {
            page->MoveTo(x, 4.0);
            page->ZoomStepAt(true, x, 4.0);
        });
        page->SettleExactly();
        const double sharp
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
        zoom += shown;
        zoomSharp += sharp;
        state.SetIterationTime(sharp / 1000.0);
        page->ZoomStepAt(false, x, 4.0);
        page->MoveTo(-0.4, -0.4);
        page->SettleExactly();
    }
    state.counters["zoom_ms"] = benchmark::Counter(zoom, benchmark::Counter::kAvgIterations);
    state.counters["zoom_sharp_ms"] = benchmark::Counter(zoomSharp, benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_ZoomStepWherePointed, Flat, PageShape::Flat)->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_ZoomStepWherePointed, OneGroup, PageShape::OneGroup)->Apply(AtEachPageSize);

/// The same steps on as many curved shapes in groups of 400, as a document's pages imported side
/// by side give them: the nudge passes each group's matrix to its members and moves the groups
/// together, and its undo and redo shift each group back and again.
void BM_EverythingInCurvedGroups(benchmark::State& state)
{
    EverythingSelected(state, PageShape::CurvedGroups);
}
BENCHMARK(BM_EverythingInCurvedGroups)->Apply(AtEachPageSize);

/// The same steps on letters of many curves in pages of 500 side by side, some pages holding a
/// clipped block, at 10,000 and 100,000 letters: what a typeset manual imported whole asks of a
/// nudge, its undo and its redo.
void BM_EverythingInLetterPages(benchmark::State& state)
{
    EverythingSelected(state, PageShape::LetterPages);
}
BENCHMARK(BM_EverythingInLetterPages)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// A nudge of everything and its undo, each timed twice from the key: until the event loop has run
/// what it left (`nudge_ms`, `undo_ms`), as above, and until the canvas shows the page exactly
/// (`nudge_exact_ms`, `undo_exact_ms`), where a picture of the page stood in for it meanwhile.
void BM_NudgeShownExactly(benchmark::State& state)
{
    FullPage* page = &marlo::bench::FullPageOf(int(state.range(0)));
    page->Command(cmd::SelectAll);
    page->SettleExactly();
    double nudge = 0;
    double nudgeExact = 0;
    double undo = 0;
    double undoExact = 0;
    for (auto _ : state) {
        const auto key = std::chrono::steady_clock::now();
        const double n = Milliseconds([&] { page->Key(Qt::Key_Right); });
        page->SettleExactly();
        const double ne
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - key).count();
        const auto command = std::chrono::steady_clock::now();
        const double u = Milliseconds([&] { page->Command(cmd::Undo); });
        page->SettleExactly();
        const double ue
            = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - command).count();
        nudge += n;
        nudgeExact += ne;
        undo += u;
        undoExact += ue;
        state.SetIterationTime((ne + ue) / 1000.0);
    }
    page->Command(cmd::DeselectAll);
    state.counters["nudge_ms"] = benchmark::Counter(nudge, benchmark::Counter::kAvgIterations);
    state.counters["nudge_exact_ms"] = benchmark::Counter(nudgeExact, benchmark::Counter::kAvgIterations);
    state.counters["undo_ms"] = benchmark::Counter(undo, benchmark::Counter::kAvgIterations);
    state.counters["undo_exact_ms"] = benchmark::Counter(undoExact, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NudgeShownExactly)->Apply(AtEachPageSize);

/// The CPU this thread has used, ms.
double MainThreadCpuMs()
{
    timespec now {};
    (void)clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

/// What comes between Select All and the press of a drag of everything.
enum class BeforeThePress {
    Nothing,  // the press at once
    Motion,  // the pointer comes over the square, then the window is idle
    Rest,  // the pointer already lies on the square; the window waits, then is idle
    Nudged,  // Right, Right, Undo, Redo, Undo after Select All: the shapes stand where one nudge left them
};

/// A drag of everything with the arrow tool, pressed on the first small square: Select All with the
/// pointer where the last drag left it (`select_ms`), the press (`press_ms`), the first step
/// (`first_ms`), the mean of the nineteen steps after it (`step_ms`) and the release, which moves
/// the objects (`release_ms`), each timed as above. The picture of the selection the steps show is
/// drawn in the event loop's turn after the press, or else at the first step: `press_first_ms`, the
/// two together, is what a motion straight after the press waits for. The drag is undone after each
/// iteration. With a motion or a rest before the press, the press waits until the window is idle,
/// as a user's hand takes a moment to reach the selection or the button: the picture of the
/// selection is drawn ahead in that time, and the first step takes it. The main thread's CPU from
/// Select All's end (the motion's start) until the window is idle is `ahead_cpu_ms`: what drawing
/// ahead holds the window for, in slices. After the nudges, their undo and redo, the shapes stand
/// where a nudge left them, a place the drag's offset does not take back to the bit: the recovery's
/// slices of the window's idle time after the release, run until they have no form left to make,
/// are `forms_ms`; the drag and the nudge are undone after each iteration.
void EverythingDragged(benchmark::State& state, PageShape shape,
                       BeforeThePress before = BeforeThePress::Nothing)
{
    FullPage* page = &marlo::bench::FullPageOf(int(state.range(0)), shape);
    CZM_TalvoControlMatUI& canvas = *page->Window().GetMatControl();
    double vx = 0;
    double vy = 0;
    canvas.DocumentToView(0.51, 2.01, vx, vy);
    int x = int(std::lround(vx));
    int y = int(std::lround(vy));
    constexpr int kSteps = 20;
    double press = 0;
    double first = 0;
    double pressFirst = 0;
    double steps = 0;
    double release = 0;
    double ahead = 0;
    double select = 0;
    double forms = 0;
    CZM_UndoManager_Talvo& undo = *page->Window().GetUndoManager();
    const auto slices = [&undo] {
        while (undo.AutosaveSlice(std::chrono::steady_clock::now())) { }
    };
    for (auto _ : state) {
        if (before == BeforeThePress::Rest) {
            page->Command(cmd::DeselectAll);
            (void)canvas.OnMouseMoved(x, y, 0);
            FullPage::SettleIdle();
        }
        select += Milliseconds([&] { page->Command(cmd::SelectAll); });
        if (before == BeforeThePress::Nudged) {
            page->Key(Qt::Key_Right);
            page->Key(Qt::Key_Right);
            page->Command(cmd::Undo);
            page->Command(cmd::Redo);
            page->Command(cmd::Undo);
            FullPage::SettleIdle();
            slices();
            // The square pressed moved with the nudge.
            const CZM_Matrix& moved = page->Page().GetRoot().GetChild(0)->GetMatrix();
            canvas.DocumentToView(0.51 + moved.m[2][0] / CZM_TalvoObject::kUnitsPerInch,
                                  2.01 + moved.m[2][1] / CZM_TalvoObject::kUnitsPerInch, vx, vy);
            x = int(std::lround(vx));
            y = int(std::lround(vy));
        } else if (before != BeforeThePress::Nothing) {
            const double begun = MainThreadCpuMs();
            if (before == BeforeThePress::Motion) {
                (void)canvas.OnMouseMoved(x, y, 0);
            } else {
                // A hand that goes from the keys to the button: the window waits for it before
                // drawing ahead.
                QEventLoop reach;
                QTimer::singleShot(700, &reach, &QEventLoop::quit);
                reach.exec();
            }
            FullPage::SettleIdle();
            ahead += MainThreadCpuMs() - begun;
        }
        const double p = Milliseconds([&] {
            (void)canvas.OnMouseDown(x, y, 0);
            FullPage::Settle();
        });
        const auto step = [&](int i) {
            (void)canvas.OnMouseMoved(x + 3 * i, y + i, 0);
            FullPage::Settle();
        };
        const double f = Milliseconds([&] { step(1); });
        const double s = Milliseconds([&] {
            for (int i = 2; i <= kSteps; ++i)
                step(i);
        });
        const double r = Milliseconds([&] {
            (void)canvas.OnMouseReleased(x + 3 * kSteps, y + kSteps, 0);
            FullPage::Settle();
        });
        if (before == BeforeThePress::Nudged) {
            forms += Milliseconds(slices);
            page->Command(cmd::Undo);
            page->Command(cmd::Undo);
            FullPage::SettleIdle();
            slices();
        } else {
            page->Command(cmd::Undo);
        }
        press += p;
        first += f;
        pressFirst += p + f;
        steps += s / (kSteps - 1);
        release += r;
        state.SetIterationTime((p + f + s + r) / 1000.0);
    }
    state.counters["select_ms"] = benchmark::Counter(select, benchmark::Counter::kAvgIterations);
    state.counters["press_ms"] = benchmark::Counter(press, benchmark::Counter::kAvgIterations);
    state.counters["first_ms"] = benchmark::Counter(first, benchmark::Counter::kAvgIterations);
    state.counters["press_first_ms"] = benchmark::Counter(pressFirst, benchmark::Counter::kAvgIterations);
    state.counters["step_ms"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
    state.counters["release_ms"] = benchmark::Counter(release, benchmark::Counter::kAvgIterations);
    if (before == BeforeThePress::Nudged) {
        state.counters["forms_ms"] = benchmark::Counter(forms, benchmark::Counter::kAvgIterations);
    } else if (before != BeforeThePress::Nothing) {
        state.counters["ahead_cpu_ms"] = benchmark::Counter(ahead, benchmark::Counter::kAvgIterations);
    }
}

void BM_EverythingDragged(benchmark::State& state)
{
    EverythingDragged(state, PageShape::Flat);
}
BENCHMARK(BM_EverythingDragged)->Apply(AtEachPageSize);

void BM_EverythingInOneGroupDragged(benchmark::State& state)
{
    EverythingDragged(state, PageShape::OneGroup);
}
BENCHMARK(BM_EverythingInOneGroupDragged)->Apply(AtEachPageSize);

void BM_EverythingDraggedAfterAPause(benchmark::State& state)
{
    EverythingDragged(state, PageShape::Flat, BeforeThePress::Motion);
}
BENCHMARK(BM_EverythingDraggedAfterAPause)->Apply(AtEachPageSize);

void BM_EverythingInOneGroupDraggedAfterAPause(benchmark::State& state)
{
    EverythingDragged(state, PageShape::OneGroup, BeforeThePress::Motion);
}
BENCHMARK(BM_EverythingInOneGroupDraggedAfterAPause)->Apply(AtEachPageSize);

void BM_EverythingDraggedWhereThePointerRests(benchmark::State& state)
{
    EverythingDragged(state, PageShape::Flat, BeforeThePress::Rest);
}
BENCHMARK(BM_EverythingDraggedWhereThePointerRests)->Apply(AtEachPageSize);

void BM_EverythingDraggedAfterANudgeUndoneAndRedone(benchmark::State& state)
{
    EverythingDragged(state, PageShape::Flat, BeforeThePress::Nudged);
}
BENCHMARK(BM_EverythingDraggedAfterANudgeUndoneAndRedone)->Apply(AtEachPageSize);

/// Select None after Select All, as the Edit menu gives it (`none_ms`) and as a click on an empty
/// spot of the page gives it (`click_ms`), each timed as above, on a page with nothing left to
/// draw. The first press on a selection of groups placed by their own matrices hands those down
/// to the members, once for the page: it comes before the timed clicks.
void SelectNone(benchmark::State& state, PageShape shape)
{
    FullPage* page = &marlo::bench::FullPageOf(int(state.range(0)), shape);
    page->Command(cmd::SelectAll);
    page->ClickAt(8.0, 1.0);
    page->SettleExactly();
    double none = 0;
    double click = 0;
    for (auto _ : state) {
        page->Command(cmd::SelectAll);
        const double n = Milliseconds([&] { page->Command(cmd::DeselectAll); });
        page->Command(cmd::SelectAll);
        // Above the squares and right of the two large ones: nothing lies there.
        const double c = Milliseconds([&] { page->ClickAt(8.0, 1.0); });
        none += n;
        click += c;
        state.SetIterationTime((n + c) / 1000.0);
    }
    state.counters["none_ms"] = benchmark::Counter(none, benchmark::Counter::kAvgIterations);
    state.counters["click_ms"] = benchmark::Counter(click, benchmark::Counter::kAvgIterations);
}

void BM_SelectNone(benchmark::State& state)
{
    SelectNone(state, PageShape::Flat);
}
BENCHMARK(BM_SelectNone)->Apply(AtEachPageSize);

/// The same on the curved shapes in groups of 400, above them and right of the two large squares.
void BM_SelectNoneOfCurvedGroups(benchmark::State& state)
{
    SelectNone(state, PageShape::CurvedGroups);
}
BENCHMARK(BM_SelectNoneOfCurvedGroups)->Apply(AtEachPageSize);

/// A click on a square of the selection with everything selected, which keeps the selection as
/// it is (`click_ms`, timed as above), on a flat page and on one whose squares lie in one group.
void ClickOnEverythingSelected(benchmark::State& state, PageShape shape)
{
    FullPage* page = &marlo::bench::FullPageOf(int(state.range(0)), shape);
    page->Command(cmd::SelectAll);
    double click = 0;
    for (auto _ : state) {
        const double c = Milliseconds([&] { page->ClickAt(0.51, 2.01); });
        click += c;
        state.SetIterationTime(c / 1000.0);
    }
    page->Command(cmd::DeselectAll);
    state.counters["click_ms"] = benchmark::Counter(click, benchmark::Counter::kAvgIterations);
}

void BM_ClickOnEverythingSelected(benchmark::State& state)
{
    ClickOnEverythingSelected(state, PageShape::Flat);
}
BENCHMARK(BM_ClickOnEverythingSelected)->Apply(AtEachPageSize);

void BM_ClickOnEverythingInOneGroup(benchmark::State& state)
{
    ClickOnEverythingSelected(state, PageShape::OneGroup);
}
BENCHMARK(BM_ClickOnEverythingInOneGroup)->Apply(AtEachPageSize);

/// Select None from the Edit menu right after the undo of a nudge of everything, while the page
/// may still be drawn again sharply: the command's own event (`none_ms`), and the pass of the
/// event loop after it (`then_ms`: the view's paint, and the sharp drawing the undo left, which
/// goes on), each timed as above.
void BM_SelectNoneAfterUndo(benchmark::State& state)
{
    FullPage* page = &marlo::bench::FullPageOf(int(state.range(0)));
    double none = 0;
    double then = 0;
    for (auto _ : state) {
        page->Command(cmd::SelectAll);
        page->Key(Qt::Key_Right);
        page->Command(cmd::Undo);
        const double n = Milliseconds([&] { (void)page->Window().OnCommand(cmd::DeselectAll); });
        const double t = Milliseconds([&] { FullPage::Settle(); });
        none += n;
        then += t;
        state.SetIterationTime((n + t) / 1000.0);
    }
    state.counters["none_ms"] = benchmark::Counter(none, benchmark::Counter::kAvgIterations);
    state.counters["then_ms"] = benchmark::Counter(then, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SelectNoneAfterUndo)->Apply(AtEachPageSize);

/// Inputs straight after an undo whose page is still to be drawn sharply, on the curved shapes in
/// groups of 400: everything selected, nudged, the nudge undone and redone, a zoom step in and out
/// (which drop the pictures kept for the undo), and the nudge undone again, as the last undo of
/// `BM_EverythingInCurvedGroups` leaves it. Then at once Select None from the Edit menu
/// (`none_ms`), a click on an empty spot of the page (`click_ms`) or another nudge (`nudge_ms`),
/// each from a page left so and each timed as above: what the input itself waits for.
void BM_InputAfterUndoOfCurvedGroups(benchmark::State& state)
{
    FullPage* page = &marlo::bench::FullPageOf(int(state.range(0)), PageShape::CurvedGroups);
    const auto undoLeftToSharpen = [page] {
        page->Command(cmd::DeselectAll);
        page->SettleExactly();
        page->Command(cmd::SelectAll);
        page->Key(Qt::Key_Right);
        page->Command(cmd::Undo);
        page->Command(cmd::Redo);
        page->ZoomStep(true);
        page->SettleExactly();
        page->ZoomStep(false);
        page->SettleExactly();
        page->Command(cmd::Undo);
    };
    double none = 0;
    double click = 0;
    double nudge = 0;
    for (auto _ : state) {
        undoLeftToSharpen();
        const double n = Milliseconds([&] { page->Command(cmd::DeselectAll); });
        undoLeftToSharpen();
        // Above the shapes and right of the two large squares: nothing lies there.
        const double c = Milliseconds([&] { page->ClickAt(8.0, 1.0); });
        undoLeftToSharpen();
        const double r = Milliseconds([&] { page->Key(Qt::Key_Right); });
        page->Command(cmd::Undo);
        none += n;
        click += c;
        nudge += r;
        state.SetIterationTime((n + c + r) / 1000.0);
    }
    page->SettleExactly();
    state.counters["none_ms"] = benchmark::Counter(none, benchmark::Counter::kAvgIterations);
    state.counters["click_ms"] = benchmark::Counter(click, benchmark::Counter::kAvgIterations);
    state.counters["nudge_ms"] = benchmark::Counter(nudge, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_InputAfterUndoOfCurvedGroups)->Apply(AtEachPageSize);

/// Copy and paste of everything (Ctrl+A, Ctrl+C, Ctrl+V), each timed as above (`copy_ms`,
/// `paste_ms`), the paste's undo (`undo_ms`) and its redo (`redo_ms`); an undo after the redo,
/// not timed, leaves the page as it was.
void BM_EverythingCopiedAndPasted(benchmark::State& state)
{
    FullPage* page = &marlo::bench::FullPageOf(int(state.range(0)));
    double copy = 0;
    double paste = 0;
    double undo = 0;
    double redo = 0;
    for (auto _ : state) {
        page->Command(cmd::SelectAll);
        const double c = Milliseconds([&] { page->Command(cmd::Copy); });
        const double p = Milliseconds([&] { page->Command(cmd::Paste); });
        const double u = Milliseconds([&] { page->Command(cmd::Undo); });
        const double r = Milliseconds([&] { page->Command(cmd::Redo); });
        page->Command(cmd::Undo);
        copy += c;
        paste += p;
        undo += u;
        redo += r;
        state.SetIterationTime((c + p + u + r) / 1000.0);
    }
    page->Command(cmd::DeselectAll);
    state.counters["copy_ms"] = benchmark::Counter(copy, benchmark::Counter::kAvgIterations);
    state.counters["paste_ms"] = benchmark::Counter(paste, benchmark::Counter::kAvgIterations);
    state.counters["undo_ms"] = benchmark::Counter(undo, benchmark::Counter::kAvgIterations);
    state.counters["redo_ms"] = benchmark::Counter(redo, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EverythingCopiedAndPasted)->Apply(AtEachPageSize);

/// The main window's right edge dragged out by 4 pixels a step for ten steps and back, nothing
/// selected, each step timed as above until the view shows the page at its new width
/// (`step_ms`, the mean of the twenty).
void BM_WindowEdgeDragged(benchmark::State& state)
{
    FullPage* page = &marlo::bench::FullPageOf(int(state.range(0)));
    QWidget* window = page->Window().GetMatControl()->GetWidget()->window();
    const QSize size = window->size();
    constexpr int kSteps = 10;
    double steps = 0;
    for (auto _ : state) {
        double spent = 0;
        for (int i = 1; i <= 2 * kSteps; ++i) {
            const int wider = 4 * (i <= kSteps ? i : 2 * kSteps - i);
            spent += Milliseconds([&] {
                window->resize(size.width() + wider, size.height());
                page->SettleExactly();
            });
        }
        steps += spent / (2 * kSteps);
        state.SetIterationTime(spent / 1000.0);
    }
    state.counters["step_ms"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WindowEdgeDragged)->Apply(AtEachPageSize);

/// A zoom step in and back out, each timed until the view shows it sharply (`zoom_sharp_ms`, the
/// mean of the two), in a main window made 2,000 × 1,300: a view of more than a million pixels,
/// whose bands are each drawn on all its rows. The view's size is given as `view_width` and
/// `view_height`; a window that does not take its size is reported as an error.
void BM_ZoomInALargeWindow(benchmark::State& state)
{
    FullPage* page = &marlo::bench::FullPageOf(int(state.range(0)));
    QWidget* window = page->Window().GetMatControl()->GetWidget()->window();
    const QWidget* view = page->Window().GetMatControl()->GetViewRef();
    const QSize size = window->size();
    // A window just shown takes the size it was laid out at once its first events are run: it is
    // asked again until the view has grown.
    for (int i = 0; i < 50 && view->width() * view->height() <= 1 << 20; ++i) {
        window->resize(2000, 1300);
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    page->SettleExactly();
    const QSize shown = view->size();
    if (shown.width() * shown.height() <= 1 << 20) {
        window->resize(size);
        page->SettleExactly();
        state.SkipWithError("the main window did not take its size");
        return;
    }
    double sharp = 0;
    for (auto _ : state) {
        const double in = Milliseconds([&] {
            page->ZoomStep(true);
            page->SettleExactly();
        });
        const double out = Milliseconds([&] {
            page->ZoomStep(false);
            page->SettleExactly();
        });
        sharp += (in + out) / 2;
        state.SetIterationTime((in + out) / 1000.0);
    }
    state.counters["zoom_sharp_ms"] = benchmark::Counter(sharp, benchmark::Counter::kAvgIterations);
    state.counters["view_width"] = shown.width();
    state.counters["view_height"] = shown.height();
    window->resize(size);
    page->SettleExactly();
}
BENCHMARK(BM_ZoomInALargeWindow)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

/// A command on everything: `prepare` runs after Select All and before it (untimed), `work` is
/// the user's step, and `cleanup` puts the page back after the step's undo (untimed). A step that
/// leaves the page as it stood leaves no undo step.
struct EverythingStep {
    std::function<void(FullPage&)> work;
    std::function<void(FullPage&)> prepare = {};
    std::function<void(FullPage&)> cleanup = {};
    bool changes = true;
};

std::function<void(FullPage&)> RunCommand(std::uint32_t command)
{
    return [command](FullPage& page) { page.Command(command); };
}

/// The command on what `first` left, `first` undone after it.
EverythingStep After(std::uint32_t first, std::uint32_t command)
{
    return {RunCommand(command), RunCommand(first), RunCommand(cmd::Undo)};
}

CZM_TalvoPropertiesSectionUI4PosSize& PositionSection(FullPage& page)
{
    return *page.Window().GetPropertiesUI()->GetSectionAs<CZM_TalvoPropertiesSectionUI4PosSize>(
        CZM_PropertiesEntryKind::Position);
}

/// On the page of that shape, Select All, then the step (`do_ms`), its undo (`undo_ms`) and its
/// redo (`redo_ms`), each timed as above; an undo after the redo, not timed, leaves the page as it
/// was. A step that changes the page and leaves no undo step of its own, or one that does not and
/// leaves one, is reported as an error.
void CommandOnPage(benchmark::State& state, PageShape shape, const EverythingStep& step, int count)
{
    FullPage* page = &marlo::bench::FullPageOf(count, shape);
    CZM_UndoManager_Talvo& undo = *page->Window().GetUndoManager();
    double done = 0;
    double undone = 0;
    double redone = 0;
    for (auto _ : state) {
        page->Command(cmd::SelectAll);
        if (step.prepare)
            step.prepare(*page);
        const int position = undo.GetPosition();
        const double d = Milliseconds([&] { step.work(*page); });
        if (const std::vector<std::string> open = CZM_DialogDriver::TakeWindowsLeftOpen(); !open.empty()) {
            state.SkipWithError(open.front().c_str());
            break;
        }
        if (undo.GetPosition() != position + (step.changes ? 1 : 0)) {
            state.SkipWithError(step.changes ? "the command left no undo step"
                                             : "the command left an undo step");
            break;
        }
        double u = 0;
        double r = 0;
        if (step.changes) {
            u = Milliseconds([&] { page->Command(cmd::Undo); });
            r = Milliseconds([&] { page->Command(cmd::Redo); });
            page->Command(cmd::Undo);
        }
        if (step.cleanup)
            step.cleanup(*page);
        page->Command(cmd::DeselectAll);
        done += d;
        undone += u;
        redone += r;
        state.SetIterationTime((d + u + r) / 1000.0);
    }
    state.counters["do_ms"] = benchmark::Counter(done, benchmark::Counter::kAvgIterations);
    state.counters["undo_ms"] = benchmark::Counter(undone, benchmark::Counter::kAvgIterations);
    state.counters["redo_ms"] = benchmark::Counter(redone, benchmark::Counter::kAvgIterations);
}

void BM_CommandOnEverything(benchmark::State& state, const EverythingStep& step)
{
    CommandOnPage(state, PageShape::Flat, step, int(state.range(0)));
}

/// The squares of the page's rows laid 316 to a row.
constexpr int kSquaresInARow = 316;
/// The page the corner's block lies on.
constexpr int kCornerPage = 100000;

/// The rows, and the columns, of the corner's block of about `count` squares.
int CornerSide(int count)
{
    return std::min(kSquaresInARow, int(std::lround(std::sqrt(double(count)))));
}

/// Selects the block of about `count` squares in the page's top-left corner, back to front.
void SelectCorner(FullPage& page, int count)
{
    const int side = CornerSide(count);
    CZM_TalvoSelection& selection = page.Page().GetSelection();
    selection.Clear();
    const CZM_TalvoObject& root = page.Page().GetRoot();
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            selection.Add(root.GetChild(row * kSquaresInARow + column), false, false);
    page.Window().GetMatControl()->RedrawSelectionChange();
    (void)page.Window().OnSelectionChanged(&selection, 0);
    FullPage::Settle();
}

/// The step on the corner's block of state.range(0) squares (SelectCorner after Select All,
/// untimed), with its undo and redo, timed as BM_CommandOnEverything times them.
void BM_CommandOnACorner(benchmark::State& state, EverythingStep step)
{
    const int count = int(state.range(0));
    step.prepare = [count](FullPage& page) { SelectCorner(page, count); };
    CommandOnPage(state, PageShape::Flat, step, kCornerPage);
    state.counters["selected"] = double(CornerSide(count) * CornerSide(count));
}

/// About 5,000 and 20,000 squares of the corner, five iterations, timed by hand.
void AtCornerSizes(benchmark::internal::Benchmark* run)
{
    run->Arg(5000)->Arg(20000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}

/// Selects every `every`-th member of the page's groups, the first of each among them, each
/// group's members from the bottom of its stack up and the groups in page order, as shift-clicks
/// (or ctrl-clicks) up the layers list from each group's last row give them: a selection spread
/// over the groups' insides, none of them at the top level.
void SelectGroupMembers(FullPage& page, std::size_t every)
{
    CZM_TalvoSelection& selection = page.Page().GetSelection();
    selection.Clear();
    for (const auto& group : page.Page().GetRoot().Children()) {
        if (group->GetKind() == CZM_ObjectKind::Group)
            for (std::size_t i = 0; i < group->Children().size(); i += every)
                selection.Add(group->Children()[i].get(), true, true);
    }
    page.Window().GetMatControl()->RedrawSelectionChange();
    (void)page.Window().OnSelectionChanged(&selection, 0);
    FullPage::Settle();
}

void SelectEveryGroupMember(FullPage& page)
{
    SelectGroupMembers(page, 1);
}

/// Every other member: the ones put back by an undo go in between members that stayed.
void SelectEveryOtherGroupMember(FullPage& page)
{
    SelectGroupMembers(page, 2);
}

/// A group's 1,000, 10,000 or 100,000 members, and as many curved shapes in groups of 400.
void AtGroupSizes(benchmark::internal::Benchmark* run)
{
    run->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
}

/// Duplicate through its window, one column of one row, OK.
EverythingStep DuplicateOnce()
{
    return {[](FullPage& page) {
        CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
            (void)d.Type(FourCharCode("eCol"), "1");
            (void)d.Type(FourCharCode("eRow"), "1");
            d.Click(FourCharCode("ok  "));
        });
        page.Command(cmd::Duplicate);
    }};
}

/// The step on every member of the page's groups (SelectEveryGroupMember after Select All,
/// untimed), with its undo and redo, timed as BM_CommandOnEverything times them: Duplicate,
/// Delete and Cut on the squares in one group and on curved shapes in groups of 400 (those three
/// take the members out of their groups), Convert to Path and Weld on the one group's; and Delete
/// of every other square of the one group (SelectEveryOtherGroupMember instead).
const bool kGroupMemberSteps = [] {
    const struct {
        const char* name;
        PageShape shape;
        EverythingStep step;
        void (*select)(FullPage&) = SelectEveryGroupMember;
    } steps[] = {
        {"one_group_duplicate", PageShape::OneGroup, DuplicateOnce()},
        {"groups_duplicate", PageShape::CurvedGroups, DuplicateOnce()},
        {"one_group_delete", PageShape::OneGroup, {RunCommand(cmd::Delete)}},
        {"groups_delete", PageShape::CurvedGroups, {RunCommand(cmd::Delete)}},
        {"one_group_cut", PageShape::OneGroup, {RunCommand(cmd::Cut)}},
        {"one_group_to_path", PageShape::OneGroup, {RunCommand(cmd::ConvertToPath)}},
        {"one_group_weld", PageShape::OneGroup, {RunCommand(cmd::Union)}},
        {"one_group_delete_every_other",
         PageShape::OneGroup,
         {RunCommand(cmd::Delete)},
         SelectEveryOtherGroupMember},
    };
    for (const auto& each : steps) {
        EverythingStep step = each.step;
        step.prepare = each.select;
        benchmark::RegisterBenchmark((std::string("BM_CommandOnGroupMembers/") + each.name).c_str(),
                                     [shape = each.shape, step](benchmark::State& state) {
                                         CommandOnPage(state, shape, step, int(state.range(0)));
                                     })
            ->Apply(AtGroupSizes);
    }
    return true;
}();

/// Everything grouped, and the group of everything taken apart (the grouping undone after it).
BENCHMARK_CAPTURE(BM_CommandOnEverything, group, EverythingStep {RunCommand(cmd::Group)})
    ->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_CommandOnEverything, ungroup, After(cmd::Group, cmd::Ungroup))->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_CommandOnEverything, to_front, EverythingStep {RunCommand(cmd::BringToFront)})
    ->Apply(AtEachPageSize);
/// Everything sent to the back, or one place back, each in turn from the top: the page stands as
/// it stood.
BENCHMARK_CAPTURE(BM_CommandOnEverything, to_back,
                  EverythingStep {RunCommand(cmd::SendToBack), {}, {}, false})
    ->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_CommandOnEverything, forward, EverythingStep {RunCommand(cmd::BringForward)})
    ->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_CommandOnEverything, backward,
                  EverythingStep {RunCommand(cmd::SendBackward), {}, {}, false})
    ->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_CommandOnEverything, flip, EverythingStep {RunCommand(cmd::FlipHorizontal)})
    ->Apply(AtEachPageSize);
/// The position section's rotate button, as the side bar gives it.
BENCHMARK_CAPTURE(BM_CommandOnEverything, rotate, EverythingStep {[](FullPage& page) {
                      PositionSection(page).RotateClockwise();
                      FullPage::Settle();
                  }})
    ->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_CommandOnEverything, align_left, EverythingStep {RunCommand(cmd::AlignLeft)})
    ->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_CommandOnEverything, delete, EverythingStep {RunCommand(cmd::Delete)})
    ->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_CommandOnEverything, cut, EverythingStep {RunCommand(cmd::Cut)})->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_CommandOnEverything, duplicate, DuplicateOnce())->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_CommandOnEverything, hide, EverythingStep {RunCommand(cmd::HideSelected)})
    ->Apply(AtEachPageSize);
/// Show All after everything was hidden (the hiding undone after it).
BENCHMARK_CAPTURE(BM_CommandOnEverything, show, After(cmd::HideSelected, cmd::ShowAll))
    ->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_CommandOnEverything, lock, EverythingStep {RunCommand(cmd::LockSelected)})
    ->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_CommandOnEverything, unlock, After(cmd::LockSelected, cmd::UnlockAll))
    ->Apply(AtEachPageSize);
/// Weld (Union) of everything.
BENCHMARK_CAPTURE(BM_CommandOnEverything, weld, EverythingStep {RunCommand(cmd::Union)})
    ->Apply(AtEachPageSize);

BENCHMARK_CAPTURE(BM_CommandOnACorner, nudge,
                  EverythingStep {[](FullPage& page) { page.Key(Qt::Key_Right); }})
    ->Apply(AtCornerSizes);
BENCHMARK_CAPTURE(BM_CommandOnACorner, hide, EverythingStep {RunCommand(cmd::HideSelected)})
    ->Apply(AtCornerSizes);
BENCHMARK_CAPTURE(BM_CommandOnACorner, lock, EverythingStep {RunCommand(cmd::LockSelected)})
    ->Apply(AtCornerSizes);
BENCHMARK_CAPTURE(BM_CommandOnACorner, flip, EverythingStep {RunCommand(cmd::FlipHorizontal)})
    ->Apply(AtCornerSizes);

}  // namespace
