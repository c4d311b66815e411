// The pointer moved across a page of 1,000, 10,000 or 100,000 small squares with no button down,
// the arrow tool current, through the real main window: each motion is timed from the canvas's
// handler until the event loop has run what it left (the outline of what lies under the pointer
// drawn, and the view's repaint). A user moving the pointer sends some 60 to 120 of them a second.
// The squares lie flat on the page or in one group, with nothing selected or everything selected
// (`…Selected`). Each iteration makes the motions below once, at places a little further right
// each time; the counters are their means, ms:
// - `empty_ms`: from an empty spot of the mat to another, above the squares;
// - `onto_ms`: from there onto a small square, which the arrow tool outlines (the group, every
//   member, where the squares lie in one);
// - `across_ms`: from that square onto the next one in its row (the same group);
// - `off_ms`: from there back to the empty spot, which takes the outline away;
// - `frame_ms`: onto the right-hand side of the selection's frame, between two rows of squares
//   (everything selected only).
#include "app/full_page_window.h"
#include "command_codes.h"
#include "document/selection/selection.h"

#include <benchmark/benchmark.h>

namespace {

using marlo::bench::FullPage;
using marlo::bench::Milliseconds;
using marlo::bench::PageShape;

constexpr int kIterations = 20;

void AtEachPageSize(benchmark::internal::Benchmark* run)
{
    run->Arg(1000)
        ->Arg(10000)
        ->Arg(100000)
        ->Iterations(kIterations)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void BM_PointerMotion(benchmark::State& state, PageShape shape, bool selected)
{
    FullPage& page = marlo::bench::FullPageOf(int(state.range(0)), shape);
    page.Command(selected ? cmd::SelectAll : cmd::DeselectAll);
    page.MoveTo(8.0, 1.0);
    page.SettleExactly();
    // The frame's right-hand side, halfway between the first two rows of squares (0.03 inch apart).
    const double frameX = page.Page().GetSelection().GetBoundsInUnits().x2;
    double empty = 0;
    double onto = 0;
    double across = 0;
    double off = 0;
    double frame = 0;
    int step = 0;
    for (auto _ : state) {
        // The squares of the first row lie 0.03 inch apart from 0.5 inch, 0.02 inch wide.
        const int column = 2 * (step % 40);
        const double x = 0.51 + 0.03 * column;
        const double emptyX = 8.0 + 0.01 * (step++ % 40);
        const double e = Milliseconds([&] { page.MoveTo(emptyX, 1.2); });
        const double o = Milliseconds([&] { page.MoveTo(x, 2.01); });
        const double a = Milliseconds([&] { page.MoveTo(x + 0.03, 2.01); });
        const double f = Milliseconds([&] { page.MoveTo(emptyX, 1.0); });
        double r = 0;
        if (selected) {
            r = Milliseconds([&] { page.MoveTo(frameX, 2.025); });
            page.MoveTo(emptyX, 1.0);
        }
        empty += e;
        onto += o;
        across += a;
        off += f;
        frame += r;
        state.SetIterationTime((e + o + a + f + r) / 1000.0);
    }
    page.Command(cmd::DeselectAll);
    state.counters["empty_ms"] = benchmark::Counter(empty, benchmark::Counter::kAvgIterations);
    state.counters["onto_ms"] = benchmark::Counter(onto, benchmark::Counter::kAvgIterations);
    state.counters["across_ms"] = benchmark::Counter(across, benchmark::Counter::kAvgIterations);
    state.counters["off_ms"] = benchmark::Counter(off, benchmark::Counter::kAvgIterations);
    if (selected) {
        state.counters["frame_ms"] = benchmark::Counter(frame, benchmark::Counter::kAvgIterations);
    }
}

BENCHMARK_CAPTURE(BM_PointerMotion, Flat, PageShape::Flat, false)->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_PointerMotion, FlatSelected, PageShape::Flat, true)->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_PointerMotion, OneGroup, PageShape::OneGroup, false)->Apply(AtEachPageSize);
BENCHMARK_CAPTURE(BM_PointerMotion, OneGroupSelected, PageShape::OneGroup, true)->Apply(AtEachPageSize);

}  // namespace
