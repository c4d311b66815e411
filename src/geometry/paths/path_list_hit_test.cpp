// Hit tests and node searches over the paths of a list, for the canvas tools.

#include "geometry/math/plane_geometry.h"
#include "geometry/paths/drawing_settings.h"
#include "geometry/paths/outline_reach.h"
#include "geometry/paths/path_list.h"

#include <cmath>

namespace {

constexpr double kOutlineTolerance = 4.0;  // storage units
constexpr double kNoDistance = 999999999.0;

}  // namespace

double OutlineHitTolerance(CZM_HitTest flags)
{
    return kOutlineTolerance + (Has(flags, CZM_HitTest::Wide) ? GetHitTestExtra() : 0.0);
}

bool MayHitOutline(const CZM_TalvoPathList& outline, double x, double y, double tolerance)
{
    const double reach = tolerance + 1.0;
    const CZM_Bounds& hull = outline.GetHullBounds();
    const bool nearHull = hull.left - reach <= x && x <= hull.right + reach && hull.top - reach <= y
        && y <= hull.bottom + reach;
    return nearHull || outline.HullMayLeaveOutAPath();
}

bool CZM_TalvoPathList::HitTestOutline(double x, double y, CZM_HitTest flags)
{
    const bool outerOnly = Has(flags, CZM_HitTest::OuterOnly);
    if (outerOnly) {
        ClassifyIfDirty();
    }
    const double tolerance = OutlineHitTolerance(flags);
    bool inside = false;
    for (CZM_TalvoPath* path : paths_) {
        if (outerOnly && path->IsInner()) {
            continue;
        }
        if (!path->IsClosed()) {
            if (path->HitTestOutline(x, y, nullptr, tolerance, CZM_HitTest::Plain)) {
                return true;
            }
        } else if (path->ContainsPointRaw(x, y)) {
            inside = !inside;
        }
    }
    return inside;
}

bool CZM_TalvoPathList::EnclosesPoint(double x, double y) const
{
    bool inside = false;
    for (const CZM_TalvoPath* path : paths_) {
        if (path->ContainsPointRaw(x, y)) {
            inside = !inside;
        }
    }
    return inside;
}

bool CZM_TalvoPathList::HitTestSegments(double x, double y, CZM_TalvoPathHit& hit, double tolerance,
                                        CZM_HitTest flags, double* distance)
{
    const bool outerOnly = Has(flags, CZM_HitTest::OuterOnly);
    if (outerOnly) {
        ClassifyIfDirty();
    }
    double best = kNoDistance;
    int found = 0;
    for (CZM_TalvoPath* path : paths_) {
        if (outerOnly && path->IsInner()) {
            continue;
        }
        CZM_TalvoPathHit pathHit;
        double pathDistance = kNoDistance;
        if (path->HitTestSegments(x, y, &pathHit, tolerance, &pathDistance)) {
            ++found;
        }
        if (pathDistance < best) {
            best = pathDistance;
            hit.CopyHit(pathHit);
            if (distance != nullptr) {
                *distance = best;
            }
        }
        if (tolerance >= pathDistance) {
            return true;
        }
    }

    // The hit path's control point (its node at index 1) is grabbable too.
    if (const CZM_TalvoPath* hitPath = HitPath()) {
        const CZM_TalvoPathNode* control = hitPath->GetNode(1);
        if (control != nullptr && control->IsControlPoint()) {
            const double d = PointDistance(x, y, control->x, control->y);
            if (d <= tolerance && d < best) {
                hit.segmentKind = CZM_SegmentKind::Cubic;
                hit.hitX = control->x;
                hit.hitY = control->y;
                if (distance != nullptr) {
                    *distance = d;
                }
                return true;
            }
        }
    }
    if (found > 0 && distance != nullptr) {
        *distance = best;
    }
    return found > 0;
}

bool CZM_TalvoPathList::HitTestAnyOutline(double x, double y, CZM_TalvoPathHit* hit, double tolerance,
                                          CZM_HitTest flags)
{
    if (Has(flags, CZM_HitTest::OuterOnly)) {
        ClassifyIfDirty();
    }
    for (CZM_TalvoPath* path : paths_) {
        if (path->HitTestOutline(x, y, hit, tolerance, flags)) {
            return true;
        }
    }
    return false;
}

