// The curved shapes the benchmarks fill pages of imported artwork with.
#pragma once

#include "objects/object_shape.h"

#include <memory>

/// A closed outline of two cubic curves in a box of `side` whose top-left corner is at
/// (left, top), inches, laid out: a letter's stroke, as an imported page holds many.
inline std::unique_ptr<CZM_TalvoObjectShape> MakeCurvedShape(double left, double top, double side)
{
    constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    const double x = left * kInch;
    const double y = top * kInch;
    const double d = side * kInch;
    paths.MoveTo(x, y + d / 2, CZM_PathEnd::AsIs);
    paths.CurveTo(x + d * 0.1, y - d * 0.1, x + d * 0.9, y + d * 0.2, x + d, y + d * 0.6);
    paths.CurveTo(x + d * 0.8, y + d * 1.1, x + d * 0.2, y + d * 0.9, x, y + d / 2);
    paths.EndPath(CZM_PathEnd::Close);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}
