// Standard outlines added to a path list: rectangles, rounded rectangles, circles, ellipses, and
// quadratic segments stored as cubics. Each shape is built as the list's path under construction
// and finished closed.

#include "geometry/paths/path_list.h"

#include <algorithm>

namespace {

/// Distance of a control point from the end of a quarter circle, as a fraction of the radius.
constexpr double kQuarterCircle = 0.5522847498;

/// Appends the four cubics of an ellipse around (cx, cy), starting and ending at its left point.
template <typename Curve> void EllipseCubics(double cx, double cy, double rx, double ry, Curve&& curveTo)
{
    const double kx = kQuarterCircle * rx;
    const double ky = kQuarterCircle * ry;
    curveTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    curveTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    curveTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    curveTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
}

}  // namespace

void CZM_TalvoPath::AppendCircle(const CZM_Bounds& rect)
{
    const double r = (rect.right - rect.left) / 2.0;
    const double cx = rect.left + r;
    const double cy = (rect.top + rect.bottom) / 2.0;
    StartAt(cx - r, cy);
    EllipseCubics(cx, cy, r, r, [this](auto... v) { CurveTo(v...); });
}

void CZM_TalvoPath::QuadTo(double qx, double qy, double x, double y)
{
    const CZM_TalvoPathNode* start = GetLastNode();
    if (start == nullptr) {
        return;
    }
    const CZM_PointD s = start->Point();
    const CZM_PointD q {qx, qy};
    const CZM_PointD e {x, y};
    const CZM_PointD c1 = s + (q - s) * (2.0 / 3.0);
    const CZM_PointD c2 = e + (q - e) * (2.0 / 3.0);
    CurveToNodes(std::make_unique<CZM_TalvoPathNode>(c1.x, c1.y, CZM_NodeType::Control),
                 std::make_unique<CZM_TalvoPathNode>(c2.x, c2.y, CZM_NodeType::Control),
                 std::make_unique<CZM_TalvoPathNode>(x, y));
}

void CZM_TalvoPathList::AddRectangle(const CZM_Bounds& rect)
{
    MoveTo(rect.left, rect.top, CZM_PathEnd::CloseIfEndsMeet);
    LineTo(rect.right, rect.top);
    LineTo(rect.right, rect.bottom);
    LineTo(rect.left, rect.bottom);
    EndPath(CZM_PathEnd::Close);
}

void CZM_TalvoPathList::AddRoundedRectangle(const CZM_Bounds& rect, double radius)
{
    const double x1 = rect.left;
    const double y1 = rect.top;
    const double x2 = rect.right;
    const double y2 = rect.bottom;
    const double ry = std::min(radius, (y2 - y1) / 2.0);
    const double rx = std::min(radius, (x2 - x1) / 2.0);
    const double kx = kQuarterCircle * rx;
    const double ky = kQuarterCircle * ry;
    MoveTo(x1, y1 + ry, CZM_PathEnd::CloseIfEndsMeet);
    CurveTo(x1, y1 + ry - ky, x1 + rx - kx, y1, x1 + rx, y1);
    LineTo(x2 - rx, y1);
    CurveTo(x2 - rx + kx, y1, x2, y1 + ry - ky, x2, y1 + ry);
    LineTo(x2, y2 - ry);
    CurveTo(x2, y2 - ry + ky, x2 - rx + kx, y2, x2 - rx, y2);
    LineTo(x1 + rx, y2);
    CurveTo(x1 + rx - kx, y2, x1, y2 - ry + ky, x1, y2 - ry);
    EndPath(CZM_PathEnd::Close);
}

void CZM_TalvoPathList::AddEllipse(const CZM_Bounds& rect)
{
    const double r = (rect.right - rect.left) / 2.0;
    const double cx = rect.left + r;
    const double cy = (rect.top + rect.bottom) / 2.0;
    MoveTo(cx - r, cy, CZM_PathEnd::CloseIfEndsMeet);
    EllipseCubics(cx, cy, r, r, [this](auto... v) { CurveTo(v...); });
    EndPath(CZM_PathEnd::Close);
}

void CZM_TalvoPathList::AddEllipseInRect(const CZM_Bounds& rect)
{
    const double rx = (rect.right - rect.left) / 2.0;
    const double ry = (rect.bottom - rect.top) / 2.0;
    const double cx = rect.left + rx;
    const double cy = rect.top + ry;
    MoveTo(cx - rx, cy, CZM_PathEnd::Close);
    EllipseCubics(cx, cy, rx, ry, [this](auto... v) { CurveTo(v...); });
    EndPath(CZM_PathEnd::Close);
}

void CZM_TalvoPathList::QuadTo(double qx, double qy, double x, double y)
{
    if (CZM_TalvoPath* path = GetEditPath()) {
        path->QuadTo(qx, qy, x, y);
    }
}

void CZM_TalvoPathList::QuadToFromLast(double qx, double qy, double x, double y)
{
    CZM_TalvoPath* path = GetEditPath();
    const CZM_TalvoPathNode* start = path != nullptr ? path->GetLastNode() : nullptr;
    if (start == nullptr) {
        return;
    }
    const CZM_PointD s = start->Point();
    const CZM_PointD c1 = s + (CZM_PointD(qx, qy) - s) * (2.0 / 3.0);
    const CZM_PointD c2 = c1 + (CZM_PointD(x, y) - s) * (1.0 / 3.0);
    path->CurveTo(c1.x, c1.y, c2.x, c2.y, x, y);
}
