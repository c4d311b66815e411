// The points of an open spiral around a centre, one degree apart: the spiral starts at the centre
// and winds out to the outer radius, the distance from the centre to a given point, starting on
// the ray towards that point. With growth 1 the turns are evenly spaced; any other growth changes
// the spacing from point to point, and the finished spiral is turned about its centre by the
// number of points modulo 360 degrees.
//
// Units: whatever the centre and the point use (the spiral tool passes 1/96 inch); y grows
// downward, so a clockwise spiral turns clockwise on screen.
#pragma once

#include "geometry/math/point.h"

#include <vector>

struct CZM_SpiralSettings {
    double turns = 3.0;  // more than 0
    double growth = 1.0;  // more than 0; 1 for even spacing
    double innerRadius = 0.0;  // points nearer the centre are left out
    bool clockwise = true;
};

/// The spiral's polyline; empty when the settings cannot make one (no turns, or every point
/// inside the inner radius).
std::vector<CZM_PointD> BuildSpiralPoints(const CZM_SpiralSettings& settings, CZM_PointD centre,
                                          CZM_PointD towards);
