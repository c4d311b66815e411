// Distances, midpoints, angles, segment intersection, projection and offsetting of points in the
// plane. Stateless, allocation-free and safe on any thread. Angles are in degrees.
#pragma once

#include "geometry/math/point.h"

double PointDistance(double x1, double y1, double x2, double y2);
double PointDistance(CZM_PointD p, CZM_PointD q);

void PointMidpoint(double x1, double y1, double x2, double y2, double& x, double& y);
void PointMidpoint(CZM_PointD p, CZM_PointD q, CZM_PointD& out);

/// Angle of the direction (x3, y3) -> (x4, y4) minus the angle of (x1, y1) -> (x2, y2), in degrees,
/// not normalised: the result lies in (-360, 360).
double AngleBetweenDirections(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4);

/// How two segments meet, as returned by SegmentIntersection.
enum class CZM_SegmentCrossing : int {
    Parallel = -1,  // parallel on different lines
    None = 0,  // the lines cross outside one of the segments
    Crossing = 1,  // the segments meet (an end point counts)
    Collinear = 2,  // on one line, overlapping or not
};

/// Where segment AB = (x1, y1)-(x2, y2) meets segment CD = (x3, y3)-(x4, y4). The point is written
/// only for CZM_SegmentCrossing::Crossing.
CZM_SegmentCrossing SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3,
                                        double x4, double y4, double& x, double& y);

/// A moved by d perpendicular to AB, to the right of AB in a y-down frame when `side` is true.
/// A = B gives A.
void OffsetPointPerpendicular(CZM_PointD a, CZM_PointD b, double d, CZM_PointD& out, bool side);

/// Distance from P to the segment AB (clamped to its ends). The foot is written when asked for,
/// except for a zero-length segment, whose distance is |P - A|.
double DistanceToSegment(CZM_PointD p, CZM_PointD a, CZM_PointD b, CZM_PointD* foot = nullptr);

/// P moved by d in the direction from A to B; P itself when A = B.
void MovePointAlong(CZM_PointD a, CZM_PointD b, CZM_PointD p, double d, CZM_PointD& out);

/// The point at distance d from A towards B. A and B must differ.
void PointAlongLine(CZM_PointD a, CZM_PointD b, double d, CZM_PointD& out);

/// Foot of the perpendicular from P on the line AB, kept within the segment when `clamp` is set.
/// A and B must differ.
void ProjectPointOnSegment(double px, double py, double ax, double ay, double bx, double by, double& x,
                           double& y, bool clamp);

/// lo + rand() % (hi - lo + 1): a pseudo-random integer in [lo, hi] from the C library's generator,
/// which nothing here seeds. Note the order of the arguments. Requires hi >= lo.
int RandomIntInRange(int hi, int lo);
int RandomInt();
