// Shapes and measures for the clipping tests: circles of cubics, areas of results, and the same
// figures measured by shapely.
#pragma once

#include "../object_fixtures.h"
#include "support/temp_dir.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"

#include <cmath>
#include <sstream>
#include <string>

namespace marlo::test {

/// A circle of four cubics (internal units).
inline std::unique_ptr<CZM_TalvoObjectShape> MakeCircle(double cx, double cy, double r)
{
    constexpr double k = 0.5522847498;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(cx + r, cy, CZM_PathEnd::AsIs);
    paths.CurveTo(cx + r, cy + k * r, cx + k * r, cy + r, cx, cy + r);
    paths.CurveTo(cx - k * r, cy + r, cx - r, cy + k * r, cx - r, cy);
    paths.CurveTo(cx - r, cy - k * r, cx - k * r, cy - r, cx, cy - r);
    paths.CurveTo(cx + k * r, cy - r, cx + r, cy - k * r, cx + r, cy);
    paths.EndPath(CZM_PathEnd::Close);
    return shape;
}

/// The area of the closed paths, each finely flattened, summed with signs: clipping results wind
/// their holes against their outer outlines, so this is the filled area.
inline double FilledArea(const CZM_TalvoObject& object)
{
    double sum = 0.0;
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        if (!path->IsClosed())
            continue;
        const auto fine = path->CopyFlattened(0.05, 1.0, false);
        if (!fine)
            continue;
        const auto& nodes = fine->Nodes();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const auto& a = nodes[i];
            const auto& b = nodes[(i + 1) % nodes.size()];
            sum += a->x * b->y - b->x * a->y;
        }
    }
    return std::abs(sum) / 2.0;
}

/// Runs a shapely expression over `a` and `b` (given as python source) and answers its area and
/// the perimeter of the figure, or NaN when python fails.
inline std::pair<double, double> ShapelyAreaAndLength(const std::string& setup, const std::string& expression)
{
    std::string output;
    const int status = RunProgram({"/usr/bin/python3", "-c",
                                   "from shapely.geometry import Point, Polygon, box\n" + setup
                                       + "\nr = " + expression + "\nprint(repr(r.area), repr(r.length))\n"},
                                  &output);
    if (status != 0)
        return {std::nan(""), std::nan("")};
    std::istringstream in(output);
    double area = 0;
    double length = 0;
    in >> area >> length;
    return {area, length};
}

}  // namespace marlo::test
