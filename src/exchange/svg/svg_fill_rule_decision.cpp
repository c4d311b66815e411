#include "exchange/svg/svg_fill_rule_decision.h"

#include "geometry/math/bounds.h"
#include "geometry/paths/path_list.h"
#include "geometry/polygon/engine_path_conversion.h"
#include "geometry/polygon/engine_shape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace svg {

namespace {

/// Whether two rules fill the same area is decided on a coarser flattening (1/96 inch), which
/// keeps the decision cheap; a difference smaller than that does not show on a cut or a print.
constexpr double kDecisionFlatness = 1.0;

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

using RingList = std::vector<std::span<const EnginePolylinePoint>>;

/// The closed rings of a flattened path, each without a repeat of its first point at its end.
void Rings(std::span<const EnginePolylinePoint> polyline, RingList& rings)
{
    rings.clear();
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
}

/// A segment of a ring, for RingsMeet.
struct RingSegment {
    CZM_PointD a, b;
    double left, right;
    std::size_t ring, index;
};

/// Whether the rings meet anywhere but where neighbouring segments of one ring join. Segments
/// are swept in order of their left ends, so that only those whose spans overlap are compared.
bool RingsMeet(const RingList& rings, std::vector<RingSegment>& segments)
{
    segments.clear();
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const auto& ring = rings[r];
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const CZM_PointD a = ring[i].point;
            const CZM_PointD b = ring[(i + 1) % ring.size()].point;
            segments.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x), r, i});
        }
    }
    std::sort(segments.begin(), segments.end(),
              [](const RingSegment& p, const RingSegment& q) { return p.left < q.left; });
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const RingSegment& p = segments[i];
        for (std::size_t j = i + 1; j < segments.size() && segments[j].left <= p.right; ++j) {
            const RingSegment& q = segments[j];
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
bool NestedRingsAgree(const RingList& rings)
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

/// The engine snaps every point to its grid and splits each segment at every crossing, rounded to
/// the grid, and wherever it passes within 0.71 steps of a snapped point or crossing. The windings
/// are taken here from the snapped points, where every point lies at least this far from every
/// segment that does not end there, and every crossing a step farther: then each segment passes
/// near no point but its own ends and crossings, and the engine's pieces of the plane are these,
/// wound alike, their corners moved by under a step.
constexpr double kPointClearance = 2.0 * EngineShape::kGridStep;
constexpr double kCrossingClearance = 3.0 * EngineShape::kGridStep;
/// Points beyond this are left to the engine, which refuses some of them.
constexpr double kMaxSweptCoordinate = 1e6;
/// Past this many segments the engine is as quick; past this many crossings a segment, too.
constexpr std::size_t kMaxSweptSegments = 256;
constexpr std::size_t kMaxCrossingsPerSegment = 4;

/// One segment of a closed ring, in the ring's direction, between two numbered points.
struct WindingSegment {
    WindingSegment(CZM_PointD start, CZM_PointD end, std::size_t first, std::size_t second)
        : a(start)
        , b(end)
        , from(first)
        , to(second)
        , left(std::min(a.x, b.x))
        , right(std::max(a.x, b.x))
        , slope(b.x != a.x ? (b.y - a.y) / (b.x - a.x) : 0.0)
        , direction(b.x > a.x ? 1 : -1)
    { }

    CZM_PointD a;
    CZM_PointD b;
    std::size_t from = 0;
    std::size_t to = 0;
    double left = 0.0;  // the least and greatest x
    double right = 0.0;
    double slope = 0.0;  // dy / dx; 0 for an upright segment, which spans no slab
    int direction = 0;  // +1 rightwards, -1 leftwards
};

/// Where two segments cross.
struct WindingCrossing {
    CZM_PointD at;
    std::size_t first = 0;
    std::size_t second = 0;
};

/// A segment's piece across one slab of the sweep.
struct SlabPiece {
    double middle = 0.0;  // y in the middle of the slab, by which the pieces are ordered
    double left = 0.0;  // y at the slab's left and right sides
    double right = 0.0;
    int direction = 0;  // +1 rightwards, -1 leftwards
};

bool SamePoint(CZM_PointD a, CZM_PointD b)
{
    return a.x == b.x && a.y == b.y;
}

/// Whether the engine takes the second point as a repeat of the first.
bool Repeats(CZM_PointD a, CZM_PointD b)
{
    return std::fabs(a.x - b.x) < 1e-5 && std::fabs(a.y - b.y) < 1e-5;
}

/// The points snapped to the engine's grid and the closed rings' segments between them, as the
/// engine takes them: a point repeating the last kept one is dropped, and a ring whose end repeats
/// its start closes there. False where a coordinate is out of the swept range, a repeat snaps
/// apart from the point it repeats, or a ring is one segment there and back.
bool CollectSegments(std::span<const EnginePolylinePoint> polyline, std::vector<CZM_PointD>& points,
                     std::vector<WindingSegment>& segments)
{
    std::size_t start = 0;
    CZM_PointD kept;  // the last point kept, as drawn
    CZM_PointD first;  // the ring's first point, as drawn
    const auto closeRing = [&points, &segments, &start, &kept, &first] {
        std::size_t count = points.size() - start;
        if (count >= 2 && Repeats(kept, first)) {
            if (!SamePoint(points.back(), points[start]))
                return false;  // as for any other repeat that snaps apart
            points.pop_back();
            --count;
        }
        // Points that snap together make no segment between them.
        const auto ring = points.begin() + static_cast<std::ptrdiff_t>(start);
        points.erase(std::unique(ring, points.end(), SamePoint), points.end());
        count = points.size() - start;
        if (count >= 2 && SamePoint(points.back(), points[start])) {
            points.pop_back();
            --count;
        }
        if (count == 2)
            return false;
        for (std::size_t i = 0; count >= 3 && i < count; ++i) {
            const std::size_t from = start + i;
            const std::size_t to = start + (i + 1) % count;
            segments.emplace_back(points[from], points[to], from, to);
        }
        return true;
    };
    const auto snapped = [](CZM_PointD p) {
        return CZM_PointD {EngineShape::RoundToGrid(p.x), EngineShape::RoundToGrid(p.y)};
    };
    for (const EnginePolylinePoint& point : polyline) {
        const CZM_PointD p = point.point;
        if (!(std::fabs(p.x) <= kMaxSweptCoordinate && std::fabs(p.y) <= kMaxSweptCoordinate))
            return false;
        if (point.isMove || points.empty()) {
            if (!points.empty() && !closeRing())
                return false;
            start = points.size();
            points.push_back(snapped(p));
            kept = first = p;
        } else if (!Repeats(p, kept)) {
            points.push_back(snapped(p));
            kept = p;
        } else if (!SamePoint(snapped(p), snapped(kept))) {
            return false;  // the engine still snaps the repeat, a point of its own beside the kept one
        }
    }
    return points.empty() || closeRing();
}

double SquaredDistance(CZM_PointD p, const WindingSegment& segment)
{
    const double dx = segment.b.x - segment.a.x;
    const double dy = segment.b.y - segment.a.y;
    const double t
        = std::clamp(((p.x - segment.a.x) * dx + (p.y - segment.a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double ex = p.x - (segment.a.x + t * dx);
    const double ey = p.y - (segment.a.y + t * dy);
    return ex * ex + ey * ey;
}

bool Near(CZM_PointD p, const WindingSegment& segment, double clearance)
{
    return p.x >= segment.left - clearance && p.x <= segment.right + clearance
        && p.y >= std::min(segment.a.y, segment.b.y) - clearance
        && p.y <= std::max(segment.a.y, segment.b.y) + clearance
        && SquaredDistance(p, segment) < clearance * clearance;
}

/// The segments' numbers in order of their left ends.
void ByLeft(const std::vector<WindingSegment>& segments, std::vector<std::size_t>& order)
{
    order.resize(segments.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&segments](std::size_t p, std::size_t q) { return segments[p].left < segments[q].left; });
}

/// Every proper crossing of two segments that do not share a point; false past the limit.
bool FindCrossings(const std::vector<WindingSegment>& segments, const std::vector<std::size_t>& byLeft,
                   std::vector<WindingCrossing>& crossings)
{
    for (std::size_t first = 0; first < byLeft.size(); ++first) {
        const std::size_t i = byLeft[first];
        const WindingSegment& p = segments[i];
        for (std::size_t second = first + 1;
             second < byLeft.size() && segments[byLeft[second]].left <= p.right; ++second) {
            const std::size_t j = byLeft[second];
            const WindingSegment& q = segments[j];
            if (p.from == q.from || p.from == q.to || p.to == q.from || p.to == q.to)
                continue;
            if (std::max(p.a.y, p.b.y) < std::min(q.a.y, q.b.y)
                || std::max(q.a.y, q.b.y) < std::min(p.a.y, p.b.y))
                continue;
            const double d1 = Cross(p.a, p.b, q.a);
            const double d2 = Cross(p.a, p.b, q.b);
            const double d3 = Cross(q.a, q.b, p.a);
            const double d4 = Cross(q.a, q.b, p.b);
            // A touch or a collinear run is no crossing here: its point is too near the other
            // segment, which the separation refuses.
            if (!((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) || !((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
                continue;
            const double t = d3 / (d3 - d4);
            const CZM_PointD at {p.a.x + t * (p.b.x - p.a.x), p.a.y + t * (p.b.y - p.a.y)};
            crossings.push_back({at, i, j});
            if (crossings.size() > kMaxCrossingsPerSegment * segments.size())
                return false;
        }
    }
    return true;
}

/// Whether every point and every crossing lies clear of the segments that do not pass through it.
bool WellSeparated(const std::vector<CZM_PointD>& points, const std::vector<WindingSegment>& segments,
                   std::vector<WindingCrossing>& crossings, std::vector<std::size_t>& pointsByX)
{
    // Each segment is compared with the points and crossings within its span in x, and the
    // clearance either side.
    pointsByX.resize(points.size());
    for (std::size_t v = 0; v < pointsByX.size(); ++v)
        pointsByX[v] = v;
    std::sort(pointsByX.begin(), pointsByX.end(),
              [&points](std::size_t p, std::size_t q) { return points[p].x < points[q].x; });
    std::sort(crossings.begin(), crossings.end(),
              [](const WindingCrossing& p, const WindingCrossing& q) { return p.at.x < q.at.x; });
    for (std::size_t s = 0; s < segments.size(); ++s) {
        const WindingSegment& segment = segments[s];
        auto point = std::lower_bound(pointsByX.begin(), pointsByX.end(), segment.left - kPointClearance,
                                      [&points](std::size_t v, double x) { return points[v].x < x; });
        for (; point != pointsByX.end() && points[*point].x <= segment.right + kPointClearance; ++point) {
            if (*point != segment.from && *point != segment.to
                && Near(points[*point], segment, kPointClearance))
                return false;
        }
        auto crossing
            = std::lower_bound(crossings.begin(), crossings.end(), segment.left - kCrossingClearance,
                               [](const WindingCrossing& c, double x) { return c.at.x < x; });
        for (; crossing != crossings.end() && crossing->at.x <= segment.right + kCrossingClearance;
             ++crossing) {
            if (s != crossing->first && s != crossing->second
                && Near(crossing->at, segment, kCrossingClearance))
                return false;
        }
    }
    return true;
}

/// A slab's pieces from the lowest up, in the order std::sort gives them. A slab holds few pieces:
/// each is then placed by counting those below it, pieces of equal middles in the order they came
/// as the sort's insertion leaves them, without its moves back and forth.
std::span<const SlabPiece> Stacked(std::vector<SlabPiece>& pieces, std::vector<SlabPiece>& stacked)
{
    constexpr std::size_t kMostCounted = 16;
    if (pieces.size() > kMostCounted) {
        std::sort(pieces.begin(), pieces.end(),
                  [](const SlabPiece& p, const SlabPiece& q) { return p.middle < q.middle; });
        return pieces;
    }
    stacked.resize(pieces.size());
    for (std::size_t p = 0; p < pieces.size(); ++p) {
        std::size_t below = 0;
        for (std::size_t q = 0; q < pieces.size(); ++q) {
            below += static_cast<std::size_t>(pieces[q].middle < pieces[p].middle
                                              || (q < p && pieces[q].middle == pieces[p].middle));
        }
        stacked[below] = pieces[p];
    }
    return stacked;
}

/// The working lists of one decision, kept by each thread for its next: an import asks the
/// question of every outline it fills, most of them small.
struct DecisionScratch {
    EnginePath flattened;
    RingList rings;
    std::vector<RingSegment> ringSegments;
    std::vector<CZM_PointD> points;
    std::vector<WindingSegment> segments;
    std::vector<std::size_t> byLeft;
    std::vector<WindingCrossing> crossings;
    std::vector<std::size_t> pointsByX;
    std::vector<double> stops;
    std::vector<const WindingSegment*> across;
    std::vector<SlabPiece> pieces;
    std::vector<SlabPiece> stacked;
};

DecisionScratch& Scratch()
{
    thread_local DecisionScratch scratch;
    return scratch;
}

/// What the nonzero rule fills of a sweep's slabs, and what of it is wound an even number of times.
struct SweptAreas {
    double nonzero = 0.0;
    double even = 0.0;
};

/// The areas of the slabs between the stops. For the even area alone (`evenOnly`), slabs of two
/// pieces, wound once at most, are passed over; the sum is the same, added in the same order.
SweptAreas SweepSlabs(const std::vector<WindingSegment>& segments, const std::vector<std::size_t>& byLeft,
                      const std::vector<double>& stops, bool evenOnly, DecisionScratch& scratch)
{
    // The segments across a slab: those begun at or before its left side and not ended there.
    std::vector<const WindingSegment*>& across = scratch.across;
    across.clear();
    auto begun = byLeft.begin();

    SweptAreas areas;
    std::vector<SlabPiece>& pieces = scratch.pieces;
    for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
        const double left = stops[k];
        const double right = stops[k + 1];
        for (; begun != byLeft.end() && segments[*begun].left <= left; ++begun)
            across.push_back(&segments[*begun]);
        std::erase_if(across, [left](const WindingSegment* segment) { return segment->right <= left; });
        if (evenOnly && across.size() <= 2)
            continue;
        pieces.clear();
        for (const WindingSegment* crossing : across) {
            const WindingSegment& segment = *crossing;
            const double atLeft = segment.a.y + (left - segment.a.x) * segment.slope;
            const double atRight = segment.a.y + (right - segment.a.x) * segment.slope;
            pieces.push_back({(atLeft + atRight) / 2.0, atLeft, atRight, segment.direction});
        }
        const std::span<const SlabPiece> stacked = Stacked(pieces, scratch.stacked);
        int winding = 0;
        for (std::size_t p = 0; p + 1 < stacked.size(); ++p) {
            winding += stacked[p].direction;
            if (winding == 0 || (evenOnly && winding % 2 != 0))
                continue;
            const SlabPiece& below = stacked[p];
            const SlabPiece& above = stacked[p + 1];
            const double area = (above.left - below.left + above.right - below.right) / 2.0 * (right - left);
            areas.nonzero += area;
            if (winding % 2 == 0)
                areas.even += area;
        }
    }
    return areas;
}

}  // namespace

std::optional<bool> RulesAgreeByWindings(std::span<const EnginePolylinePoint> flattened)
{
    DecisionScratch& scratch = Scratch();
    std::vector<CZM_PointD>& points = scratch.points;
    std::vector<WindingSegment>& segments = scratch.segments;
    points.clear();
    segments.clear();
    if (!CollectSegments(flattened, points, segments) || segments.empty()
        || segments.size() > kMaxSweptSegments)
        return std::nullopt;
    std::vector<std::size_t>& byLeft = scratch.byLeft;
    ByLeft(segments, byLeft);
    std::vector<WindingCrossing>& crossings = scratch.crossings;
    crossings.clear();
    if (!FindCrossings(segments, byLeft, crossings)
        || !WellSeparated(points, segments, crossings, scratch.pointsByX))
        return std::nullopt;

    // Between two neighbouring points or crossings, in x, no segments cross: the pieces of the
    // segments across each such slab stack in one order, and the winding of the piece of plane
    // between two of them is the sum of the directions below it.
    std::vector<double>& stops = scratch.stops;
    stops.clear();
    for (const CZM_PointD& p : points)
        stops.push_back(p.x);
    for (const WindingCrossing& crossing : crossings)
        stops.push_back(crossing.at.x);
    std::sort(stops.begin(), stops.end());
    stops.erase(std::unique(stops.begin(), stops.end()), stops.end());

    // Most outlines wind nothing twice: a sweep for the even area alone passes over the slabs of
    // two pieces and tells them. Only the others need the whole sweep, for the nonzero area too.
    SweptAreas areas = SweepSlabs(segments, byLeft, stops, true, scratch);
    if (areas.even == 0.0)
        return true;  // every piece the nonzero rule fills, the odd-even rule fills too
    areas = SweepSlabs(segments, byLeft, stops, false, scratch);
    const double nonzeroArea = areas.nonzero;
    const double evenArea = areas.even;
    // The engine moves each crossing to the grid, and the corners of the pieces with it: by under
    // a step, which changes no area by more than a step along the crossing segments (twice that
    // here, for the pieces bent a second time).
    const auto length = [](const WindingSegment& segment) {
        return std::hypot(segment.b.x - segment.a.x, segment.b.y - segment.a.y);
    };
    double slack = 0.0;
    for (const WindingCrossing& crossing : crossings)
        slack += 2.0 * EngineShape::kGridStep
            * (length(segments[crossing.first]) + length(segments[crossing.second]));
    if (evenArea - slack > 1e-6 * std::max(nonzeroArea + slack, 1.0))
        return false;
    return std::nullopt;  // too near the engine's tolerance to call
}

bool RulesAgreeByEngine(const EnginePath& flattened)
{
    // Both regions from one snapping of the outline to the engine's grid: the first holds the
    // second, so equal areas make equal regions.
    EngineShape source;
    source.FillFromPath(flattened, 0, false, true);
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

bool RulesAgree(const CZM_TalvoPathList& paths)
{
    DecisionScratch& scratch = Scratch();
    // The room a large outline took is not kept for the next.
    constexpr std::size_t kKeptPoints = 1 << 14;
    if (scratch.flattened.Polyline().size() > kKeptPoints)
        scratch = DecisionScratch {};
    EnginePath& path = scratch.flattened;
    path.Reset();
    AppendPathListToEnginePath(paths, path);
    path.FlattenPlain(kDecisionFlatness);
    // Rings that never meet are judged by how they nest; nesting is judged ring against ring, by
    // their boxes first: past this many the engine is quicker.
    constexpr std::size_t kMaxNestedRings = 2000;
    RingList& rings = scratch.rings;
    Rings(path.Polyline(), rings);
    if (rings.size() <= kMaxNestedRings && !RingsMeet(rings, scratch.ringSegments)) {
        return NestedRingsAgree(rings);
    }
    if (const std::optional<bool> agree = RulesAgreeByWindings(path.Polyline()))
        return *agree;
    return RulesAgreeByEngine(path);
}

}  // namespace svg
