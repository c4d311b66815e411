#include "exchange/stroke_area.h"

#include "geometry/clipping/polygon_clipping.h"
#include "geometry/paths/path_list.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

CZM_OffsetJoin OffsetJoinOf(CZM_LineJoin join)
{
    switch (join) {
    case CZM_LineJoin::Round:
        return CZM_OffsetJoin::Round;
    case CZM_LineJoin::Bevel:
        return CZM_OffsetJoin::Square;
    case CZM_LineJoin::Miter:
        break;
    }
    return CZM_OffsetJoin::Miter;
}

/// The band a closed polygon's stroke paints: the polygon grown by half the width, less the
/// polygon shrunk by as much. Each polygon is offset alone, so that its winding cannot make the
/// engine take it for a hole of another.
std::optional<CZM_IntPolygons> ClosedBand(const CZM_IntPolygon& polygon, CZM_OffsetParameters parameters)
{
    const CZM_ClipPolygons ring {{polygon}, {}};
    const std::optional<CZM_IntPolygons> outer = OffsetPolygons(ring, parameters);
    parameters.distance = -parameters.distance;
    const std::optional<CZM_IntPolygons> inner = OffsetPolygons(ring, parameters);
    if (!outer || !inner)
        return std::nullopt;
    std::optional<CZM_ClipPolygons> band = ClipPolygons(CZM_ClipOperation::Difference, *outer, {}, *inner);
    if (!band)
        return std::nullopt;
    return std::move(band->closed);
}

/// The area the stroke paints as the offset engine draws it: a band on both sides of each closed
/// polygon and the open polylines with butt ends.
std::optional<CZM_ClipPolygons> OffsetStroke(const CZM_ClipPolygons& polygons,
                                             const CZM_OffsetParameters& parameters)
{
    std::vector<CZM_ClipPolygons> sets;
    for (const CZM_IntPolygon& polygon : polygons.closed) {
        std::optional<CZM_IntPolygons> band = ClosedBand(polygon, parameters);
        if (!band)
            return std::nullopt;
        sets.push_back({std::move(*band), {}});
    }
    if (!polygons.open.empty()) {
        std::optional<CZM_IntPolygons> lines = OffsetPolygons({{}, polygons.open}, parameters);
        if (!lines)
            return std::nullopt;
        sets.push_back({std::move(*lines), {}});
    }
    return sets.size() == 1 ? std::optional(std::move(sets.front())) : UnitePolygonSets(std::move(sets));
}

struct CZM_PointF {
    double x = 0.0;
    double y = 0.0;
};

CZM_IntPoint Rounded(double x, double y)
{
    return {std::llround(x), std::llround(y)};
}

/// Where a corner of the line is bevelled (a bevel join, or a miter longer than `miterLimit`
/// widths; 0 for bevel joins), the offset engine squares it off further out, half the width from
/// the corner: appends the region past the bevel, between the two bands' outer edges carried on,
/// to be cut away. `halfWidth` is in engine units.
void AddBeyondBevels(const CZM_IntPolygon& line, bool closed, double halfWidth, double miterLimit,
                     CZM_IntPolygons& beyond)
{
    constexpr double kMargin = 3.0;  // engine units
    std::vector<CZM_PointF> points;
    for (const CZM_IntPoint& p : line) {
        const CZM_PointF f {static_cast<double>(p.x), static_cast<double>(p.y)};
        if (points.empty() || f.x != points.back().x || f.y != points.back().y)
            points.push_back(f);
    }
    if (closed && points.size() > 1 && points.front().x == points.back().x
        && points.front().y == points.back().y)
        points.pop_back();
    const std::size_t n = points.size();
    if (n < 3)
        return;
    const auto direction = [&](std::size_t from) {
        const CZM_PointF a = points[from % n];
        const CZM_PointF b = points[(from + 1) % n];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        return CZM_PointF {(b.x - a.x) / length, (b.y - a.y) / length};
    };
    for (std::size_t k = closed ? 0 : 1; k < (closed ? n : n - 1); ++k) {
        const CZM_PointF in = direction(k + n - 1);
        const CZM_PointF out = direction(k);
        const double cross = in.x * out.y - in.y * out.x;
        const double dot = in.x * out.x + in.y * out.y;
        // The miter is 1 / cos(half the turn) widths long, and the square lies half the width
        // out where the bevel lies cos(half the turn) of that: nothing to cut at gentle turns.
        const double halfTurnCos = std::sqrt(std::max(0.0, (1.0 + dot) / 2.0));
        if (halfTurnCos * miterLimit >= 1.0 || halfWidth * (1.0 - halfTurnCos) < 1.0)
            continue;
        // The outer side is the one the line turns away from.
        const double side = cross > 0.0 ? -1.0 : 1.0;
        const CZM_PointF v = points[k];
        const CZM_PointF a {v.x - side * in.y * halfWidth, v.y + side * in.x * halfWidth};
        const CZM_PointF b {v.x - side * out.y * halfWidth, v.y + side * out.x * halfWidth};
        // Out past the square, and a little wider than the bands' edges carried on, on which the
        // square's corners lie, so that no sliver of it stays for the rounding of its points.
        const double reach = 2.0 * halfWidth;
        const double chord = std::hypot(b.x - a.x, b.y - a.y);
        const CZM_PointF widen {(b.x - a.x) / chord * kMargin, (b.y - a.y) / chord * kMargin};
        beyond.push_back({Rounded(a.x - widen.x, a.y - widen.y),
                          Rounded(a.x + in.x * reach - widen.x, a.y + in.y * reach - widen.y),
                          Rounded(b.x - out.x * reach + widen.x, b.y - out.y * reach + widen.y),
                          Rounded(b.x + widen.x, b.y + widen.y)});
    }
}

}  // namespace

bool StrokeArea(CZM_TalvoPathList& paths, double width, CZM_LineJoin join, double miterLimit,
                CZM_TalvoPathList& area)
{
    area.Clear();
    if (!(width > 0.0) || !std::isfinite(width))
        return false;
    CZM_ClipPolygons polygons;
    PathListToPolygons(paths, CZM_FlattenOptions {}, polygons);
    const CZM_OffsetParameters parameters {OffsetJoinOf(join), std::max(miterLimit, 1.0), width / 2.0};
    std::optional<CZM_ClipPolygons> united = OffsetStroke(polygons, parameters);
    if (united && join != CZM_LineJoin::Round) {
        // Bevelled corners end where the bands' outer corners meet, as renderers draw them.
        CZM_IntPolygons beyond;
        const double limit = join == CZM_LineJoin::Bevel ? 0.0 : parameters.miterLimit;
        for (const CZM_IntPolygon& polygon : polygons.closed)
            AddBeyondBevels(polygon, true, parameters.distance * clipping::kScale, limit, beyond);
        for (const CZM_IntPolygon& polygon : polygons.open)
            AddBeyondBevels(polygon, false, parameters.distance * clipping::kScale, limit, beyond);
        if (!beyond.empty())
            united = ClipPolygons(CZM_ClipOperation::Difference, united->closed, {}, beyond);
    }
    if (!united || united->closed.empty())
        return false;
    for (const CZM_IntPolygon& polygon : united->closed)
        AddContour(polygon, true, area);
    RefitPathList(area, clipping::kFitTolerance);
    area.ClassifyContainment();
    area.RecomputeBounds();
    return area.GetPathCount() > 0;
}
