// Dragging the segment under the node tool: a grabbed cubic bends so that the grabbed point
// follows the pointer; a grabbed line moves with it.

#include "geometry/paths/drawing_settings.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_hit.h"

#include <algorithm>
#include <cmath>

namespace {

/// A grab exactly at an end of a cubic cannot be pulled by its handles (the factors below grow
/// without bound), so the grabbed parameter keeps this far from either end.
constexpr double kEndMargin = 0.02;

/// How the pull is shared between the two handles: all on the first near the start, all on the
/// second near the end, blended smoothly in between.
double SecondHandleWeight(double t)
{
    if (t <= 1.0 / 6.0) {
        return 0.0;
    }
    if (t <= 0.5) {
        return std::pow((6.0 * t - 1.0) / 2.0, 3.0) / 2.0;
    }
    if (t <= 5.0 / 6.0) {
        return 0.5 + (1.0 - std::pow((6.0 * (1.0 - t) - 1.0) / 2.0, 3.0)) / 2.0;
    }
    return 1.0;
}

void CopyBothPoints(const CZM_TalvoPathNode& from, CZM_TalvoPathNode& to)
{
    to.x = from.x;
    to.y = from.y;
    to.originalX = from.originalX;
    to.originalY = from.originalY;
}

}  // namespace

void CZM_TalvoPathHit::BeginSegmentDrag(double x, double y)
{
    grabX = x;
    grabY = y;
    segment.reset();
    parameter = 0.0;
    if (startNode == nullptr || endNode == nullptr) {
        return;
    }
    CZM_TalvoPathNode* c1 = startNode->next;
    CZM_TalvoPathNode* c2 = endNode->prev;
    if (c1 == nullptr || c2 == nullptr || !c1->IsControlPoint() || !c2->IsControlPoint()) {
        return;
    }
    segment.emplace(startNode->Point(), c1->Point(), c2->Point(), endNode->Point());
    double t = 0.0;
    segment->NearestPoint({kStorageUnitsPerInch * x, kStorageUnitsPerInch * y}, &t);
    parameter = std::clamp(t, kEndMargin, 1.0 - kEndMargin);
}

void CZM_TalvoPathHit::DragSegment(double x, double y)
{
    if (startNode == nullptr || endNode == nullptr) {
        return;
    }
    const CZM_PointD d {kStorageUnitsPerInch * (x - grabX), kStorageUnitsPerInch * (y - grabY)};
    if (segment) {
        // The curve point at t moves by 3t(1-t)^2 dC1 + 3t^2(1-t) dC2 = (1-w) D + w D = D.
        const double t = std::clamp(parameter, kEndMargin, 1.0 - kEndMargin);
        const double w = SecondHandleWeight(t);
        const CZM_PointD c1 = segment->p1 + d * ((1.0 - w) / (3.0 * t * (1.0 - t) * (1.0 - t)));
        const CZM_PointD c2 = segment->p2 + d * (w / (3.0 * t * t * (1.0 - t)));
        if (startNode->next != nullptr) {
            startNode->next->SetBothPoints(c1);
        }
        if (endNode->prev != nullptr) {
            endNode->prev->SetBothPoints(c2);
        }
    } else {
        for (CZM_TalvoPathNode* node : {startNode, endNode}) {
            node->x += d.x;
            node->y += d.y;
            node->originalX += d.x;
            node->originalY += d.y;
        }
        // A closed path's first and last anchors are one point: keep them together.
        if (path != nullptr && path->IsClosed()) {
            if (startNode->IsFirst() && path->GetLastNode() != startNode) {
                CopyBothPoints(*startNode, *path->GetLastNode());
            } else if (endNode->IsLast() && path->GetFirstNode() != endNode) {
                CopyBothPoints(*endNode, *path->GetFirstNode());
            }
        }
        grabX = x;
        grabY = y;
    }
    if (path != nullptr) {
        path->RecomputeBoundsAndNotify();
    }
}
