/*
 * Flattens the paths of an object tree into polylines, measures how far a point lies from them,
 * and assembles the text of small DXF drawings. FlattenedPaths and Leaves each start an empty list
 * and pass it to a recursive helper that appends to it.
 */
#include "cad_test_support.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marlo::test {

namespace {

// Works depth first, so the children's paths come before the object's own. Each path adds one
// list, even an empty one, which lets tests count paths by the result's size.
void Collect(const CZM_TalvoObject& object, std::vector<std::vector<CZM_PointD>>& out)
{
    for (const auto& child : object.Children())
        Collect(*child, out);
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        const auto& nodes = path->Nodes();
        std::vector<CZM_PointD> points;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // A cubic is two control points and an end node, starting from the last point
            // collected. A control point with no start, or without two nodes after it, adds
            // nothing.
            if (nodes[i]->IsControlPoint() && i + 2 < nodes.size() && !points.empty()) {
                const CZM_PointD p0 = points.back(), p1 = nodes[i]->Point(), p2 = nodes[i + 1]->Point(),
                                 p3 = nodes[i + 2]->Point();
                // Starts at 1 because p0 is already in the list. At s = 32 the weights are 1/8,
                // 3/8, 3/8 and 1/8; at 64 the result is p3, where the next segment begins.
                for (int s = 1; s <= 64; ++s) {
                    const double t = s / 64.0, u = 1 - t;
                    points.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t)
                                     + p3 * (t * t * t));
                }
                // Together with the loop's own step, this passes the second control point and the
                // end node.
                i += 2;
            } else if (!nodes[i]->IsControlPoint()) {
                points.push_back(nodes[i]->Point());
            }
        }
        if (path->IsClosed() && !points.empty())
            points.push_back(points.front());
        out.push_back(std::move(points));
    }
}

void CollectLeaves(const CZM_TalvoObject& object, std::vector<const CZM_TalvoObject*>& out)
{
    if (!object.HasChildren()) {
        out.push_back(&object);
        return;
    }
    for (const auto& child : object.Children())
        CollectLeaves(*child, out);
}

}  // namespace

std::vector<std::vector<CZM_PointD>> FlattenedPaths(const CZM_TalvoObject& object)
{
    std::vector<std::vector<CZM_PointD>> out;
    Collect(object, out);
    return out;
}

double DistanceToPaths(CZM_PointD point, const std::vector<std::vector<CZM_PointD>>& paths)
{
    // Stays infinite when there are no points, so a check against an upper limit fails instead of
    // passing on empty input.
    double best = std::numeric_limits<double>::infinity();
    for (const auto& path : paths) {
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            const CZM_PointD a = path[i], d = path[i + 1] - path[i];
            const double length2 = d.x * d.x + d.y * d.y;
            // Projects the point onto the chord; a chord of no length takes t = 0 to avoid
            // dividing by zero. For a = (0, 0), d = (10, 0) and point (13, 4), t is 1.3, clamped
            // to 1, so the distance runs to the end (10, 0) and is 5.
            double t = length2 > 0 ? ((point.x - a.x) * d.x + (point.y - a.y) * d.y) / length2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const CZM_PointD q = a + d * t;
            best = std::min(best, std::hypot(point.x - q.x, point.y - q.y));
        }
        // A single point has no chord for the loop above, so it is measured directly.
        if (path.size() == 1)
            best = std::min(best, std::hypot(point.x - path[0].x, point.y - path[0].y));
    }
    return best;
}

std::vector<const CZM_TalvoObject*> Leaves(const CZM_TalvoObject& object)
{
    std::vector<const CZM_TalvoObject*> out;
    CollectLeaves(object, out);
    return out;
}

std::string Group(int code, const std::string& value)
{
    return std::to_string(code) + "\n" + value + "\n";
}

std::string Dxf(const std::string& entities, int units, const std::string& tables, const std::string& blocks)
{
    std::string header = Group(0, "SECTION") + Group(2, "HEADER");
    // Zero is still written; only a negative value omits the variable, and the HEADER section
    // stays either way.
    if (units >= 0)
        header += Group(9, "$INSUNITS") + Group(70, std::to_string(units));
    header += Group(0, "ENDSEC");
    const auto section = [](const std::string& name, const std::string& body) {
        return Group(0, "SECTION") + Group(2, name) + body + Group(0, "ENDSEC");
    };
    return header + (tables.empty() ? std::string() : section("TABLES", tables))
        + (blocks.empty() ? std::string() : section("BLOCKS", blocks)) + section("ENTITIES", entities)
        + Group(0, "EOF");
}

}  // namespace marlo::test
