// Weed lines across a dense design: a grid of rounded letters-sized shapes (each a circle of four
// cubics with a square hole) and one horizontal and one vertical line every 0.1 inch, all
// recomputed as a margin change does. Most outlines lie off any one line and are passed over by
// their bounds.
#include "cutting/weeding/weed_box.h"

#include "geometry/paths/path_list.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

std::unique_ptr<CZM_TalvoObject> Ring(double cx, double cy, double r)
{
    const double k = 0.5522847498 * r;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(cx + r, cy, CZM_PathEnd::AsIs);
    paths.CurveTo(cx + r, cy + k, cx + k, cy + r, cx, cy + r);
    paths.CurveTo(cx - k, cy + r, cx - r, cy + k, cx - r, cy);
    paths.CurveTo(cx - r, cy - k, cx - k, cy - r, cx, cy - r);
    paths.CurveTo(cx + k, cy - r, cx + r, cy - k, cx + r, cy);
    paths.EndPath(CZM_PathEnd::Close);
    paths.AddRectangle({cx - r / 3, cy - r / 3, cx + r / 3, cy + r / 3});
    return shape;
}

void BM_WeedLinesRecomputed(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<CZM_TalvoObject>> owned;
    std::vector<CZM_TalvoObject*> objects;
    const double pitch = 10.0 * kInch / side;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            owned.push_back(Ring((column + 0.5) * pitch, (row + 0.5) * pitch, 0.4 * pitch));
            objects.push_back(owned.back().get());
        }
    }
    CZM_TalvoObjectWeedBox box;
    if (!box.SetObjects(objects, 0.25, 0.25)) {
        state.SkipWithError("no bounds");
        return;
    }
    for (double at = 0.05; at < 10.0; at += 0.1) {
        (void)box.AddHorizontalLine(0, at, CZM_WeedLineType::Detail);
        (void)box.AddVerticalLine(at, 0, CZM_WeedLineType::Normal);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(box.SetMargin(0.25, 0.25));
    }
    state.counters["objects"] = static_cast<double>(objects.size());
}
BENCHMARK(BM_WeedLinesRecomputed)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
