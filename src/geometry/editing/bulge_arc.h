// BulgeToArc: the circular arc that a polyline bulge describes between two vertices. A bulge is
// the tangent of a quarter of the arc's included angle; its sign gives the turning direction.
#pragma once

#include "geometry/math/point.h"

#include <optional>

struct CZM_BulgeArc {
    CZM_PointD centre;
    CZM_PointD middle;  // the point of the arc halfway between its ends
    double radius = 0.0;  // signed like the bulge
    double startAngle = 0.0;  // radians
    double endAngle = 0.0;
    bool clockwise = false;  // a negative bulge
};

/// The arc of `bulge` from (x1, y1) to (x2, y2). Empty when there is no arc to draw: a zero or
/// non-finite bulge, or ends that coincide. The caller then joins the ends with a line.
std::optional<CZM_BulgeArc> BulgeToArc(double bulge, double x1, double y1, double x2, double y2);
