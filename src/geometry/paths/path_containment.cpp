// Containment of one path in another, point tests and the hit tests of one path.

#include "geometry/math/bezier_segment.h"
#include "geometry/math/plane_geometry.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_hit.h"
#include "geometry/paths/segment_walk.h"

#include <algorithm>
#include <cmath>

namespace {

// Counts a crossing of the ray that runs from p towards larger x. A horizontal edge has a.y equal
// to b.y, so neither half of the y test holds and the division by b.y - a.y never sees zero. With
// a = (10, 0), b = (10, 10) and p = (4, 5) the edge meets the ray at x = 10, and 4 < 10 counts.
bool EvenOddEdgeCrosses(CZM_PointD a, CZM_PointD b, CZM_PointD p)
{
    // Edge from b (the vertex before) to a; half-open in y so a vertex on the ray counts once.
    return ((p.y >= a.y && p.y < b.y) || (p.y < a.y && p.y >= b.y))
        && p.x < (p.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x;
}

bool BoxesOverlap(const CZM_Bounds& a, const CZM_Bounds& b)
{
    // The comparisons are strict, so boxes that only touch still overlap.
    return !(b.left > a.right || a.left > b.right || b.top > a.bottom || a.top > b.bottom);
}

/// Distance from a point to a box (0 inside): no point of a curve inside its hull box is nearer.
double DistanceToBox(CZM_PointD p, const CZM_Bounds& box)
{
    // At most one side gives a positive term. For a box from 0 to 10 both ways and p = (13, -4),
    // dx is 3, dy is 4 and the distance 5.
    const double dx = std::max({box.left - p.x, 0.0, p.x - box.right});
    const double dy = std::max({box.top - p.y, 0.0, p.y - box.bottom});
    return std::hypot(dx, dy);
}

// A cubic never leaves the convex hull of its four points, so this box may be larger than the
// curve's own but never cuts it off. Skipping by it therefore loses no nearer curve.
CZM_Bounds HullOf(const CZM_TalvoPathNode& a, const CZM_TalvoPathNode& b, const CZM_TalvoPathNode& c,
                  const CZM_TalvoPathNode& d)
{
    CZM_Bounds box = CZM_Bounds::At(a.Point());
    box.Grow(b.Point());
    box.Grow(c.Point());
    box.Grow(d.Point());
    return box;
}

/// Every vertex of `inner` inside `outer`; an empty outer contains only an empty inner.
bool PolygonContainsAll(const std::vector<CZM_PointD>& outer, const std::vector<CZM_PointD>& inner)
{
    if (outer.empty()) {
        return inner.empty();
    }
    return std::all_of(inner.begin(), inner.end(), [&](CZM_PointD p) { return EvenOddContains(outer, p); });
}

/// Calls measure(distance, from, c1, c2, to) for every segment whose hull box lies nearer than
/// `bound()`; c1 and c2 are null for a line. The box check only skips segments that cannot beat
/// the best distance so far. Stops when measure returns true.
template <typename Bound, typename Measure>
void MeasureSegments(const CZM_TalvoPath::NodeVector& nodes, CZM_PointD p, Bound&& bound, Measure&& measure)
{
    // The walk's callbacks return nothing, so this flag makes the remaining ones return at once
    // after a stop.
    bool stopped = false;
    WalkSegments(
        nodes, [](const CZM_TalvoPathNode&) {},
        [&](CZM_TalvoPathNode& from, CZM_TalvoPathNode& to) {
            if (stopped) {
                return;
            }
            CZM_PointD foot;
            // Lines are measured without asking bound(), so measure must itself reject a distance
            // that is no improvement.
            const double d = DistanceToSegment(p, from.Point(), to.Point(), &foot);
            stopped = measure(d, foot, from, nullptr, nullptr, to);
        },
        [&](CZM_TalvoPathNode& from, CZM_TalvoPathNode& c1, CZM_TalvoPathNode& c2, CZM_TalvoPathNode& to) {
            // bound() is read afresh for each cubic, so more curves are skipped as the best
            // distance shrinks.
            if (stopped || DistanceToBox(p, HullOf(from, c1, c2, to)) >= bound()) {
                return;
            }
            const CZM_PointD nearest
                = CZM_TalvoBezierSegment(from.Point(), c1.Point(), c2.Point(), to.Point()).NearestPoint(p);
            stopped = measure(PointDistance(p, nearest), nearest, from, &c1, &c2, to);
        });
}

}  // namespace

bool EvenOddContains(std::span<const CZM_PointD> polygon, CZM_PointD point)
{
    bool inside = false;
    // j trails i and starts at the last vertex, which closes the polygon implicitly; a repeated
    // closing vertex only adds an edge that is never crossed. For an empty polygon size() - 1
    // wraps, but the loop ends before j is used.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        if (EvenOddEdgeCrosses(polygon[i], polygon[j], point)) {
            inside = !inside;
        }
    }
    return inside;
}

bool CZM_TalvoPath::BoundsAllowContainment(const CZM_TalvoPath& outer, const CZM_TalvoPath& inner,
                                           bool tolerant)
{
    // The strict test compares the hulls, control points included; the tolerant one compares the
    // tight boxes. Equal sides pass in both.
    if (!tolerant) {
        const CZM_Bounds& o = outer.hullBounds_;
        const CZM_Bounds& i = inner.hullBounds_;
        return o.left <= i.left && i.right <= o.right && o.top <= i.top && i.bottom <= o.bottom;
    }
    const CZM_Bounds& o = outer.tightBounds_;
    const CZM_Bounds& i = inner.tightBounds_;
    const bool within = !(o.left > i.left || i.right > o.right || o.top > i.top || i.bottom > o.bottom);
    if (within) {
        return true;
    }
    // Overshoot allowance: a glyph's inner contour may stick out a little. Every side must then
    // lie within 20 whole units of the outer box's side.
    const auto close = [](double difference) { return std::fabs(std::trunc(difference)) <= 20.0; };
    // Differences are truncated first, so 20.9 passes and 21 fails. With outer sides at 0 and 100,
    // inner sides at 2 and 101 pass, but 30 and 101 fail because the left sides are too far apart.
    return close(o.left - i.left) && close(o.right - i.right) && close(o.top - i.top)
        && close(o.bottom - i.bottom);
}

