// Building, bounding and classifying the outline of a page of glyph-like shapes: rounded boxes,
// each with a round hole, laid out in rows. Half of the paths are holes.

#include "geometry/paths/path_list.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Each timed pass builds a fresh list of box and circle pairs, recomputes its bounds and
// classifies its paths, so building is measured together with the two queries. Boxes and circles
// run in the same direction, so winding alone doesn't tell a hole from an outline. Complexity is
// reported against the number of paths, not of pairs.
constexpr double kK = 0.5522847498;

void AddCircle(CZM_TalvoPathList& list, double cx, double cy, double r)
{
    // For r = 14 this is about 7.73: how far each control point lies from its anchor along the
    // tangent, so that one cubic closely follows a quarter circle.
    const double c = kK * r;
    list.MoveTo(cx - r, cy, CZM_PathEnd::CloseIfEndsMeet);
    list.CurveTo(cx - r, cy - c, cx - c, cy - r, cx, cy - r);
    list.CurveTo(cx + c, cy - r, cx + r, cy - c, cx + r, cy);
    list.CurveTo(cx + r, cy + c, cx + c, cy + r, cx, cy + r);
    list.CurveTo(cx - c, cy + r, cx - r, cy + c, cx - r, cy);
    list.EndPath(CZM_PathEnd::Close);
}

void AddRoundedBox(CZM_TalvoPathList& list, double x, double y, double w, double h, double r)
{
    const double c = kK * r;
    list.MoveTo(x, y + r, CZM_PathEnd::CloseIfEndsMeet);
    list.CurveTo(x, y + r - c, x + r - c, y, x + r, y);
    list.LineTo(x + w - r, y);
    list.CurveTo(x + w - r + c, y, x + w, y + r - c, x + w, y + r);
    list.LineTo(x + w, y + h - r);
    list.CurveTo(x + w, y + h - r + c, x + w - r + c, y + h, x + w - r, y + h);
    list.LineTo(x + r, y + h);
    list.CurveTo(x + r - c, y + h, x, y + h - r + c, x, y + h - r);
    // The last curve ends at y + h - r, not at the start y + r, so the straight left side is left
    // to the closing.
    list.EndPath(CZM_PathEnd::Close);
}

void BuildBoundAndClassify(benchmark::State& state)
{
    const int paths = static_cast<int>(state.range(0));
    const int glyphs = paths / 2;
    // 1,000 paths give 500 pairs and 23 to a row; the added 1 also keeps the divisor above zero.
    const int perRow = static_cast<int>(std::sqrt(static_cast<double>(glyphs))) + 1;
    for (auto _ : state) {
        CZM_TalvoPathList list;
        list.BeginPath();
        for (int i = 0; i < glyphs; ++i) {
            const double x = (i % perRow) * 60.0;
            const double y = (i / perRow) * 80.0;
            AddRoundedBox(list, x, y, 48.0, 64.0, 10.0);
            AddCircle(list, x + 24.0, y + 32.0, 14.0);
        }
        list.RecomputeBounds();
        list.ClassifyContainment();
        benchmark::DoNotOptimize(list.GetPath(1)->IsInner());
    }
    state.SetComplexityN(paths);
}

}  // namespace

BENCHMARK(BuildBoundAndClassify)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
