#include "exchange/svg/svg_fill_rule.h"

#include "foundation/progress/work_limit.h"
#include "geometry/math/bounds.h"
#include "geometry/paths/path_list.h"
#include "geometry/polygon/engine_path_conversion.h"
#include "geometry/polygon/engine_shape.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace svg {

namespace {

/// Curves are flattened this finely (internal units, 1/96 inch) for the engine, and a traced
/// boundary is refitted within twice that: far below what a blade or a printer resolves.
constexpr double kFlatness = 0.02;
/// Whether two rules fill the same area is decided on a coarser flattening (1/96 inch), which
/// keeps the decision cheap; a difference smaller than that does not show on a cut or a print.
constexpr double kDecisionFlatness = 1.0;
/// The spacing of the points a traced boundary is refitted through.
constexpr double kFitSpacing = 1.0;
/// A boundary longer than this many spacings (about 17 m) is kept as the engine traces it, in
/// lines within the flatness: refitting it would cost far more than any real drawing takes.
constexpr double kMaxFitSpacings = 1 << 16;

/// The clean polygon of the region the flattened path fills by the rule.
std::optional<EngineShape> Region(const EnginePath& path, EngineFillRule rule)
{
    EngineShape source;
    source.FillFromPath(path, 0, false, true);
    EngineShape region;
    if (region.BuildFromGraph(source, rule) != EngineResult::Done) {
        return std::nullopt;
    }
    return region;
}

void LayOut(std::span<const CZM_SvgFilledOutline> parts, CZM_TalvoPathList& out)
{
    if (parts.size() == 1 && parts.front().paths == &out) {
        return;
    }
    out.Clear();
    for (const CZM_SvgFilledOutline& part : parts) {
        (void)out.AppendCopies(part.paths, CZM_PathCopy::Plain);
    }
}

/// The area of a clean polygon (its filled region lies left of every edge, left of (dx, dy) being
/// the side of (dy, -dx)).
double Area(const EngineShape& shape)
{
    double twice = 0.0;
    const auto points = shape.Points();
    for (const EngineShapeEdge& edge : shape.Edges()) {
        const EngineShapePoint& a = points[static_cast<std::size_t>(edge.start)];
        twice += a.x * edge.dy - a.y * edge.dx;
    }
    return std::fabs(twice) / 2.0;
}

double Cross(CZM_PointD o, CZM_PointD a, CZM_PointD b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// The closed rings of a flattened path, each without a repeat of its first point at its end.
std::vector<std::span<const EnginePolylinePoint>> Rings(std::span<const EnginePolylinePoint> polyline)
{
    std::vector<std::span<const EnginePolylinePoint>> rings;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= polyline.size(); ++i) {
        if (i == polyline.size() || polyline[i].isMove) {
            auto ring = polyline.subspan(start, i - start);
            if (ring.size() > 1 && ring.front().point.x == ring.back().point.x
                && ring.front().point.y == ring.back().point.y) {
                ring = ring.first(ring.size() - 1);
            }
            if (ring.size() >= 3) {
                rings.push_back(ring);
            }
            start = i;
        }
    }
    return rings;
}

/// Whether the rings meet anywhere but where neighbouring segments of one ring join. Segments
/// are swept in order of their left ends, so that only those whose spans overlap are compared.
bool RingsMeet(const std::vector<std::span<const EnginePolylinePoint>>& rings)
{
    struct Segment {
        CZM_PointD a, b;
        double left, right;
        std::size_t ring, index;
    };
    std::vector<Segment> segments;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const auto& ring = rings[r];
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const CZM_PointD a = ring[i].point;
            const CZM_PointD b = ring[(i + 1) % ring.size()].point;
            segments.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x), r, i});
        }
    }
    std::sort(segments.begin(), segments.end(),
              [](const Segment& p, const Segment& q) { return p.left < q.left; });
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& p = segments[i];
        for (std::size_t j = i + 1; j < segments.size() && segments[j].left <= p.right; ++j) {
            const Segment& q = segments[j];
            if (p.ring == q.ring) {
                const std::size_t n = rings[p.ring].size();
                const std::size_t apart = p.index > q.index ? p.index - q.index : q.index - p.index;
                if (apart == 1 || apart == n - 1) {
                    continue;  // neighbours share their joint
                }
            }
            if (std::max(p.a.y, p.b.y) < std::min(q.a.y, q.b.y)
                || std::max(q.a.y, q.b.y) < std::min(p.a.y, p.b.y)) {
                continue;
            }
            const double d1 = Cross(p.a, p.b, q.a);
            const double d2 = Cross(p.a, p.b, q.b);
            const double d3 = Cross(q.a, q.b, p.a);
            const double d4 = Cross(q.a, q.b, p.b);
            if (((d1 > 0) != (d2 > 0) && (d3 > 0) != (d4 > 0)) || d1 == 0 || d2 == 0 || d3 == 0 || d4 == 0) {
                return true;  // crossing, touching or collinear
            }
        }
    }
    return false;
}

