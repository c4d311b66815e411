// Offsets of EngineShape: every edge of a clean polygon moved sideways, the moved copies joined at
// each corner. The raw result overlaps itself where the offset folds back; BuildFromGraph under the
// positive rule cleans it.
#include "geometry/polygon/engine_shape.h"

#include <cmath>

namespace {

constexpr double kArcThreshold = 5.0;  // squared caller units: arcs are split until this flat
constexpr int kArcDepth = 8;

double Dot(CZM_PointD a, CZM_PointD b)
{
    return a.x * b.x + a.y * b.y;
}
double Cross(CZM_PointD a, CZM_PointD b)
{
    return a.x * b.y - a.y * b.x;
}
double LengthSquared(CZM_PointD a)
{
    return Dot(a, a);
}

CZM_PointD Normalised(CZM_PointD v)
{
    const double squared = LengthSquared(v);
    return squared > 1e-4 ? v * (1.0 / std::sqrt(squared)) : v;
}

/// The right-hand normal (-y, x): the side a positive offset moves an edge to.
CZM_PointD Normal(CZM_PointD v)
{
    return {-v.y, v.x};
}

}  // namespace

EngineResult EngineShape::MakeOffset(const EngineShape& source, double distance, EngineJoin join,
                                     double miterLimit)
{
    if (&source == this) {
        // The build resets this shape first: it reads from a copy.
        const EngineShape copy = source;  // NOLINT(performance-unnecessary-copy-initialization)
        return MakeOffset(copy, distance, join, miterLimit);
    }
    Reset(0);
    hasBackReferences_ = false;
    if (distance == 0.0) {
        points_ = source.points_;
        edges_ = source.edges_;
        weights_ = source.weights_;
        return EngineResult::Done;
    }
    if (source.points_.size() < 2 || source.edges_.size() < 2 || source.type_ != EngineShapeType::Polygon
        || !std::isfinite(distance))
        return EngineResult::InvalidInput;

    EngineShape a = source;
    a.SortEdges();
    const int edgeCount = static_cast<int>(a.edges_.size());
    std::vector<int> copyStart(static_cast<std::size_t>(edgeCount), -1);
    std::vector<int> copyEnd(static_cast<std::size_t>(edgeCount), -1);
    for (int i = 0; i < edgeCount; ++i) {
        const int s = a.edges_[i].start;
        int b;
        if (distance > 0.0) {
            b = a.NextIncident(s, i);
            if (b < 0)
                b = a.points_[s].firstEdge;
        } else {
            b = a.PreviousIncident(s, i);
            if (b < 0)
                b = a.points_[s].lastEdge;
        }
        const CZM_PointD p = Normalised({a.edges_[b].dx, a.edges_[b].dy});
        const CZM_PointD n = Normalised({a.edges_[i].dx, a.edges_[i].dy});
        const CZM_PointD corner {a.points_[s].x, a.points_[s].y};
        const auto [first, second] = distance > 0.0 ? JoinPositive(distance, join, corner, p, n, miterLimit)
                                                    : JoinNegative(-distance, join, corner, p, n, miterLimit);
        copyStart[i] = second;
        copyEnd[b] = first;
    }
    if (distance < 0.0) {
        for (int e = 0; e < static_cast<int>(edges_.size()); ++e)
            ReverseEdge(e);
        std::fill(weights_.begin(), weights_.end(), 1);
    }
    for (int i = 0; i < edgeCount; ++i)
        AddEdge(copyStart[i], copyEnd[i]);
    type_ = EngineShapeType::Graph;
    return EngineResult::Done;
}

