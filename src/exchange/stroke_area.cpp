#include "exchange/stroke_area.h"

#include "geometry/clipping/polygon_clipping.h"
#include "geometry/paths/path_list.h"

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
    std::vector<CZM_ClipPolygons> sets;
    for (const CZM_IntPolygon& polygon : polygons.closed) {
        std::optional<CZM_IntPolygons> band = ClosedBand(polygon, parameters);
        if (!band)
            return false;
        sets.push_back({std::move(*band), {}});
    }
    if (!polygons.open.empty()) {
        std::optional<CZM_IntPolygons> lines = OffsetPolygons({{}, polygons.open}, parameters);
        if (!lines)
            return false;
        sets.push_back({std::move(*lines), {}});
    }
    const std::optional<CZM_ClipPolygons> united
        = sets.size() == 1 ? std::optional(std::move(sets.front())) : UnitePolygonSets(std::move(sets));
    if (!united || united->closed.empty())
        return false;
    for (const CZM_IntPolygon& polygon : united->closed)
        AddContour(polygon, true, area);
    RefitPathList(area, clipping::kFitTolerance);
    area.ClassifyContainment();
    area.RecomputeBounds();
    return area.GetPathCount() > 0;
}
