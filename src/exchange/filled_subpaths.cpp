#include "exchange/filled_subpaths.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"

#include <cmath>

namespace {

/// Points nearer than this to the line through a path's far ends add no area (internal units,
/// the tolerance within which ends are taken to meet).
constexpr double kFlatness = 0.5;

/// Whether some anchor or control point of the path lies off the line through its first point
/// and the point farthest from that one.
bool EnclosesArea(const CZM_TalvoPath& path)
{
    const auto& nodes = path.Nodes();
    if (nodes.size() < 3) {
        return false;
    }
    const CZM_PointD origin = nodes.front()->Point();
    CZM_PointD far = origin;
    double farthest = 0.0;
    for (const auto& node : nodes) {
        const double d = std::hypot(node->x - origin.x, node->y - origin.y);
        if (d > farthest) {
            farthest = d;
            far = node->Point();
        }
    }
    if (!(farthest > kFlatness)) {
        return false;
    }
    const double ux = (far.x - origin.x) / farthest;
    const double uy = (far.y - origin.y) / farthest;
    for (const auto& node : nodes) {
        // The distance from the line: the cross product with its unit direction.
        if (std::fabs((node->x - origin.x) * uy - (node->y - origin.y) * ux) > kFlatness) {
            return true;
        }
    }
    return false;
}

}  // namespace

int CloseFilledSubpaths(CZM_TalvoPathList& paths)
{
    int closed = 0;
    for (CZM_TalvoPath* path : paths.Paths()) {
        if (!path->IsClosed() && EnclosesArea(*path)) {
            path->Close();
            closed += path->IsClosed() ? 1 : 0;
        }
    }
    return closed;
}
