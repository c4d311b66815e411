// Helpers of the CAD format tests: outlines of an imported object as point lists, and distances
// from points to them.
#pragma once

#include "geometry/math/point.h"
#include "objects/object.h"

#include <string>
#include <vector>

namespace marlo::test {

/// Every path of the object and its descendants, cubics flattened to 64 chords each, in internal
/// units.
std::vector<std::vector<CZM_PointD>> FlattenedPaths(const CZM_TalvoObject& object);

/// The distance from the point to the nearest chord of any of the polylines.
double DistanceToPaths(CZM_PointD point, const std::vector<std::vector<CZM_PointD>>& paths);

/// One group of a text DXF: its code and value lines.
std::string Group(int code, const std::string& value);

/// A complete text DXF of the entities; `units` < 0 leaves $INSUNITS out. `tables` (whole
/// TABLE ... ENDTAB runs) and `blocks` (BLOCK ... ENDBLK runs) get sections of their own when given.
std::string Dxf(const std::string& entities, int units = 4, const std::string& tables = {},
                const std::string& blocks = {});

/// Every leaf of the object's subtree, children in order.
std::vector<const CZM_TalvoObject*> Leaves(const CZM_TalvoObject& object);

}  // namespace marlo::test
