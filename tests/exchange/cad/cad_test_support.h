// Helpers of the CAD format tests: outlines of an imported object as point lists, and distances
// from points to them.
#pragma once

#include "geometry/math/point.h"
#include "objects/object.h"

#include <vector>

namespace marlo::test {

/// Every path of the object and its descendants, cubics flattened to 64 chords each, in internal
/// units.
std::vector<std::vector<CZM_PointD>> FlattenedPaths(const CZM_TalvoObject& object);

/// The distance from the point to the nearest chord of any of the polylines.
double DistanceToPaths(CZM_PointD point, const std::vector<std::vector<CZM_PointD>>& paths);

/// Every leaf of the object's subtree, children in order.
std::vector<const CZM_TalvoObject*> Leaves(const CZM_TalvoObject& object);

}  // namespace marlo::test
