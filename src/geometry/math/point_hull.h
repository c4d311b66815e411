// CZM_PointHull: the convex hull of a cloud of integer points (outline coordinates truncated to
// whole internal units). The outside-area test of objects and the older object model use it.
// The hull is built by the monotone-chain method split along the line through the two extreme
// points: sort, split into the two sides of that line, build one strictly turning chain per side,
// join them.
#pragma once

#include <vector>

class CZM_PointHull {
public:
    struct Point {
        int x = 0;
        int y = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };

    /// Empties the input, the working lists and the result.
    void Clear();
    void AddPoint(int x, int y);

    /// The three steps, called in this order; the result then holds the hull.
    /// Sorts by x, then y; takes the extremes A and B out and splits the rest by the side of AB
    /// (points on the line go to the second side).
    void SortAndSplit();
    void BuildChains();
    /// The hull from A round to A again: the first point is repeated at the end.
    void Join();

    /// The three steps in order, returning the result.
    const std::vector<Point>& Build();

    const std::vector<Point>& GetResult() const { return result_; }

private:
    static std::vector<Point> BuildChain(std::vector<Point> side, Point a, Point b, int direction);

    std::vector<Point> points_;
    Point a_;
    Point b_;
    std::vector<Point> side1_;
    std::vector<Point> side2_;
    std::vector<Point> chain1_;
    std::vector<Point> chain2_;
    std::vector<Point> result_;
};
