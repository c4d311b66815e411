// The design unit of the cut-window benchmarks: a filled star, cheap to make in thousands and
// with enough nodes that drawing it is real work.
#pragma once

#include "geometry/paths/path_list.h"
#include "objects/object_shape.h"

#include <cmath>
#include <memory>

namespace marlo::bench {

/// A star of 24 points, r inches across, at (x, y) inches.
inline std::unique_ptr<CZM_TalvoObjectShape> Star(double x, double y, double r)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    for (int i = 0; i < 48; ++i) {
        const double a = i * 3.14159265358979 / 24;
        const double d = i % 2 == 0 ? r : r / 2;
        const double px = (x + d * std::cos(a)) * k;
        const double py = (y + d * std::sin(a)) * k;
        if (i == 0) {
            (void)paths.MoveTo(px, py, CZM_PathEnd::AsIs);
        } else {
            (void)paths.LineTo(px, py);
        }
    }
    paths.EndPath(CZM_PathEnd::Close);
    shape->RestoreBoundsFromPaths();
    shape->SetFillColor(0xFF3050E0);
    return shape;
}

}  // namespace marlo::bench