bool CZM_TalvoPath::Contains(const CZM_TalvoPath& outer, CZM_TalvoPath& inner, bool tolerant)
{
    // The cheap checks come first because the polygon test samples both outlines.
    if (!outer.closed_ || !BoundsAllowContainment(outer, inner, tolerant)) {
        return false;
    }
    if (!PolygonContainsAll(outer.ContainmentPolygon(), inner.ContainmentPolygon())) {
        return false;
    }
    // The kind is only ever set here; a failed test leaves an earlier mark in place.
    inner.containment_ = CZM_Containment::Inner;
    return true;
}

bool CZM_TalvoPath::AnyPointInside(const CZM_TalvoPath& outer, const CZM_TalvoPath& inner)
{
    // Relies on both tight boxes being up to date: a stale box could rule out paths that do
    // overlap.
    if (!BoxesOverlap(outer.tightBounds_, inner.tightBounds_)) {
        return false;
    }
    const std::vector<CZM_PointD> outerPolygon = outer.ContainmentPolygon();
    const std::vector<CZM_PointD> innerPolygon = inner.ContainmentPolygon();
    return std::any_of(innerPolygon.begin(), innerPolygon.end(),
                       [&](CZM_PointD p) { return EvenOddContains(outerPolygon, p); });
}

bool CZM_TalvoPath::ContainsPointRaw(double x, double y) const
{
    bool inside = false;
    const CZM_PointD p {x, y};
    for (std::size_t i = 0, j = nodes_.size() - 1; i < nodes_.size(); j = i++) {
        if (EvenOddEdgeCrosses(nodes_[i]->Point(), nodes_[j]->Point(), p)) {
            inside = !inside;
        }
    }
    return inside;
}

bool CZM_TalvoPath::HitTestSegments(double x, double y, CZM_TalvoPathHit* hit, double tolerance,
                                    double* distance)
{
    // FirstAnchorIndex gives the node count when there is no anchor, which leaves 0 here. Two
    // leading control points and one anchor leave 1, so there is no segment, and hit and distance
    // stay untouched.
    if (nodes_.size() - std::min(FirstAnchorIndex(), nodes_.size()) < 2) {
        return false;
    }
    constexpr double kNone = 999999999.0;
    double best = kNone;
    bool within = false;
    MeasureSegments(
        nodes_, {x, y}, [&] { return best; },
        [&](double d, CZM_PointD nearest, CZM_TalvoPathNode& from, CZM_TalvoPathNode* c1,
            CZM_TalvoPathNode* c2, CZM_TalvoPathNode& to) {
            // On equal distances the earlier segment stays.
            if (!(d < best)) {
                return false;
            }
            best = d;
            if (hit != nullptr) {
                hit->segmentKind = c1 != nullptr ? CZM_SegmentKind::Cubic : CZM_SegmentKind::Line;
                hit->path = this;
                // The record points at this path's own nodes, so it must not be used after they
                // are deleted.
                hit->startNode = &from;
                hit->endNode = &to;
                hit->control1 = c1;
                hit->control2 = c2;
                hit->hitX = nearest.x;
                hit->hitY = nearest.y;
            }
            if (distance != nullptr) {
                *distance = d;
            }
            // The search ends at the first segment within tolerance, not the nearest: with
            // tolerance 5 and segments at 4 and then 1, the one at 4 is reported.
            within = d < tolerance;
            return within;
        });
    if (within) {
        return true;
    }
    // True here does not mean a hit within tolerance. With tolerance 5 and the nearest segment at
    // 40 the result is true and the distance 40, so the caller has to compare.
    if (best < kNone) {
        if (distance != nullptr) {
            *distance = best;
        }
        return true;
    }
    return false;
}

bool CZM_TalvoPath::HitTestOutline(double x, double y, CZM_TalvoPathHit* hit, double tolerance,
                                   CZM_HitTest flags)
{
    // Reads the stored kind, so containment must have been classified before.
    if (Has(flags, CZM_HitTest::OuterOnly) && IsInner()) {
        return false;
    }
    const CZM_TalvoPathNode* last = GetLastNode();
    const bool skipLast = Has(flags, CZM_HitTest::SkipLastSegment);
    double nearest = 999999.0;
    bool within = false;
    MeasureSegments(
        nodes_, {x, y}, [&] { return nearest; },
        [&](double d, CZM_PointD, CZM_TalvoPathNode& from, CZM_TalvoPathNode*, CZM_TalvoPathNode*,
            CZM_TalvoPathNode& to) {
            // The skipped segment is rejected before it can lower nearest, otherwise it would hide
            // the segments behind it.
            if ((skipLast && &to == last) || !(d < nearest)) {
                return false;
            }
            // Only the path and the two ends are written, and also for a segment outside the
            // tolerance, so the record counts only when the result is true.
            if (hit != nullptr) {
                hit->path = this;
                hit->startNode = &from;
                hit->endNode = &to;
            }
            nearest = d;
            within = d < tolerance;
            return within;
        });
    return within || tolerance > std::fabs(nearest);
}