namespace {

/// One corner join in the frame of a positive offset: side +1 offsets to the right of the edges,
/// side -1 to the left (every normal negated, inner and outer side exchanged). Answers the points
/// from the end of the previous copy (first) to the start of the next copy (last), in order, with
/// the controls of the round arcs between them.
struct JoinChain {
    std::vector<CZM_PointD> points;
    std::vector<int> arcAfter;  // per point but the last: index into arcs, or -1 for a straight edge
    std::vector<CZM_PointD> arcs;
    bool single = false;  // one point serves as both ends
};

JoinChain MakeJoin(int side, double w, EngineJoin join, CZM_PointD x, CZM_PointD p, CZM_PointD n,
                   double miterLimit)
{
    JoinChain chain;
    const CZM_PointD np = Normal(p) * static_cast<double>(side);
    const CZM_PointD nn = Normal(n) * static_cast<double>(side);
    const double cross = Cross(p, n) * static_cast<double>(side);
    const double dot = Dot(p, n);
    const CZM_PointD start = x + np * w;
    const CZM_PointD end = x + nn * w;
    const auto straight = [&chain](CZM_PointD point) {
        chain.points.push_back(point);
        chain.arcAfter.push_back(-1);
    };
    const auto arcTo = [&chain](CZM_PointD control) {
        chain.arcAfter.push_back(static_cast<int>(chain.arcs.size()));
        chain.arcs.push_back(control);
    };

    if (std::fabs(cross) < 1e-4) {
        if (dot > 0.9999) {
            chain.single = true;
            chain.points = {start};
            return chain;
        }
        // Turning back: the two copies meet through a straight cap across the end.
        straight(start);
        chain.points.push_back(x - np * w);
        return chain;
    }
    if (cross > 0.0) {
        // Inner side: through the corner itself; the clean build removes the overlap.
        straight(start);
        straight(x);
        chain.points.push_back(end);
        return chain;
    }

    const CZM_PointD bisector = Normalised(np + nn);
    const double c2 = Dot(bisector, nn);  // cosine of half the turning angle
    const double k = Dot(n, bisector);  // minus its sine
    const CZM_PointD across {bisector.y, -bisector.x};
    const auto nearerToStart = [&start](CZM_PointD a, CZM_PointD b) {
        return LengthSquared(a - start) <= LengthSquared(b - start);
    };
    switch (join) {
    case EngineJoin::Miter: {
        const double length = w / c2;
        const double allowed = std::max(miterLimit, w * c2);
        straight(start);
        if (allowed >= length) {
            straight(x + bisector * length);
        } else {
            const double h = c2 * (length - allowed) / k;
            CZM_PointD t1 = x + bisector * allowed + across * h;
            CZM_PointD t2 = x + bisector * allowed - across * h;
            if (!nearerToStart(t1, t2))
                std::swap(t1, t2);
            straight(t1);
            straight(t2);
        }
        chain.points.push_back(end);
        return chain;
    }
    case EngineJoin::Round:
        chain.points.push_back(start);
        if (dot >= 0.0) {
            arcTo(x + bisector * (w / c2));
        } else {
            const CZM_PointD middle = x + bisector * w;
            const double a = w * (1.0 - c2) / k;
            CZM_PointD c1 = middle + across * a;
            CZM_PointD c3 = middle - across * a;
            if (!nearerToStart(c1, c3))
                std::swap(c1, c3);
            arcTo(c1);
            chain.points.push_back(middle);
            arcTo(c3);
        }
        chain.points.push_back(end);
        return chain;
    case EngineJoin::Bevel:
        break;
    }
    straight(start);
    chain.points.push_back(end);
    return chain;
}

}  // namespace

std::pair<int, int> EngineShape::JoinPositive(double w, EngineJoin join, CZM_PointD x, CZM_PointD p,
                                              CZM_PointD n, double miterLimit)
{
    const JoinChain chain = MakeJoin(1, w, join, x, p, n, miterLimit);
    std::vector<int> indices;
    for (const CZM_PointD& point : chain.points)
        indices.push_back(AddPoint(point.x, point.y));
    if (chain.single)
        return {indices[0], indices[0]};
    for (std::size_t i = 0; i + 1 < indices.size(); ++i) {
        if (chain.arcAfter[i] < 0)
            AddEdge(indices[i], indices[i + 1]);
        else
            AddRoundArc(indices[i], indices[i + 1], chain.arcs[chain.arcAfter[i]], chain.points[i],
                        chain.points[i + 1], kArcThreshold, kArcDepth);
    }
    return {indices.front(), indices.back()};
}

std::pair<int, int> EngineShape::JoinNegative(double w, EngineJoin join, CZM_PointD x, CZM_PointD p,
                                              CZM_PointD n, double miterLimit)
{
    // Built like the positive join and then turned around, so that every join edge runs from the
    // next copy back to the previous one; MakeOffset reverses them all afterwards.
    const int firstEdge = static_cast<int>(edges_.size());
    const JoinChain chain = MakeJoin(-1, w, join, x, p, n, miterLimit);
    std::vector<int> indices;
    for (const CZM_PointD& point : chain.points)
        indices.push_back(AddPoint(point.x, point.y));
    if (chain.single)
        return {indices[0], indices[0]};
    for (std::size_t i = 0; i + 1 < indices.size(); ++i) {
        if (chain.arcAfter[i] < 0)
            AddEdge(indices[i], indices[i + 1]);
        else
            AddRoundArc(indices[i], indices[i + 1], chain.arcs[chain.arcAfter[i]], chain.points[i],
                        chain.points[i + 1], kArcThreshold, kArcDepth);
    }
    for (int e = firstEdge; e < static_cast<int>(edges_.size()); ++e)
        ReverseEdge(e);
    return {indices.front(), indices.back()};
}

void EngineShape::AddRoundArc(int a, int b, CZM_PointD p1, CZM_PointD p0, CZM_PointD p2, double threshold,
                              int depth)
{
    while (depth > 0) {
        if (std::fabs(Cross(p2 - p1, p0 - p1)) < threshold)
            break;
        const CZM_PointD middle = (p0 + p1 * 2.0 + p2) * 0.25;
        const int v = AddPoint(middle.x, middle.y);
        --depth;
        AddRoundArc(a, v, (p0 + p1) * 0.5, p0, middle, threshold, depth);
        a = v;
        p0 = middle;
        p1 = (p1 + p2) * 0.5;
    }
    AddEdge(a, b);
}
