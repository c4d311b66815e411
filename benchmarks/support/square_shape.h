// The square shapes the benchmarks fill their pages and cuts with.
#pragma once

#include "objects/object_shape.h"

#include <memory>

/// A closed square with its top-left corner at (left, top); internal units. Its boxes are not yet
/// computed.
inline std::unique_ptr<CZM_TalvoObjectShape> MakeSquareShape(double left, double top, double side)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left, top, CZM_PathEnd::AsIs);
    paths.LineTo(left + side, top);
    paths.LineTo(left + side, top + side);
    paths.LineTo(left, top + side);
    paths.EndPath(CZM_PathEnd::Close);
    return shape;
}
