// CZM_ConcaveHull: one closed polygon around a cloud of points that follows its outer contour at a
// chosen resolution. It starts from the convex hull and digs every edge longer than the concavity
// in towards the nearest inner point that keeps both new edges clear of the hull; a grid of cells
// keeps the search for such points local.
#pragma once

#include "geometry/math/point.h"

#include <array>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

/// The inner points, bucketed by cell. A point's cell is (trunc(x / size), trunc(y / size)).
class CZM_ConcaveHullGrid {
public:
    /// A cell size below 1 counts as 1.
    CZM_ConcaveHullGrid(const std::vector<CZM_PointD>& points, int cellSize);

    /// The points of every cell under the box, column by column, row by row within a column.
    std::vector<CZM_PointD> RangePoints(double x0, double y0, double x1, double y1) const;
    /// Removes the first point of its cell equal to it; nothing when there is none.
    void RemovePoint(const CZM_PointD& point);
    int GetCellSize() const { return cellSize_; }

private:
    static long long Key(long long column, long long row) { return (column << 32) ^ (row & 0xFFFFFFFF); }
    long long CellOf(double value) const { return static_cast<long long>(value / cellSize_); }

    int cellSize_;
    std::unordered_map<long long, std::vector<CZM_PointD>> cells_;
};

class CZM_ConcaveHull {
public:
    /// The cosine of 90 degrees: a candidate must lie within a right angle of both edge ends.
    static constexpr double kCosineLimit = 6.123233995736766e-17;
    static constexpr int kDefaultConcavity = 5;
    /// The search box stops growing at this share of the occupied size.
    static constexpr double kSearchFraction = 0.6;

    /// Fills hull with the polygon (its last point repeats the first; a single point for one
    /// distinct point; empty for none). points is sorted, thinned and reordered in place.
    void Compute(std::vector<CZM_PointD>& points, int concavity, std::vector<CZM_PointD>& hull) const;

    /// The monotone-chain hull of points sorted by x, then y: it starts and ends at the greatest
    /// point. Leaves points reversed.
    static void ConvexHull(std::vector<CZM_PointD>& points, std::vector<CZM_PointD>& hull);
    /// Whether the segments cross, on coordinates truncated to whole numbers.
    static bool SegmentsIntersect(const CZM_PointD& p1, const CZM_PointD& p2, const CZM_PointD& p3,
                                  const CZM_PointD& p4);
    /// The candidate between a and b with the widest angles at both ends (each under 90 degrees)
    /// whose two edges to a and b cross no hull edge.
    static std::optional<CZM_PointD> FindMidPoint(const CZM_PointD& a, const CZM_PointD& b,
                                                  const std::vector<CZM_PointD>& candidates,
                                                  const std::vector<CZM_PointD>& hull);

private:
    using EdgeKey = std::array<double, 4>;
    static void Dig(std::vector<CZM_PointD>& hull, double maxSquaredEdge, double maxSearchWidth,
                    double maxSearchHeight, CZM_ConcaveHullGrid& grid, std::set<EdgeKey>& skip);
    static bool CrossesHull(const CZM_PointD& s, const CZM_PointD& p, const std::vector<CZM_PointD>& hull);
};
