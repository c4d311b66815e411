/*
 * Compute sorts and thins the points, takes their convex hull, files the remaining points in the
 * grid and hands both to Dig. Dig replaces long hull edges by pairs of edges through a grid point
 * until a full pass inserts nothing. The hull vector and the grid change together: a point that
 * enters the hull leaves the grid, so it can be used once only. Points are compared exactly
 * throughout, which works because they are copied between the containers and never recomputed.
 */
#include "imaging/trace/concave_hull.h"

#include <algorithm>
#include <cmath>

namespace {

// Twice the signed area of the triangle o, a, b. With o (0,0), a (2,0) and b (0,3) it is 6;
// swapping a and b gives -6, and three points on one line give 0.
double Cross(const CZM_PointD& o, const CZM_PointD& a, const CZM_PointD& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool Same(const CZM_PointD& a, const CZM_PointD& b)
{
    return a.x == b.x && a.y == b.y;
}

// Ties on x are settled by y, so equal points end up adjacent, as std::unique in Compute needs,
// and ConvexHull gets the order its chains rely on.
bool ByXThenY(const CZM_PointD& a, const CZM_PointD& b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

}  // namespace

// ---- Grid

CZM_ConcaveHullGrid::CZM_ConcaveHullGrid(const std::vector<CZM_PointD>& points, int cellSize)
    : cellSize_(std::max(cellSize, 1))
{
    for (const CZM_PointD& point : points) {
        cells_[Key(CellOf(point.x), CellOf(point.y))].push_back(point);
    }
}

// Works on whole cells, so the result can hold points outside the box: with cells of 10, x from 12
// to 27 reads columns 1 and 2, that is 10 up to 30. The corners must be ordered, as a first column
// beyond the last finds nothing.
std::vector<CZM_PointD> CZM_ConcaveHullGrid::RangePoints(double x0, double y0, double x1, double y1) const
{
    std::vector<CZM_PointD> found;
    const long long firstColumn = CellOf(x0);
    const long long lastColumn = CellOf(x1);
    const long long firstRow = CellOf(y0);
    const long long lastRow = CellOf(y1);
    for (long long column = firstColumn; column <= lastColumn; ++column) {
        for (long long row = firstRow; row <= lastRow; ++row) {
            if (const auto cell = cells_.find(Key(column, row)); cell != cells_.end()) {
                found.insert(found.end(), cell->second.begin(), cell->second.end());
            }
        }
    }
    return found;
}

// Looks only in the cell the coordinates lead to. A cell that runs empty stays in the map and
// simply adds nothing to later searches.
void CZM_ConcaveHullGrid::RemovePoint(const CZM_PointD& point)
{
    const auto cell = cells_.find(Key(CellOf(point.x), CellOf(point.y)));
    if (cell == cells_.end()) {
        return;
    }
    auto& list = cell->second;
    const auto match
        = std::find_if(list.begin(), list.end(), [&](const CZM_PointD& p) { return Same(p, point); });
    if (match != list.end()) {
        list.erase(match);
    }
}

// ---- Hull

void CZM_ConcaveHull::ConvexHull(std::vector<CZM_PointD>& points, std::vector<CZM_PointD>& hull)
{
    hull.clear();
    if (points.empty()) {
        return;
    }
    // Needs at least one point, which the check above provides. A middle point that makes a right
    // turn or lies on a straight line is popped, so only true corners stay. The chain's last point
    // is dropped because the opposite chain starts with it.
    const auto chain = [](auto first, auto last) {
        std::vector<CZM_PointD> out;
        for (auto it = first; it != last; ++it) {
            while (out.size() >= 2 && Cross(out[out.size() - 2], out.back(), *it) <= 0) {
                out.pop_back();
            }
            out.push_back(*it);
        }
        out.pop_back();
        return out;
    };
    const std::vector<CZM_PointD> forward = chain(points.begin(), points.end());
    const std::vector<CZM_PointD> backward = chain(points.rbegin(), points.rend());
    // The reversal must come before the last push_back: it puts the greatest point in front, and
    // that point closes the polygon. For the square (0,0) to (2,2) the hull reads (2,2), (0,2),
    // (0,0), (2,0), (2,2). A single point leaves both chains empty, and only the closing point
    // remains.
    std::reverse(points.begin(), points.end());
    hull = backward;
    hull.insert(hull.end(), forward.begin(), forward.end());
    hull.push_back(points.front());
}

bool CZM_ConcaveHull::SegmentsIntersect(const CZM_PointD& p1, const CZM_PointD& p2, const CZM_PointD& p3,
                                        const CZM_PointD& p4)
{
    const auto whole = [](const CZM_PointD& p) { return CZM_PointD {std::trunc(p.x), std::trunc(p.y)}; };
    const CZM_PointD a = whole(p1), b = whole(p2), c = whole(p3), d = whole(p4);
    const auto ccw = [](const CZM_PointD& u, const CZM_PointD& v, const CZM_PointD& w) {
        return (w.y - u.y) * (v.x - u.x) - (v.y - u.y) * (w.x - u.x) >= 0;
    };
    // The segments cross when the ends of each lie on different sides of the other. Zero counts as
    // counter-clockwise, so segments on one common line give equal answers and do not cross, even
    // where they overlap.
    return ccw(a, c, d) != ccw(b, c, d) && ccw(a, b, c) != ccw(a, b, d);
}

bool CZM_ConcaveHull::CrossesHull(const CZM_PointD& s, const CZM_PointD& p,
                                  const std::vector<CZM_PointD>& hull)
{
    // Crossing segments share a point, so edges whose boxes miss the segment's box are skipped.
    const double minX = std::trunc(std::min(s.x, p.x)), maxX = std::trunc(std::max(s.x, p.x));
    const double minY = std::trunc(std::min(s.y, p.y)), maxY = std::trunc(std::max(s.y, p.y));
    for (std::size_t j = 0; j + 1 < hull.size(); ++j) {
        const CZM_PointD& e0 = hull[j];
        const CZM_PointD& e1 = hull[j + 1];
        // Edges that end at s share that point with the new segment and could pass for crossings.
        // This also leaves out the edge being dug, as s is one of its ends.
        if (Same(s, e0) || Same(s, e1)) {
            continue;
        }
        if (std::trunc(std::max(e0.x, e1.x)) < minX || std::trunc(std::min(e0.x, e1.x)) > maxX
            || std::trunc(std::max(e0.y, e1.y)) < minY || std::trunc(std::min(e0.y, e1.y)) > maxY) {
            continue;
        }
        if (SegmentsIntersect(s, p, e0, e1)) {
            return true;
        }
    }
    return false;
}

std::optional<CZM_PointD> CZM_ConcaveHull::FindMidPoint(const CZM_PointD& a, const CZM_PointD& b,
                                                        const std::vector<CZM_PointD>& candidates,
                                                        const std::vector<CZM_PointD>& hull)
{
    // Both cosines must beat the best so far at once; a candidate better at one end only does not
    // replace the choice, so the order of candidates can matter. For a (0,0) and b (10,0), the
    // point (5,2) scores 0.93 at both ends. The point (9,1) scores 0.99 and 0.71 and does not
    // displace it.
    double best1 = kCosineLimit;
    double best2 = kCosineLimit;
    std::optional<CZM_PointD> chosen;
    const double abx = b.x - a.x, aby = b.y - a.y;
    const double ab2 = abx * abx + aby * aby;
    for (const CZM_PointD& p : candidates) {
        const double apx = p.x - a.x, apy = p.y - a.y;
        const double bpx = p.x - b.x, bpy = p.y - b.y;
        const double c1 = (abx * apx + aby * apy) / std::sqrt((apx * apx + apy * apy) * ab2);
        const double c2 = (-abx * bpx - aby * bpy) / std::sqrt((bpx * bpx + bpy * bpy) * ab2);
        // The cheap comparisons come first, as each CrossesHull call may walk the whole hull. A
        // candidate equal to a or b divides zero by zero, and the resulting NaN fails the
        // comparison.
        if (c1 > best1 && c2 > best2 && !CrossesHull(a, p, hull) && !CrossesHull(b, p, hull)) {
            best1 = c1;
            best2 = c2;
            chosen = p;
        }
    }
    return chosen;
}

void CZM_ConcaveHull::Dig(std::vector<CZM_PointD>& hull, double maxSquaredEdge, double maxSearchWidth,
                          double maxSearchHeight, CZM_ConcaveHullGrid& grid, std::set<EdgeKey>& skip)
{
    const double cell = grid.GetCellSize();
    // A hull of one point has no edge to dig.
    bool inserted = hull.size() >= 2;
    while (inserted) {
        inserted = false;
        for (std::size_t i = 0; i + 1 < hull.size(); ++i) {
            const CZM_PointD a = hull[i];
            const CZM_PointD b = hull[i + 1];
            const EdgeKey key {a.x, a.y, b.x, b.y};
            const double dx = b.x - a.x, dy = b.y - a.y;
            // Edges exactly as long as the concavity are still searched. Edges in skip were
            // already searched up to the full box size without success, so later passes pass them
            // by.
            if (dx * dx + dy * dy < maxSquaredEdge || skip.contains(key)) {
                continue;
            }
            double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
            double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
            std::optional<CZM_PointD> mid;
            double width = 0.0, height = 0.0;
            // The margins add up: the first search takes the bare box of the edge, then the box
            // stands 1, 3, 6 cells out on every side. The loop ends with a point, or once both
            // sides have reached their limits. It cannot run forever, because a cell measures at
            // least 1.
            for (int step = 0;; ++step) {
                x0 -= step * cell;
                y0 -= step * cell;
                x1 += step * cell;
                y1 += step * cell;
                width = x1 - x0;
                height = y1 - y0;
                mid = FindMidPoint(a, b, grid.RangePoints(x0, y0, x1, y1), hull);
                if (mid || !(maxSearchWidth > width || maxSearchHeight > height)) {
                    break;
                }
            }
            // An edge left without a point always gets here, since the loop gives up only when
            // both limits are reached.
            if (width >= maxSearchWidth && height >= maxSearchHeight) {
                skip.insert(key);
            }
            if (mid) {
                // The next turn of the loop looks at the edge from the new point to b; the edge
                // from a to the new point waits for the next pass, which inserted brings about.
                hull.insert(hull.begin() + static_cast<std::ptrdiff_t>(i) + 1, *mid);
                // Without this the same point could be inserted again. Each insertion uses up one
                // grid point, so the passes come to an end.
                grid.RemovePoint(*mid);
                inserted = true;
            }
        }
    }
}

void CZM_ConcaveHull::Compute(std::vector<CZM_PointD>& points, int concavity,
                              std::vector<CZM_PointD>& hull) const
{
    hull.clear();
    std::sort(points.begin(), points.end(), ByXThenY);
    points.erase(std::unique(points.begin(), points.end(), Same), points.end());
    if (points.empty()) {
        return;
    }
    // The sort puts the least and greatest x at the two ends, while y needs a scan. This is done
    // before ConvexHull reverses the points.
    double minX = points.front().x, maxX = points.back().x;
    double minY = points.front().y, maxY = points.front().y;
    for (const CZM_PointD& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const double width = maxX - minX;
    const double height = maxY - minY;

    ConvexHull(points, hull);
    // Only the corners are kept out of the grid. Points lying along a straight hull edge were
    // dropped by ConvexHull and stay available to Dig.
    const std::set<std::pair<double, double>> corners = [&] {
        std::set<std::pair<double, double>> set;
        for (const CZM_PointD& p : hull) {
            set.emplace(p.x, p.y);
        }
        return set;
    }();
    std::vector<CZM_PointD> inner;
    for (const CZM_PointD& p : points) {
        if (!corners.contains({p.x, p.y})) {
            inner.push_back(p);
        }
    }
    // The side of a cell that holds about one point on average, halves rounded up.
    const double area = width * height;
    const int cellSize = area > 0.0 ? static_cast<int>(area / static_cast<double>(points.size()) + 0.5) : 0;
    // Points on one horizontal or vertical line have no area and give a size of 0, which the grid
    // raises to 1.
    CZM_ConcaveHullGrid grid(inner, cellSize);
    std::set<EdgeKey> skip;
    // The concavity is squared because Dig compares squared lengths, which spares it the square
    // root.
    Dig(hull, static_cast<double>(concavity) * concavity, width * kSearchFraction, height * kSearchFraction,
        grid, skip);
}
