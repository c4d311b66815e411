/*
 * Builds outlines for filled corners, face edges and leaders straight from an entity's groups.
 * Solids and faces read up to four numbered corners and treat a missing or repeated fourth as a
 * triangle. Leaders repeat one code for all their vertices, so they are gathered by walking the
 * groups in file order. Only solids are moved by the entity's plane matrix; the other two keep the
 * coordinates as read.
 */
#include "exchange/cad/dxf_entities.h"

#include "exchange/cad/dxf_fit_spline.h"

#include <array>
#include <cmath>

namespace {

// Index 0 to 3 selects codes 10/20 to 13/23; a coordinate that is missing or unreadable becomes 0.
CZM_PointD Corner(const CZM_DxfGroups& groups, int index)
{
    return {groups.Number(10 + index), groups.Number(20 + index)};
}

bool Same(CZM_PointD a, CZM_PointD b)
{
    return std::hypot(a.x - b.x, a.y - b.y) < 1e-12;
}

}  // namespace

std::optional<CZM_CadOutline> ReadDxfSolid(const CZM_DxfGroups& groups)
{
    const CZM_PointD a = Corner(groups, 0), b = Corner(groups, 1), c = Corner(groups, 2);
    const CZM_PointD d = groups.Find(13) ? Corner(groups, 3) : c;
    CZM_CadOutline outline;
    outline.MoveTo(a);
    outline.LineTo(b);
    // Leaving out the repeated corner avoids an edge of no length in a triangle.
    if (!Same(d, c)) {
        outline.LineTo(d);
    }
    outline.LineTo(c);
    outline.closed = true;
    const double area2 = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) + (c.x - a.x) * (d.y - a.y)
        - (d.x - a.x) * (c.y - a.y);
    // Only triangles are dropped. With d equal to c, the terms in d cancel and area2 is twice the
    // triangle's area: (0,0), (2,0), (0,1) gives 2, and corners in a line give 0. The negated
    // comparison also catches NaN.
    if (!(std::abs(area2) > 0.0) && Same(d, c)) {
        return std::nullopt;  // no area at all
    }
    // A SOLID's corners sit at the elevation of its plane.
    const CZM_Matrix plane = groups.Plane();
    outline.Transform(plane);
    return outline;
}

std::vector<CZM_CadOutline> ReadDxfFaceEdges(const CZM_DxfGroups& groups)
{
    const std::array<CZM_PointD, 4> corners {Corner(groups, 0), Corner(groups, 1), Corner(groups, 2),
                                             groups.Find(13) ? Corner(groups, 3) : Corner(groups, 2)};
    const long long hidden = groups.Integer(70, 0);
    const int count = Same(corners[3], corners[2]) ? 3 : 4;
    std::vector<CZM_CadOutline> edges;
    // Only the low four bits mark hidden edges, so other bits in the value do not break up the
    // closed outline.
    if ((hidden & 15) == 0) {
        CZM_CadOutline outline;
        for (int i = 0; i < count; ++i) {
            i == 0 ? outline.MoveTo(corners[0]) : outline.LineTo(corners[static_cast<std::size_t>(i)]);
        }
        outline.closed = true;
        edges.push_back(std::move(outline));
        return edges;
    }
    for (int i = 0; i < count; ++i) {
        // Edge i runs from corner i to the next; bit i hides it (the last edge of a triangle is bit 3).
        const int bit = i == count - 1 ? 3 : i;
        // For a quadrilateral, hidden = 5 skips edges 0 and 2 and leaves two separate edges, from
        // corner 1 to 2 and from corner 3 back to 0.
        if (hidden & (1 << bit)) {
            continue;
        }
        CZM_CadOutline edge;
        edge.MoveTo(corners[static_cast<std::size_t>(i)]);
        edge.LineTo(corners[static_cast<std::size_t>((i + 1) % count)]);
        edges.push_back(std::move(edge));
    }
    return edges;
}

std::optional<CZM_DxfLeader> ReadDxfLeader(const CZM_DxfGroups& groups, double arrowSize)
{
    std::vector<CZM_PointD> vertices;
    // Find would return only the first vertex, hence the walk. A 10 opens a vertex and the next 20
    // completes it; a 20 before any 10 is ignored.
    for (std::size_t i = 0; i < groups.Size(); ++i) {
        if (groups[i].code == 10) {
            vertices.push_back({CZM_DxfGroups::ToNumber(groups[i].value).value_or(0.0), 0.0});
        } else if (groups[i].code == 20 && !vertices.empty()) {
            vertices.back().y = CZM_DxfGroups::ToNumber(groups[i].value).value_or(0.0);
        }
    }
    if (vertices.size() < 2) {
        return std::nullopt;
    }
    CZM_DxfLeader leader;
    // Two vertices make a straight line even when a spline is asked for.
    if (groups.Integer(72, 0) == 1 && vertices.size() > 2) {
        for (const CZM_BezierSegment& segment : FitSplineThrough(vertices, std::nullopt, std::nullopt)) {
            if (leader.path.Empty()) {
                leader.path.MoveTo(segment.start);
            }
            leader.path.CurveTo(segment.control1, segment.control2, segment.end);
        }
    } else {
        for (const CZM_PointD p : vertices) {
            leader.path.Empty() ? leader.path.MoveTo(p) : leader.path.LineTo(p);
        }
    }
    const CZM_PointD tip = vertices[0], from = vertices[1];
    const double length = std::hypot(from.x - tip.x, from.y - tip.y);
    // A missing group 71 counts as wanting an arrow. The first segment must be longer than the
    // arrow, which also keeps length above zero for the division below.
    if (groups.Integer(71, 1) != 0 && arrowSize > 0.0 && length > arrowSize) {
        // A closed filled arrow: as long as the arrow size, a third of it wide.
        const CZM_PointD along {(from.x - tip.x) / length, (from.y - tip.y) / length};
        const CZM_PointD back {tip.x + along.x * arrowSize, tip.y + along.y * arrowSize};
        // Half the width, set off to either side of the line. With size 3, tip (0,0) and next
        // vertex (10,0), back is (3,0) and the rear corners are (3,0.5) and (3,-0.5).
        const double half = arrowSize / 6.0;
        CZM_CadOutline arrow;
        arrow.MoveTo(tip);
        arrow.LineTo({back.x - along.y * half, back.y + along.x * half});
        arrow.LineTo({back.x + along.y * half, back.y - along.x * half});
        arrow.closed = true;
        leader.arrow = std::move(arrow);
    }
    return leader;  // the vertices are in the world's frame
}
