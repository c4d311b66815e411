// Where the cut's dashes of an imported outline start and end, so that tests of the readers can
// check that a drawing's dash pattern lands on the outline where the drawing puts it.
#pragma once

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "objects/object.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marlo::test {

/// How far the nearest end of the object's dashes, built as the cut builds them, lies from
/// `point` (internal units); infinite when the object has no dashes.
inline double DistanceToNearestDashEnd(CZM_TalvoObject& object, CZM_PointD point)
{
    double nearest = std::numeric_limits<double>::infinity();
    if (!object.BuildDashObjects(nullptr))
        return nearest;
    for (const CZM_TalvoPath* piece : object.GetDashObject()->GetPathList().Paths()) {
        for (const CZM_PointD end : {piece->Nodes().front()->Point(), piece->Nodes().back()->Point()})
            nearest = std::min(nearest, std::hypot(end.x - point.x, end.y - point.y));
    }
    return nearest;
}

}  // namespace marlo::test
