#include "exchange/svg/svg_fill_rule_decision.h"

#include "geometry/math/bounds.h"
#include "geometry/paths/path_list.h"
#include "geometry/polygon/engine_path_conversion.h"
#include "geometry/polygon/engine_shape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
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

/// A segment's number with its left end, for taking the segments from the left.
struct LeftEnd {
    double left = 0.0;
    std::size_t segment = 0;
};

/// A segment of a ring, for RingsMeet.
struct RingSegment {
    CZM_PointD a, b;
    double left, right;
    std::size_t ring, index;
};

/// Whether the rings meet anywhere but where neighbouring segments of one ring join. Segments
/// are swept in order of their left ends, so that only those whose spans overlap are compared;
/// the order is sorted beside the segments, which stay where they are.
bool RingsMeet(const RingList& rings, std::vector<RingSegment>& segments, std::vector<LeftEnd>& order)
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
    order.resize(segments.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = {segments[i].left, i};
    std::sort(order.begin(), order.end(), [](const LeftEnd& p, const LeftEnd& q) { return p.left < q.left; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const RingSegment& p = segments[order[i].segment];
        for (std::size_t j = i + 1; j < order.size() && order[j].left <= p.right; ++j) {
            const RingSegment& q = segments[order[j].segment];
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

/// Whether a lone ring is convex, every corner turned the same way by more than rounding can
/// hide, and its edges turn once round: then no two of its segments can meet as RingsMeet judges
/// them, so the rings' own test is answered without the sort and the sweep.
///
/// For a convex ring the distance of the other corners from an edge's line grows away from the
/// edge, so the corners nearest each edge are its neighbours', whose products are the corners'
/// turns themselves. Each product is taken as RingsMeet takes it, and off by at most about
/// 8 x 2^-53 x extent^2; a turn clear of 10^-12 x extent^2 leaves every product RingsMeet takes of
/// the ring's corners with the sign of the turns.
bool ClearlyConvex(std::span<const EnginePolylinePoint> ring)
{
    const std::size_t n = ring.size();
    // An edge points up when its angle lies in [0, pi); turning one way by less than pi a corner,
    // the edges pass from pointing down to pointing up once for each turn round.
    const auto pointsUp
        = [](CZM_PointD from, CZM_PointD to) { return to.y > from.y || (to.y == from.y && to.x > from.x); };
    const bool leftwards = Cross(ring[n - 1].point, ring[0].point, ring[1].point) > 0.0;
    double leastTurn = std::numeric_limits<double>::infinity();
    std::size_t turnsRound = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const CZM_PointD before = ring[i == 0 ? n - 1 : i - 1].point;
        const CZM_PointD at = ring[i].point;
        const CZM_PointD after = ring[i + 1 == n ? 0 : i + 1].point;
        const double turn = leftwards ? Cross(before, at, after) : -Cross(before, at, after);
        if (!(turn > 0.0))
            return false;
        leastTurn = std::min(leastTurn, turn);
        const bool inUp = pointsUp(before, at);
        const bool outUp = pointsUp(at, after);
        turnsRound += static_cast<std::size_t>(leftwards ? !inUp && outUp : inUp && !outUp);
    }
    if (turnsRound != 1)
        return false;
    CZM_Bounds box = CZM_Bounds::At(ring.front().point);
    for (const EnginePolylinePoint& p : ring)
        box.Grow(p.point);
    const double extent = std::max(box.right - box.left, box.bottom - box.top);
    return leastTurn > 1e-12 * extent * extent;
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

/// EngineShape::RoundToGrid of a coordinate within the swept range, to the bit, without the call
/// to the library's rounding: the scaled coordinate is under 2^25, so its whole part fits an int and
/// its fraction is exact; a half rounds away from zero, and a zero keeps the coordinate's sign.
double OnGrid(double x)
{
    static_assert(kMaxSweptCoordinate / EngineShape::kGridStep < 33554432.0);
    const float scaled = static_cast<float>(x) * 32.0f;
    float whole = static_cast<float>(static_cast<std::int32_t>(scaled));
    const float fraction = scaled - whole;
    if (fraction >= 0.5f)
        whole += 1.0f;
    else if (fraction <= -0.5f)
        whole -= 1.0f;
    return static_cast<double>(std::copysign(whole, scaled) / 32.0f);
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
    const auto snapped = [](CZM_PointD p) { return CZM_PointD {OnGrid(p.x), OnGrid(p.y)}; };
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

/// The segments' numbers in order of their left ends. The sort takes the same steps as a sort of
/// the numbers alone compared by their segments' left ends, and so leaves segments of equal left
/// ends in the same order; the ends beside the numbers save a look-up at every comparison.
void ByLeft(const std::vector<WindingSegment>& segments, std::vector<LeftEnd>& order)
{
    order.resize(segments.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = {segments[i].left, i};
    std::sort(order.begin(), order.end(), [](const LeftEnd& p, const LeftEnd& q) { return p.left < q.left; });
}

/// Every proper crossing of two segments that do not share a point; false past the limit.
bool FindCrossings(const std::vector<WindingSegment>& segments, const std::vector<LeftEnd>& byLeft,
                   std::vector<WindingCrossing>& crossings)
{
    const std::size_t count = byLeft.size();
    const std::size_t mostCrossings = kMaxCrossingsPerSegment * count;
    for (std::size_t first = 0; first < count; ++first) {
        const std::size_t i = byLeft[first].segment;
        const WindingSegment& p = segments[i];
        for (std::size_t second = first + 1; second < count && byLeft[second].left <= p.right; ++second) {
            const std::size_t j = byLeft[second].segment;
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
            if (crossings.size() > mostCrossings)
                return false;
        }
    }
    return true;
}

/// A point of the outline, for the search of points near a segment.
struct NumberedPoint {
    CZM_PointD at;
    std::size_t number = 0;
};

/// Whether every point and every crossing lies clear of the segments that do not pass through it.
bool WellSeparated(const std::vector<CZM_PointD>& points, const std::vector<WindingSegment>& segments,
                   const std::vector<LeftEnd>& byLeft, std::vector<WindingCrossing>& crossings,
                   std::vector<NumberedPoint>& pointsByX)
{
    // Each segment is compared with the points and crossings within its span in x, and the
    // clearance either side. The answer does not hang on the order of points of equal x, nor on
    // the order the segments are taken in: in the order of their left ends, the first point and
    // crossing that can be near only move on.
    pointsByX.resize(points.size());
    for (std::size_t v = 0; v < pointsByX.size(); ++v)
        pointsByX[v] = {points[v], v};
    std::sort(pointsByX.begin(), pointsByX.end(),
              [](const NumberedPoint& p, const NumberedPoint& q) { return p.at.x < q.at.x; });
    std::sort(crossings.begin(), crossings.end(),
              [](const WindingCrossing& p, const WindingCrossing& q) { return p.at.x < q.at.x; });
    auto firstPoint = pointsByX.cbegin();
    auto firstCrossing = crossings.cbegin();
    for (const LeftEnd& end : byLeft) {
        const std::size_t s = end.segment;
        const WindingSegment& segment = segments[s];
        const double from = segment.left - kPointClearance;
        const double to = segment.right + kPointClearance;
        const double low = std::min(segment.a.y, segment.b.y) - kPointClearance;
        const double high = std::max(segment.a.y, segment.b.y) + kPointClearance;
        while (firstPoint != pointsByX.cend() && firstPoint->at.x < from)
            ++firstPoint;
        // Within the span in x, as Near asks first.
        for (auto point = firstPoint; point != pointsByX.cend() && point->at.x <= to; ++point) {
            if (point->at.y >= low && point->at.y <= high && point->number != segment.from
                && point->number != segment.to
                && SquaredDistance(point->at, segment) < kPointClearance * kPointClearance)
                return false;
        }
        while (firstCrossing != crossings.cend() && firstCrossing->at.x < segment.left - kCrossingClearance)
            ++firstCrossing;
        for (auto crossing = firstCrossing;
             crossing != crossings.cend() && crossing->at.x <= segment.right + kCrossingClearance;
             ++crossing) {
            if (s != crossing->first && s != crossing->second
                && Near(crossing->at, segment, kCrossingClearance))
                return false;
        }
    }
    return true;
}

/// A slab's pieces from the lowest up, in the order std::sort gives them. A slab holds few pieces,
/// which its insertion sort leaves with equal middles in the order they came: the same order is
/// given here by an insertion without the sort's other passes. The middles are never NaN (every
/// point lies within the swept range and no upright segment spans a slab).
std::span<const SlabPiece> Stacked(std::vector<SlabPiece>& pieces)
{
    constexpr std::size_t kMostInserted = 16;
    if (pieces.size() > kMostInserted) {
        std::sort(pieces.begin(), pieces.end(),
                  [](const SlabPiece& p, const SlabPiece& q) { return p.middle < q.middle; });
        return pieces;
    }
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        const SlabPiece piece = pieces[i];
        std::size_t place = i;
        for (; place > 0 && piece.middle < pieces[place - 1].middle; --place)
            pieces[place] = pieces[place - 1];
        pieces[place] = piece;
    }
    return pieces;
}

/// The working lists of one decision, kept by each thread for its next: an import asks the
/// question of every outline it fills, most of them small.
struct DecisionScratch {
    EnginePath flattened;
    RingList rings;
    std::vector<RingSegment> ringSegments;
    std::vector<LeftEnd> ringOrder;
    std::vector<CZM_PointD> points;
    std::vector<WindingSegment> segments;
    std::vector<LeftEnd> byLeft;
    std::vector<WindingCrossing> crossings;
    std::vector<NumberedPoint> pointsByX;
    std::vector<double> stops;
    std::vector<const WindingSegment*> across;
    std::vector<SlabPiece> pieces;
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
SweptAreas SweepSlabs(const std::vector<WindingSegment>& segments, const std::vector<LeftEnd>& byLeft,
                      const std::vector<double>& stops, bool evenOnly, DecisionScratch& scratch)
{
    // The segments across a slab: those begun at or before its left side and not ended there.
    std::vector<const WindingSegment*>& across = scratch.across;
    across.clear();
    auto begun = byLeft.begin();

    SweptAreas areas;
    std::vector<SlabPiece>& pieces = scratch.pieces;
    const std::size_t count = stops.size();
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const double left = stops[k];
        const double right = stops[k + 1];
        for (; begun != byLeft.end() && begun->left <= left; ++begun)
            across.push_back(&segments[begun->segment]);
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
        const std::span<const SlabPiece> stacked = Stacked(pieces);
        int winding = 0;
        const std::size_t count = stacked.size();
        for (std::size_t p = 0; p + 1 < count; ++p) {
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
    std::vector<LeftEnd>& byLeft = scratch.byLeft;
    ByLeft(segments, byLeft);
    std::vector<WindingCrossing>& crossings = scratch.crossings;
    crossings.clear();
    if (!FindCrossings(segments, byLeft, crossings)
        || !WellSeparated(points, segments, byLeft, crossings, scratch.pointsByX))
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

namespace {

/// The decision for an outline flattened into the scratch's path.
bool AgreeOnFlattened(const EnginePath& path, DecisionScratch& scratch)
{
    // Rings that never meet are judged by how they nest; nesting is judged ring against ring, by
    // their boxes first: past this many the engine is quicker.
    constexpr std::size_t kMaxNestedRings = 2000;
    RingList& rings = scratch.rings;
    Rings(path.Polyline(), rings);
    // A lone ring that meets nothing of its own winds once: a triangle, whose segments all
    // neighbour each other, and a clearly convex ring are told without the search.
    if (rings.size() == 1 && (rings.front().size() == 3 || ClearlyConvex(rings.front())))
        return true;
    if (rings.size() <= kMaxNestedRings && !RingsMeet(rings, scratch.ringSegments, scratch.ringOrder)) {
        return NestedRingsAgree(rings);
    }
    if (const std::optional<bool> agree = RulesAgreeByWindings(path.Polyline()))
        return *agree;
    return RulesAgreeByEngine(path);
}

}  // namespace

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
    return AgreeOnFlattened(path, scratch);
}

}  // namespace svg
