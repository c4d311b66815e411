// Uniting n overlapping circles: through the clipping adapter (flatten each outline, untangle it,
// one union per island, refit), against one bare library union of the same flattened polygons
// followed by the same refit. The reference flattens before it is timed: flattening is work the
// adapter does on top of the library.
#include "geometry/clipping/polygon_clipping.h"
#include "geometry/paths/path_list.h"
#include "objects/object_shape.h"
#include "objects/operations/clipper_adapter.h"
#include "objects/operations/clipping_fixtures.h"

#include <benchmark/benchmark.h>
#include <polyclipping/clipper.hpp>

#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<CZM_TalvoObjectShape>> Circles(int count)
{
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> circles;
    for (int i = 0; i < count; ++i)
        circles.push_back(marlo::test::MakeCircle(25.0 * (i % 40), 25.0 * (i / 40), 20.0));
    return circles;
}

void BM_UniteObjects(benchmark::State& state)
{
    const auto circles = Circles(static_cast<int>(state.range(0)));
    std::vector<const CZM_TalvoObject*> objects;
    for (const auto& circle : circles)
        objects.push_back(circle.get());
    for (auto _ : state)
        benchmark::DoNotOptimize(CZM_TalvoClipperAdapter::CombineMany(objects, true));
}
BENCHMARK(BM_UniteObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_UniteBareLibraryAndRefit(benchmark::State& state)
{
    const auto circles = Circles(static_cast<int>(state.range(0)));
    ClipperLib::Paths polygons;
    for (const auto& circle : circles) {
        CZM_ClipPolygons flat;
        PathListToPolygons(circle->GetPathList(), {}, flat);
        for (const CZM_IntPolygon& polygon : flat.closed) {
            ClipperLib::Path& path = polygons.emplace_back();
            for (const CZM_IntPoint& point : polygon)
                path.emplace_back(point.x, point.y);
        }
    }
    for (auto _ : state) {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(polygons, ClipperLib::ptSubject, true);
        ClipperLib::Paths united;
        clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        CZM_TalvoObjectShape shape;
        for (const ClipperLib::Path& path : united) {
            CZM_IntPolygon polygon;
            for (const ClipperLib::IntPoint& point : path)
                polygon.push_back({point.X, point.Y});
            AddContour(polygon, true, shape.GetPathList());
        }
        RefitPathList(shape.GetPathList(), clipping::kFitTolerance);
        benchmark::DoNotOptimize(shape.GetPathList().GetPathCount());
    }
}
BENCHMARK(BM_UniteBareLibraryAndRefit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

/// A stencil bridge or an eraser stroke that nicks a large circle: however small the nick, the
/// whole outline is flattened evenly and refitted, so the time grows with the square of the
/// length each fitted cubic spans. The argument is the radius in inches.
void BM_NickLargeCircle(benchmark::State& state)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    const double radius = static_cast<double>(state.range(0)) * k;
    const auto circle = marlo::test::MakeCircle(0.0, 0.0, radius);
    auto nick = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = nick->GetPathList();
    paths.MoveTo(radius - 0.1 * k, -0.05 * k, CZM_PathEnd::AsIs);
    paths.LineTo(radius + 0.1 * k, -0.05 * k);
    paths.LineTo(radius + 0.1 * k, 0.05 * k);
    paths.LineTo(radius - 0.1 * k, 0.05 * k);
    paths.EndPath(CZM_PathEnd::Close);
    nick->RefreshGeometry(CZM_TransformFlags::None);
    for (auto _ : state)
        benchmark::DoNotOptimize(CZM_TalvoClipperAdapter::CombineTwo(nick.get(), circle.get(),
                                                                     CZM_ClipCombine::BackMinusFront, true));
}
BENCHMARK(BM_NickLargeCircle)->Arg(6)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace
