// The object operations at the sizes users reach: the shadow layer round a text of 200 letters in
// a joined script font (as its preview and its OK build it), a rhinestone template of about
// 10,000 stones filling a square, joining 10,000 loose segments back into their outlines, and
// copies of a star laid along a path, whole and wrapped.
#include "document/document.h"
#include "document/operations/object_utils_break_apart.h"
#include "document/page.h"
#include "geometry/paths/path_list.h"
#include "objects/decorations/object_rhinestone.h"
#include "objects/decorations/rhinestone_set.h"
#include "objects/object_shape.h"
#include "objects/operations/object_utils_offset.h"
#include "operations/object_utils_object_on_path.h"
#include "support/script_text.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double k = CZM_TalvoObject::kUnitsPerInch;

/// range(0): 0 for the preview's straight outline, 1 for OK's outline fitted with curves.
void BM_ShadowLayerRoundScriptText(benchmark::State& state)
{
    CZM_TalvoFont font;
    if (!LoadScriptFont(state, font)) {
        return;
    }
    auto text = ScriptText(font, 200);
    text->SetPosition(0.5, 1.0);
    CZM_TalvoObject* source = text.get();
    // What the shadow layer window asks by default: 0.05 in, sharp corners of limit 1.
    CZM_TalvoOffsetSettings settings;
    settings.distance = 0.05 * k;
    settings.joinKind = 2;
    settings.miterLimit = 1.0;
    settings.fitCurves = state.range(0) != 0;
    settings.skipLocked = true;
    settings.visibleOnly = true;
    std::size_t paths = 0;
    for (auto _ : state) {
        CZM_TalvoObjectUtilsOffset shadow;
        shadow.AddObject(source, CZM_LeafFilter::SkipHidden | CZM_LeafFilter::SkipLocked);
        const std::unique_ptr<CZM_TalvoObjectShape> outline = shadow.BuildUnionOutline(settings);
        paths = outline != nullptr ? outline->GetPathList().GetPathCount() : 0;
        benchmark::DoNotOptimize(paths);
    }
    state.counters["paths"] = static_cast<double>(paths);
}
BENCHMARK(BM_ShadowLayerRoundScriptText)->Arg(0)->Arg(1)->ArgName("fitted")->Unit(benchmark::kMillisecond);

/// A square of side 9.85 in filled with 1.5 mm stones at the default spacing: 100 rows of 100.
void BM_RhinestonesFillASquare(benchmark::State& state)
{
    CZM_TalvoRhinestoneSet set(901);
    auto drawing = std::make_unique<CZM_TalvoObjectShape>();
    drawing->GetPathList().AddEllipse(CZM_Bounds {0, 0, 96, 96});
    CZM_TalvoRhinestoneSettings settings;
    settings.fill = true;
    settings.stone = set.AddShape(std::move(drawing));
    auto square = std::make_unique<CZM_TalvoObjectShape>();
    square->GetPathList().AddRectangle(CZM_Bounds {0.5 * k, 0.5 * k, 10.35 * k, 10.35 * k});
    square->RefreshGeometry(CZM_TransformFlags::None);
    int stones = 0;
    for (auto _ : state) {
        if (!square->SetRhinestone(&settings, true)) {
            state.SkipWithError("no rhinestones");
            return;
        }
        const auto* made = dynamic_cast<const CZM_TalvoObjectRhinestone*>(square->GetRhinestoneObject());
        stones = made != nullptr ? made->GetStoneCount() : 0;
        benchmark::DoNotOptimize(stones);
    }
    state.counters["stones"] = stones;
}
BENCHMARK(BM_RhinestonesFillASquare)->Unit(benchmark::kMillisecond);

