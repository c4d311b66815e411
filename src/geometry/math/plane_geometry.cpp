/*
 * Computes distances, angles, crossings and projections in the plane. The point overloads forward
 * to the coordinate versions, and the segment routines work with a fraction along the segment, 0
 * at its start and 1 at its end, which they test or clamp before turning it into a point. The
 * random integers at the end draw on the C library's shared generator state.
 */
#include "geometry/math/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

double Dot(CZM_PointD a, CZM_PointD b)
{
    return a.x * b.x + a.y * b.y;
}

}  // namespace

double PointDistance(double x1, double y1, double x2, double y2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

double PointDistance(CZM_PointD p, CZM_PointD q)
{
    return PointDistance(p.x, p.y, q.x, q.y);
}

void PointMidpoint(double x1, double y1, double x2, double y2, double& x, double& y)
{
    x = (x2 - x1) * 0.5 + x1;
    y = (y2 - y1) * 0.5 + y1;
}

void PointMidpoint(CZM_PointD p, CZM_PointD q, CZM_PointD& out)
{
    PointMidpoint(p.x, p.y, q.x, q.y, out.x, out.y);
}

double AngleBetweenDirections(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4)
{
    const double first = std::atan2(y2 - y1, x2 - x1);
    const double second = std::atan2(y4 - y3, x4 - x3);
    // No wrap-around: turning from 170 to -170 degrees gives -340, not 20.
    return kDegreesPerRadian * second - kDegreesPerRadian * first;
}

CZM_SegmentCrossing SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3,
                                        double x4, double y4, double& x, double& y)
{
    // Cross product of the two directions, zero when they are parallel. For (0, 0)-(4, 0) and (1,
    // -1)-(1, 3) it is 16 and both numerators are 4, so ua = ub = 0.25 and the point is (1, 0).
    const double denominator = (x2 - x1) * (y4 - y3) - (x4 - x3) * (y2 - y1);
    const double numeratorA = (x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3);
    const double numeratorB = (x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3);
    if (denominator == 0.0) {
        return numeratorA == 0.0 || numeratorB == 0.0 ? CZM_SegmentCrossing::Collinear
                                                      : CZM_SegmentCrossing::Parallel;
    }
    const double ub = numeratorB / denominator;
    if (ub < 0.0 || ub > 1.0) {
        return CZM_SegmentCrossing::None;
    }
    const double ua = numeratorA / denominator;
    if (ua < 0.0 || ua > 1.0) {
        return CZM_SegmentCrossing::None;
    }
    x = x1 + ua * (x2 - x1);
    y = y1 + ua * (y2 - y1);
    return CZM_SegmentCrossing::Crossing;
}

void OffsetPointPerpendicular(CZM_PointD a, CZM_PointD b, double d, CZM_PointD& out, bool side)
{
    const double length = PointDistance(a, b);
    if (length == 0.0) {
        out = a;
        return;
    }
    const CZM_PointD unit = (b - a) * (1.0 / length);
    const double s = side ? d : -d;
    // A = (0, 0), B = (10, 0), d = 2 and `side` true give (0, -2); a negative d swaps the sides.
    out = {a.x + s * unit.y, a.y - s * unit.x};
}

double DistanceToSegment(CZM_PointD p, CZM_PointD a, CZM_PointD b, CZM_PointD* foot)
{
    const CZM_PointD ab = b - a;
    const double lengthSquared = Dot(ab, ab);
    if (lengthSquared == 0.0) {
        return PointDistance(p, a);
    }
    // Dividing by the squared length makes t a fraction of AB without a square root. A = (0, 0), B
    // = (4, 0), P = (6, 3) give 24 / 16 = 1.5, past the end, so B is nearest.
    const double t = Dot(ab, p - a) / lengthSquared;
    CZM_PointD nearest;
    if (t < 0.0) {
        nearest = a;
    } else if (t > 1.0) {
        nearest = b;
    } else {
        nearest = a + ab * t;
    }
    if (foot != nullptr) {
        *foot = nearest;
    }
    return PointDistance(p, nearest);
}

void MovePointAlong(CZM_PointD a, CZM_PointD b, CZM_PointD p, double d, CZM_PointD& out)
{
    const double length = PointDistance(a, b);
    if (length == 0.0) {
        out = p;
        return;
    }
    // The factor scales AB to length d: for AB = (3, 4) and d = 10 it is 2, a move by (6, 8). A
    // negative d moves backwards.
    out = p + (b - a) * (d / length);
}

void PointAlongLine(CZM_PointD a, CZM_PointD b, double d, CZM_PointD& out)
{
    // Not clamped: a d beyond the length of AB lands past B.
    out = a + (b - a) * (d / PointDistance(a, b));
}

void ProjectPointOnSegment(double px, double py, double ax, double ay, double bx, double by, double& x,
                           double& y, bool clamp)
{
    const CZM_PointD ab {bx - ax, by - ay};
    double t = Dot({px - ax, py - ay}, ab) / Dot(ab, ab);
    // Unclamped, t may leave 0 to 1 and the foot then lies on the extension of AB.
    if (clamp) {
        t = std::clamp(t, 0.0, 1.0);
    }
    x = ax + t * ab.x;
    y = ay + t * ab.y;
}

int RandomIntInRange(int hi, int lo)
{
    const int r = std::rand();
    // For hi = 5 and lo = 2 the remainder by 4 is 0 to 3, so both bounds can come up.
    return lo + r % (hi + 1 - lo);
}

// Draws from the same sequence as RandomIntInRange, so a call to either changes what the other
// gets next.
int RandomInt()
{
    return std::rand();
}
