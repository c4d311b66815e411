/*
 * Turns the collected points into a closed hull ring. Each step hands its result to the next
 * through the members, so after new points arrive all three must run again in order. The input
 * list is only copied, so more points can be added and Build repeated.
 */
#include "geometry/math/point_hull.h"

#include <algorithm>
#include <cstdint>

namespace {

// Integer cross products of outline coordinates can pass 2^31; compute them in 64 bits.
std::int64_t Wide(int value)
{
    return value;
}

}  // namespace

void CZM_PointHull::Clear()
{
    points_.clear();
    side1_.clear();
    side2_.clear();
    chain1_.clear();
    chain2_.clear();
    result_.clear();
    a_ = {};
    b_ = {};
}

void CZM_PointHull::AddPoint(int x, int y)
{
    points_.push_back({x, y});
}

void CZM_PointHull::SortAndSplit()
{
    side1_.clear();
    side2_.clear();
    if (points_.empty())
        return;
    std::vector<Point> sorted = points_;
    std::sort(sorted.begin(), sorted.end(),
              [](const Point& p, const Point& q) { return p.x != q.x ? p.x < q.x : p.y < q.y; });
    a_ = sorted.front();
    b_ = sorted.back();
    // With one point, the loop below would start past its end bound.
    if (sorted.size() < 2)
        return;
    for (auto it = sorted.begin() + 1; it != sorted.end() - 1; ++it) {
        const Point& p = *it;
        // With A = (0,0), B = (4,0) and p = (2,1) this is -4 < 0, so p goes to side1. Both sides
        // stay sorted, as BuildChain needs.
        const bool left = (Wide(p.y) - b_.y) * (Wide(a_.x) - b_.x) < (Wide(a_.y) - b_.y) * (Wide(p.x) - b_.x);
        (left ? side1_ : side2_).push_back(p);
    }
}

std::vector<CZM_PointHull::Point> CZM_PointHull::BuildChain(std::vector<Point> side, Point a, Point b,
                                                            int direction)
{
    side.push_back(b);
    std::vector<Point> chain {a};
    for (const Point& p : side) {
        chain.push_back(p);
        while (chain.size() >= 3) {
            const Point& f = chain[chain.size() - 3];
            const Point& m = chain[chain.size() - 2];
            const Point& l = chain[chain.size() - 1];
            const std::int64_t turn
                = (Wide(m.y) - l.y) * (Wide(f.x) - l.x) - (Wide(f.y) - l.y) * (Wide(m.x) - l.x);
            // The middle point stays only if it turns strictly the wanted way; a zero turn removes
            // it. Each removal forms a new triple, which is tested again.
            if (turn * direction > 0)
                break;
            chain.erase(chain.end() - 2);
        }
    }
    return chain;
}

void CZM_PointHull::BuildChains()
{
    chain1_.clear();
    chain2_.clear();
    if (points_.empty())
        return;
    chain1_ = BuildChain(side2_, a_, b_, +1);
    chain2_ = BuildChain(side1_, a_, b_, -1);
}

void CZM_PointHull::Join()
{
    result_ = chain1_;
    // Without this guard, rbegin() + 1 would step past the end of an empty chain.
    if (chain2_.empty())
        return;
    // chain2 runs A..B; walk it back from the point before B, ending with A.
    for (auto it = chain2_.rbegin() + 1; it != chain2_.rend(); ++it)
        result_.push_back(*it);
}

const std::vector<CZM_PointHull::Point>& CZM_PointHull::Build()
{
    SortAndSplit();
    BuildChains();
    Join();
    return result_;
}
