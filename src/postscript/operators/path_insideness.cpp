#include "postscript/operators/path_insideness.h"

#include "geometry/polygon/engine_path.h"
#include "geometry/polygon/engine_shape.h"
#include "postscript/postscript_path.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double kFlatness = 0.05;  // dots
constexpr int kMaxCurveSegments = 256;
/// A device paints in dots, a unit of device space wide, and a fill paints every dot it touches:
/// a point or an aperture is inside when the area reaches within half a dot of it.
constexpr double kDot = 1.0;

CZM_PostscriptVM_Path Flattened(const CZM_PostscriptVM_Path& path)
{
    CZM_PostscriptVM_Path flat = path;
    flat.Flatten(kFlatness, kMaxCurveSegments);
    return flat;
}

/// The distance from (x, y) to the segment from a to b.
double Distance(const CZM_PostscriptVM_PathPoint& a, const CZM_PostscriptVM_PathPoint& b, double x, double y)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double squared = dx * dx + dy * dy;
    const double t = squared > 0.0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / squared, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + t * dx - x, a.y + t * dy - y);
}

/// The clean polygon of the area the flattened path fills by the rule; empty when it has none.
std::optional<EngineShape> Region(const CZM_PostscriptVM_Path& path, EngineFillRule rule)
{
    EnginePath engine;
    const CZM_PostscriptVM_Path flat = Flattened(path);
    for (const CZM_PostscriptVM_SubPath& subpath : flat.SubPaths()) {
        if (subpath.points.size() < 3)
            continue;  // no area
        (void)engine.MoveTo(subpath.points[0].x, subpath.points[0].y);
        for (std::size_t i = 1; i < subpath.points.size(); ++i)
            (void)engine.LineTo(subpath.points[i].x, subpath.points[i].y);
        (void)engine.Close();
    }
    engine.FlattenPlain(kFlatness);
    EngineShape source;
    source.FillFromPath(engine, 0, false, true);
    EngineShape region;
    if (region.BuildFromGraph(source, rule) != EngineResult::Done)
        return std::nullopt;
    return region;
}

}  // namespace

bool AreaHoldsPoint(const CZM_PostscriptVM_Path& path, bool evenOdd, double x, double y)
{
    // The winding number: edges crossing the line to the right of the point upward count one way,
    // downward the other.
    int winding = 0;
    const CZM_PostscriptVM_Path flat = Flattened(path);
    for (const CZM_PostscriptVM_SubPath& subpath : flat.SubPaths()) {
        const auto& points = subpath.points;
        if (points.size() < 2)
            continue;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const CZM_PostscriptVM_PathPoint& a = points[i];
            const CZM_PostscriptVM_PathPoint& b = points[(i + 1) % points.size()];
            if (Distance(a, b, x, y) < kDot / 2)
                return true;
            const double side = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
            if (a.y <= y && b.y > y && side > 0)
                ++winding;
            else if (a.y > y && b.y <= y && side < 0)
                --winding;
        }
    }
    return evenOdd ? winding % 2 != 0 : winding != 0;
}

bool AreasOverlap(const CZM_PostscriptVM_Path& path, bool evenOdd, const CZM_PostscriptVM_Path& aperture)
{
    const auto area = Region(path, evenOdd ? EngineFillRule::OddEven : EngineFillRule::NonZero);
    const auto window = Region(aperture, EngineFillRule::NonZero);
    if (!area || !window || area->Edges().empty() || window->Edges().empty())
        return false;
    EngineShape grown;
    EngineShape reach;
    if (grown.MakeOffset(*window, kDot / 2, EngineJoin::Round, 1.0) != EngineResult::Done
        || reach.BuildFromGraph(grown, EngineFillRule::Positive) != EngineResult::Done)
        return false;
    EngineShape common;
    return common.Boolean(*area, reach, EngineBooleanOp::Intersection) == EngineResult::Done
        && !common.Edges().empty();
}
