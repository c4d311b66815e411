// The shapes of the project and undo benchmarks: closed outlines of ten nodes, a line and three
// curves, laid in rows of 100.
#pragma once

#include "objects/object_shape.h"

#include <memory>

/// The shape at place `index` of the rows (internal units), with its transform set.
inline std::unique_ptr<CZM_TalvoObjectShape> TenNodeShape(int index)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    const double x = 13.7 * (index % 100);
    const double y = 11.3 * (index / 100);
    paths.MoveTo(x, y, CZM_PathEnd::AsIs);
    paths.LineTo(x + 10.25, y);
    paths.CurveTo(x + 12.5, y + 1.1, x + 12.5, y + 4.4, x + 10.25, y + 6.6);
    paths.CurveTo(x + 8.1, y + 7.7, x + 2.2, y + 7.7, x + 0.3, y + 6.6);
    paths.CurveTo(x - 1.2, y + 4.4, x - 1.2, y + 1.1, x, y);
    paths.EndPath(CZM_PathEnd::Close);
    shape->SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    return shape;
}
