// Small object trees for the object tests: rectangles and polygons in internal units.
#pragma once

#include "objects/groups/object_group.h"
#include "objects/object_shape.h"

#include <initializer_list>
#include <memory>

namespace marlo::test {

/// A closed polygon shape through the points (internal units).
inline std::unique_ptr<CZM_TalvoObjectShape> MakePolygon(std::initializer_list<CZM_PointD> points)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    bool first = true;
    for (const CZM_PointD& point : points) {
        if (first)
            paths.MoveTo(point.x, point.y, CZM_PathEnd::AsIs);
        else
            paths.LineTo(point.x, point.y);
        first = false;
    }
    paths.EndPath(CZM_PathEnd::Close);
    return shape;
}

/// An axis-aligned rectangle shape (internal units).
inline std::unique_ptr<CZM_TalvoObjectShape> MakeRect(double left, double top, double right, double bottom)
{
    return MakePolygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

inline std::unique_ptr<CZM_TalvoObjectGroup> MakeGroup()
{
    return std::make_unique<CZM_TalvoObjectGroup>();
}

}  // namespace marlo::test