bool CZM_TalvoPathList::PassesNodeFlags(const CZM_TalvoPathNode& node, CZM_NodeSearch flags) const
{
    if (!node.visible) {
        return false;
    }
    const bool skipSelected = Has(flags, CZM_NodeSearch::SkipSelected);
    if (skipSelected && node.selected) {
        return false;
    }
    if (Has(flags, CZM_NodeSearch::AnchorsOnly) && node.IsControlPoint()) {
        return false;
    }
    if (!skipSelected && Has(flags, CZM_NodeSearch::MarkedHandlesOnly) && node.IsControlPoint()
        && !node.handleMark) {
        return false;
    }
    return true;
}

template <typename Visit> void CZM_TalvoPathList::ForEachSearchableNode(CZM_NodeSearch flags, Visit&& visit)
{
    const bool outerOnly = Has(flags, CZM_NodeSearch::OuterOnly);
    if (outerOnly) {
        ClassifyIfDirty();
    }
    const bool skipLast = Has(flags, CZM_NodeSearch::SkipLastNode);
    for (CZM_TalvoPath* path : paths_) {
        if (outerOnly && path->IsInner()) {
            continue;
        }
        const auto& nodes = path->Nodes();
        // The first node of a closed path coincides with its closing node: only the latter counts.
        const std::size_t first = path->IsClosed() ? 1 : 0;
        const std::size_t end = skipLast && !nodes.empty() ? nodes.size() - 1 : nodes.size();
        for (std::size_t i = first; i < end; ++i) {
            if (PassesNodeFlags(*nodes[i], flags) && visit(*nodes[i])) {
                return;
            }
        }
    }
}

int CZM_TalvoPathList::CollectNodesInRect(double x, double y, double width, double height,
                                          std::vector<CZM_TalvoPathNode*>& nodes, CZM_NodeSearch flags)
{
    const double factor = DrawingSettings().storageFactor;
    const double left = x * factor;
    const double top = y * factor;
    const double w = width * factor;
    const double h = height * factor;
    ForEachSearchableNode(flags, [&](CZM_TalvoPathNode& node) {
        if (node.IsInRect(left, top, w, h)) {
            nodes.push_back(&node);
        }
        return false;
    });
    return static_cast<int>(nodes.size());
}

CZM_TalvoPathNode* CZM_TalvoPathList::FindNearestNode(double x, double y, CZM_NodeSearch flags,
                                                      double* distance)
{
    const double factor = DrawingSettings().storageFactor;
    const double half = (GetHitTestExtra() + 6.0) / factor;
    std::vector<CZM_TalvoPathNode*> near;
    CollectNodesInRect(x - half, y - half, 2.0 * half, 2.0 * half, near, flags);

    const double px = factor * x;
    const double py = factor * y;
    CZM_TalvoPathNode* nearest = nullptr;
    double best = 0.0;
    for (CZM_TalvoPathNode* node : near) {
        const double d = PointDistance(px, py, node->x, node->y);
        if (nearest == nullptr || d < best) {
            nearest = node;
            best = d;
        }
    }
    if (nearest != nullptr) {
        if (distance != nullptr) {
            *distance = best;
        }
        return nearest;
    }

    const CZM_TalvoPath* hitPath = HitPath();
    if (Has(flags, CZM_NodeSearch::AnchorsOnly) || hitPath == nullptr) {
        return nullptr;
    }
    if (Has(flags, CZM_NodeSearch::MarkedHandlesOnly)) {
        const CZM_TalvoPathNode* last = paths_.empty() ? nullptr : paths_.front()->GetLastNode();
        if (last == nullptr || !last->selected) {
            return nullptr;
        }
    }
    CZM_TalvoPathNode* control = hitPath->GetNode(1);
    if (control == nullptr || !control->IsControlPoint()) {
        return nullptr;
    }
    if (distance != nullptr) {
        *distance = PointDistance(px, py, control->x, control->y);
    }
    return control;
}

CZM_TalvoPathNode* CZM_TalvoPathList::FindNodeAt(double x, double y, CZM_NodeSearch flags)
{
    const double factor = DrawingSettings().storageFactor;
    const double px = factor * x;
    const double py = factor * y;
    CZM_TalvoPathNode* found = nullptr;
    ForEachSearchableNode(flags, [&](CZM_TalvoPathNode& node) {
        if (node.IsNear(px, py)) {
            found = &node;
            return true;
        }
        return false;
    });
    return found;
}
