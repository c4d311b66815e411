// Adding a node to an outline where the user clicks a segment.
#include "objects/object.h"

#include "geometry/math/bezier_segment.h"
#include "geometry/math/plane_geometry.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"

// The point comes in inches while nodes hold internal units. a and b must be neighbours in path
// order, a first; each mismatch returns false before the path is touched.
bool CZM_TalvoObject::InsertNodeOnSegment(double x, double y, CZM_TalvoPathNode* a, CZM_TalvoPathNode* b)
{
    CZM_TalvoPath* const held = GetPathList().PathOf(a);
    if (held == nullptr || !held->Holds(b))
        return false;
    CZM_TalvoPath& path = *held;
    const std::optional<std::size_t> start = path.IndexOf(a);
    const std::optional<std::size_t> end = path.IndexOf(b);
    if (!start || !end)
        return false;
    const CZM_PointD p {x * kUnitsPerInch, y * kUnitsPerInch};
    const std::size_t count = path.Nodes().size();
    // Wraps, so the segment from the last node back to the first works too: with four nodes, the
    // one after index 3 is index 0.
    const auto next = [&](std::size_t i) { return (i + 1) % count; };
    const std::size_t first = next(*start);
    const auto node = [&](std::size_t i) { return path.Nodes()[i].get(); };

    // The node that follows a decides the case: a control point means a curve, anything else has
    // to be b itself.
    if (node(first)->IsControlPoint()) {
        // A cubic a, c1, c2, b, split where it passes nearest to the point.
        const std::size_t second = next(first);
        if (!node(second)->IsControlPoint() || next(second) != *end)
            return false;
        CZM_TalvoPathNode* c1 = node(first);
        CZM_TalvoPathNode* c2 = node(second);
        const CZM_TalvoBezierSegment curve(a->Point(), c1->Point(), c2->Point(), b->Point());
        double t = 0.5;
        (void)curve.NearestPoint(p, &t);
        CZM_TalvoBezierSegment left;
        CZM_TalvoBezierSegment right;
        // c1 and c2 stay in the path as the outer handles of the two halves, so a, c1, c2, b
        // becomes a, c1, new control, new anchor, new control, c2, b.
        curve.SplitAt(left, right, t);
        c1->SetBothPoints(left.p1);
        c2->SetBothPoints(right.p2);
        // All three nodes go in ahead of c2, which works even when b is node 0. With c2 at index 5
        // they land at 5, 6 and 7, and c2 moves to 8.
        std::size_t at
            = path.InsertNodeBefore(second,
                                    std::make_unique<CZM_TalvoPathNode>(
                                        left.p2.x, left.p2.y, CZM_NodeType::Control, CZM_NodeKind::Cusp));
        at = path.InsertNodeBefore(at + 1,
                                   std::make_unique<CZM_TalvoPathNode>(
                                       left.p3.x, left.p3.y, CZM_NodeType::Anchor, CZM_NodeKind::Smooth));
        (void)path.InsertNodeBefore(at + 1,
                                    std::make_unique<CZM_TalvoPathNode>(
                                        right.p1.x, right.p1.y, CZM_NodeType::Control, CZM_NodeKind::Cusp));
        return true;
    }
    if (first != *end)
        return false;
    if (a->Point() == b->Point())
        return false;  // no length to put a node on
    double px = 0.0;
    double py = 0.0;
    ProjectPointOnSegment(p.x, p.y, a->x, a->y, b->x, b->y, px, py, true);
    auto anchor = std::make_unique<CZM_TalvoPathNode>(px, py, CZM_NodeType::Anchor, CZM_NodeKind::Cusp);
    // A segment that ends at the first node closes the path: the new one goes last.
    if (first == 0)
        (void)path.AddNode(std::move(anchor));
    else
        (void)path.InsertNodeBefore(first, std::move(anchor));
    return true;
}
