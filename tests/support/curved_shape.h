// Curved shapes as the pages of imported artwork hold them, for the pages of benchmarks and tests.
#pragma once

#include "objects/object_shape.h"

#include <cmath>
#include <memory>
#include <utility>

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

/// A closed outline of `curves` cubic curves and a line, about the centre of a box of `side`
/// whose top-left corner is at (left, top), inches, laid out: a letter of a typeset page. Its
/// control points reach in and out by amounts that `seed` varies from curve to curve, as a font's
/// outlines do, so that curves which turn past their ends and curves which do not come mixed.
inline std::unique_ptr<CZM_TalvoObjectShape> MakeLetterShape(double left, double top, double side, int curves,
                                                             unsigned seed)
{
    constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
    constexpr double kTurn = 6.283185307179586;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    const double cx = (left + side / 2) * kInch;
    const double cy = (top + side / 2) * kInch;
    const auto at = [&](double turn, double reach) {
        const double r = side / 2 * kInch * reach;
        return std::pair {cx + r * std::cos(turn * kTurn), cy + r * std::sin(turn * kTurn)};
    };
    // A reach between 0.3 and 1.3 of the half side, from the next step of a small mixing sequence.
    const auto reach = [&seed] {
        seed = seed * 1103515245U + 12345U;
        return 0.3 + double((seed >> 16) & 0x3FF) / 1024.0;
    };
    const auto [x0, y0] = at(0.0, 0.9);
    paths.MoveTo(x0, y0, CZM_PathEnd::AsIs);
    for (int i = 0; i < curves; ++i) {
        const double from = double(i) / curves;
        const double to = double(i + 1) / curves;
        const auto [ax, ay] = at(from + 0.4 / curves, reach());
        const auto [bx, by] = at(from + 0.7 / curves, reach());
        const auto [x, y] = at(to, i + 1 == curves ? 0.9 : reach());
        paths.CurveTo(ax, ay, bx, by, x, y);
    }
    paths.LineTo(x0, y0);
    paths.EndPath(CZM_PathEnd::Close);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}