double SignedArea(std::span<const EnginePolylinePoint> ring)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const CZM_PointD a = ring[i].point;
        const CZM_PointD b = ring[(i + 1) % ring.size()].point;
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2.0;
}

bool Inside(std::span<const EnginePolylinePoint> ring, CZM_PointD q)
{
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const CZM_PointD a = ring[i].point;
        const CZM_PointD b = ring[j].point;
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

/// Whether both rules fill rings that never meet alike: where the turns of the rings around
/// each ring's inside add up to no more than one either way.
bool NestedRingsAgree(const std::vector<std::span<const EnginePolylinePoint>>& rings)
{
    std::vector<int> turn(rings.size());
    std::vector<CZM_Bounds> boxes(rings.size());
    for (std::size_t r = 0; r < rings.size(); ++r) {
        turn[r] = SignedArea(rings[r]) > 0.0 ? 1 : -1;
        CZM_Bounds& box = boxes[r];
        box = {rings[r].front().point.x, rings[r].front().point.y, rings[r].front().point.x,
               rings[r].front().point.y};
        for (const EnginePolylinePoint& p : rings[r]) {
            box.left = std::min(box.left, p.point.x);
            box.right = std::max(box.right, p.point.x);
            box.top = std::min(box.top, p.point.y);
            box.bottom = std::max(box.bottom, p.point.y);
        }
    }
    for (std::size_t r = 0; r < rings.size(); ++r) {
        int winding = turn[r];
        const CZM_PointD probe = rings[r].front().point;
        for (std::size_t other = 0; other < rings.size(); ++other) {
            const CZM_Bounds& box = boxes[other];
            if (other != r && probe.x >= box.left && probe.x <= box.right && probe.y >= box.top
                && probe.y <= box.bottom && Inside(rings[other], probe)) {
                winding += turn[other];
            }
        }
        if (winding > 1 || winding < -1) {
            return false;
        }
    }
    return true;
}

/// Whether the odd-even rule fills what the nonzero rule fills, for one outline. Rings that never
/// meet are judged by how they nest, which needs no polygon engine; otherwise the engine's two
/// regions are compared: the first holds the second, so equal areas make equal regions.
bool RulesAgree(const CZM_TalvoPathList& paths)
{
    EnginePath path;
    AppendPathListToEnginePath(paths, path);
    path.FlattenPlain(kDecisionFlatness);
    // Nesting is judged ring against ring, by their boxes first: past this many the engine is
    // quicker.
    constexpr std::size_t kMaxNestedRings = 2000;
    const auto rings = Rings(path.Polyline());
    if (rings.size() <= kMaxNestedRings && !RingsMeet(rings)) {
        return NestedRingsAgree(rings);
    }
    // Both regions from one snapping of the outline to the engine's grid.
    EngineShape source;
    source.FillFromPath(path, 0, false, true);
    EngineShape nonzero;
    EngineShape oddEven;
    const auto [nonzeroBuilt, oddEvenBuilt] = EngineShape::BuildFromGraphTwice(
        source, EngineFillRule::NonZero, nonzero, EngineFillRule::OddEven, oddEven);
    if (nonzeroBuilt != EngineResult::Done || oddEvenBuilt != EngineResult::Done) {
        return true;  // the engine refuses the geometry: the outline stays as drawn
    }
    const double a = Area(nonzero);
    const double b = Area(oddEven);
    return std::fabs(a - b) <= 1e-6 * std::max(a, 1.0);
}

double Perimeter(const EngineShape& shape)
{
    double length = 0.0;
    for (const EngineShapeEdge& edge : shape.Edges()) {
        length += std::hypot(edge.dx, edge.dy);
    }
    return length;
}

/// Replaces `out` by the boundary of the region, refitted with curves where it is short enough;
/// false, `out` unchanged, when the fitter stops at the limit.
bool TraceBoundary(const EngineShape& region, CZM_TalvoPathList& out, const CZM_WorkLimit& limit)
{
    EnginePath boundary;
    region.ConvertToPath(boundary);
    if (Perimeter(region) <= kMaxFitSpacings * kFitSpacing) {
        // The fitter finds corners and straight runs among evenly spaced points.
        boundary.FlattenEven(kFitSpacing / 4.0);
        if (!boundary.FitCurvesToPolyline(2.0 * kFlatness, &limit)) {
            return false;
        }
    }
    out.Clear();
    (void)AppendEnginePathToPathList(boundary, out);
    return true;
}

}  // namespace