/// 100 closed 100-gons cut into 10,000 two-node segments, each its own object, in shuffled order.
void AddLooseSegments(CZM_TalvoPage& page)
{
    std::vector<std::unique_ptr<CZM_TalvoObject>> segments;
    segments.reserve(10000);
    for (int ring = 0; ring < 100; ++ring) {
        const CZM_PointD centre {(1.0 + ring % 10) * k, (1.0 + ring / 10) * k};
        const auto corner = [&](int i) {
            const double a = 2.0 * std::numbers::pi * (i % 100) / 100.0;
            return CZM_PointD {centre.x + 0.4 * k * std::cos(a), centre.y + 0.4 * k * std::sin(a)};
        };
        for (int i = 0; i < 100; ++i) {
            auto segment = std::make_unique<CZM_TalvoObjectShape>();
            const CZM_PointD from = corner(i);
            const CZM_PointD to = corner(i + 1);
            segment->GetPathList().MoveTo(from.x, from.y, CZM_PathEnd::AsIs);
            segment->GetPathList().LineTo(to.x, to.y);
            segment->GetPathList().EndPath(CZM_PathEnd::AsIs);
            segments.push_back(std::move(segment));
        }
    }
    std::shuffle(segments.begin(), segments.end(), std::mt19937(7));
    for (auto& segment : segments) {
        static_cast<void>(page.AddLayer(std::move(segment), CZM_LayerFlags::None, nullptr));
    }
}

void BM_JoinLooseSegments(benchmark::State& state)
{
    struct Sheet {
        CZM_TalvoDocument document;
        CZM_TalvoPage page {document};
    };
    std::unique_ptr<Sheet> sheet;
    int left = 0;
    for (auto _ : state) {
        // Building the page, and dropping the last one, is not part of the join.
        state.PauseTiming();
        sheet = std::make_unique<Sheet>();
        AddLooseSegments(sheet->page);
        CZM_ObjectList all;
        for (const auto& child : sheet->page.GetRoot().Children()) {
            all.push_back(child.get());
        }
        state.ResumeTiming();
        CZM_TalvoObjectUtilsPathSegmentJoin join;
        join.AddObjects(all, CZM_LeafFilter::All);
        join.JoinPaths();
        left = sheet->page.GetRoot().GetChildCount();
        benchmark::DoNotOptimize(left);
    }
    // The segments of each ring end up as one outline.
    state.counters["outlines"] = left;
}
BENCHMARK(BM_JoinLooseSegments)->Unit(benchmark::kMillisecond);

std::unique_ptr<CZM_TalvoObjectShape> Star(CZM_PointD centre, double outer)
{
    auto star = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& points = star->GetPathList();
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : outer * 0.4;
        const double a = i * std::numbers::pi / 5.0;
        const double x = centre.x + r * std::sin(a);
        const double y = centre.y - r * std::cos(a);
        if (i == 0) {
            points.MoveTo(x, y, CZM_PathEnd::AsIs);
        } else {
            points.LineTo(x, y);
        }
    }
    points.EndPath(CZM_PathEnd::Close);
    return star;
}

/// range(0) copies of a quarter-inch star round a spiral of about 6,000 inches of 20,000 nodes,
/// range(1): whole copies (0) or wrapped (1).
void BM_StarsAlongASpiral(benchmark::State& state)
{
    auto spiral = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& points = spiral->GetPathList();
    for (int i = 0; i < 20000; ++i) {
        const double a = i * 0.01;
        const double r = (0.5 + a * 0.05) * k;
        const double x = 6.0 * k + r * std::cos(a);
        const double y = 6.0 * k + r * std::sin(a);
        if (i == 0) {
            points.MoveTo(x, y, CZM_PathEnd::AsIs);
        } else {
            points.LineTo(x, y);
        }
    }
    points.EndPath(CZM_PathEnd::AsIs);
    spiral->RefreshGeometry(CZM_TransformFlags::None);
    auto star = Star({0.5 * k, 0.5 * k}, 0.125 * k);
    star->RefreshGeometry(CZM_TransformFlags::None);
    CZM_TalvoObjectOnPathSettings settings;
    settings.repeatCount = static_cast<int>(state.range(0)) - 1;
    settings.spacing = 0.05;
    settings.wrap = state.range(1) != 0;
    int copies = 0;
    for (auto _ : state) {
        CZM_TalvoObjectUtilsObjectOnPath utility;
        utility.AddObject(spiral.get(), CZM_LeafFilter::All);
        utility.AddObject(star.get(), CZM_LeafFilter::All);
        const std::unique_ptr<CZM_TalvoObject> result = utility.Place(settings);
        copies = result != nullptr ? result->GetChild(0)->GetChildCount() : 0;
        benchmark::DoNotOptimize(copies);
    }
    state.counters["copies"] = copies;
}
BENCHMARK(BM_StarsAlongASpiral)
    ->Args({1000, 0})
    ->Args({100, 1})
    ->ArgNames({"copies", "wrapped"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