bool FillAsOddEven(std::span<const CZM_SvgFilledOutline> parts, CZM_TalvoPathList& out,
                   const CZM_WorkLimit& limit)
{
    if (parts.size() == 1 && (parts.front().evenOdd || RulesAgree(*parts.front().paths))) {
        LayOut(parts, out);  // the file's own curves fill the region already
        return true;
    }
    // The wanted region: the union of each part's region by its rule.
    std::vector<EngineShape> regions;
    regions.reserve(parts.size());
    EnginePath laidOut;  // every part's outline one after another
    for (const CZM_SvgFilledOutline& part : parts) {
        EnginePath path;
        AppendPathListToEnginePath(*part.paths, path);
        AppendPathListToEnginePath(*part.paths, laidOut);
        path.FlattenPlain(kFlatness);
        auto region = Region(path, part.evenOdd ? EngineFillRule::OddEven : EngineFillRule::NonZero);
        if (!region || limit.Reached()) {
            LayOut(parts, out);
            return false;
        }
        regions.push_back(std::move(*region));
    }
    EngineShape wanted;
    if (wanted.BuildUnion(regions, kFlatness) != EngineResult::Done || limit.Reached()) {
        LayOut(parts, out);
        return false;
    }
    laidOut.FlattenPlain(kFlatness);
    const auto given = Region(laidOut, EngineFillRule::OddEven);
    EngineShape difference;
    if (!given || difference.Boolean(wanted, *given, EngineBooleanOp::ExclusiveOr) != EngineResult::Done
        || limit.Reached()) {
        LayOut(parts, out);
        return false;
    }
    if (difference.Edges().empty()) {
        LayOut(parts, out);  // the file's own curves fill the region already
        return true;
    }
    if (!TraceBoundary(wanted, out, limit)) {
        LayOut(parts, out);
        return false;
    }
    return true;
}

bool IntersectOddEven(const CZM_TalvoPathList& a, const CZM_TalvoPathList& b, CZM_TalvoPathList& out,
                      const CZM_WorkLimit& limit)
{
    const auto region = [](const CZM_TalvoPathList& paths) {
        EnginePath path;
        AppendPathListToEnginePath(paths, path);
        path.FlattenPlain(kFlatness);
        return Region(path, EngineFillRule::OddEven);
    };
    const auto first = region(a);
    const auto second = region(b);
    EngineShape common;
    if (!first || !second
        || common.Boolean(*first, *second, EngineBooleanOp::Intersection) != EngineResult::Done
        || limit.Reached()) {
        return false;
    }
    if (common.Edges().empty()) {
        out.Clear();
        return true;
    }
    return TraceBoundary(common, out, limit);
}

}  // namespace svg
