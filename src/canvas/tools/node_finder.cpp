/*
 * Turns a document point into the object, node or segment a tool should act on. Picking an object
 * tries selected outlines first, then the layers from the top down, then the boxes of the
 * selection. Picking a node measures each selected outline on its own and keeps the closest
 * result; the page's topmost object is asked only when the selection gives nothing. Points arrive
 * in inches and are multiplied by kUnits wherever they meet boxes, node coordinates or distances,
 * which are in 1/96 inch.
 */
#include "canvas/tools/node_finder.h"

#include "document/page.h"
#include "document/selection/path_text_group.h"
#include "document/selection/selection.h"
#include "objects/object.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;
constexpr double kNoHit = 99999.0;

bool IsText(const CZM_TalvoObject& object)
{
    return object.GetKind() == CZM_ObjectKind::Text;
}

bool PassesTextFilter(const CZM_TalvoObject& object, std::uint32_t flags)
{
    return (flags & NodeFinderFlag::TextsOnly) == 0 || IsText(object);
}

// Shifting by 4 and testing 2 reads bit 0x20, which is NodeFinderFlag::WideOutline.
CZM_HitTest OutlineMode(std::uint32_t flags)
{
    return ((flags >> 4) & 2) != 0 ? CZM_HitTest::Wide : CZM_HitTest::Plain;
}

/// Whether the box, grown by the reach beyond the plain search, holds the point. The hull box
/// (control points included) stands for a selected outline, so that a handle that sticks out
/// of the outline can still be grabbed.
bool BoxHolds(const CZM_TalvoObject& object, double x, double y, double reachScale = 1.0,
              bool withHandles = false)
{
    const CZM_Bounds& box = withHandles ? object.GetHullBox() : object.GetTightBox();
    const double px = x * kUnits;
    const double py = y * kUnits;
    // At scale 1 the box does not grow; at 2.5 it grows by 1.5 * 4 = 6 units on each side.
    const double grow = (reachScale - 1.0) * CZM_TalvoNodeFinder::kSegmentSearchDistance;
    return box.left - grow <= px && px <= box.right + grow && box.top - grow <= py && py <= box.bottom + grow;
}

/// The node nearest to the point within the (widened) search square; at the plain reach the
/// path list's own search, which also offers the handle the pen is pulling.
CZM_TalvoPathNode* NearestNode(CZM_TalvoPathList& paths, double x, double y, double reachScale,
                               double& distance)
{
    if (reachScale <= 1.0) {
        return paths.FindNearestNode(x, y, CZM_NodeSearch::MarkedHandlesOnly, &distance);
    }
    // The sum is in 1/96 inch, and the division turns it into inches to match x and y. With no
    // extra tolerance and a scale of 2, the square reaches 12 units each way.
    const double half = (CZM_TalvoObject::GetHitTestExtra() + 6.0) * reachScale / kUnits;
    std::vector<CZM_TalvoPathNode*> near;
    (void)paths.CollectNodesInRect(x - half, y - half, 2.0 * half, 2.0 * half, near,
                                   CZM_NodeSearch::MarkedHandlesOnly);
    CZM_TalvoPathNode* nearest = nullptr;
    for (CZM_TalvoPathNode* node : near) {
        const double d = std::hypot(node->x - x * kUnits, node->y - y * kUnits);
        // The caller's distance is not read until a first node has set it, and on a tie the
        // earlier node stays.
        if (nearest == nullptr || d < distance) {
            nearest = node;
            distance = d;
        }
    }
    return nearest != nullptr ? nearest
                              : paths.FindNearestNode(x, y, CZM_NodeSearch::MarkedHandlesOnly, &distance);
}

/// The outline a text laid on a path is edited by: its path.
CZM_TalvoObject& EditedOutline(CZM_TalvoObject& object)
{
    if (IsTextOnPathGroup(object)) {
        for (const auto& child : object.Children()) {
            if (!IsText(*child)) {
                return *child;
            }
        }
    }
    // An object that is not such a group, or a group with only text children, is edited by its own
    // outline.
    return object;
}

}  // namespace

CZM_TalvoNodeHit& CZM_TalvoNodeHit::operator=(const CZM_TalvoNodeHit& other)
{
    if (this == &other) {
        return *this;
    }
    distance = other.distance;
    node = other.node;
    object = other.object;
    segmentRecord = other.segmentRecord;
    // The pointer must lead to this object's own record. Copying the other's pointer would leave
    // the best hit in FindNodeInSelection pointing into a loop candidate that is already
    // destroyed.
    segment = other.segment != nullptr ? &segmentRecord : nullptr;
    return *this;
}

CZM_TalvoObject* CZM_TalvoNodeFinder::FindObjectAt(double x, double y, CZM_TalvoPage& page,
                                                   std::uint32_t flags)
{
    const CZM_TalvoSelection& selection = page.GetSelection();
    for (CZM_TalvoObject* object : selection.Objects()) {
        if (object->HitTestOutline(x, y, OutlineMode(flags)) && PassesTextFilter(*object, flags)) {
            return object;
        }
    }
    const auto& layers = page.GetRoot().Children();
    // Children are walked from the last to the first because the last one lies on top.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (CZM_TalvoObject* found = FindObjectInLayer(x, y, **it, flags)) {
            if (PassesTextFilter(*found, flags)) {
                return found;
            }
        }
    }
    for (CZM_TalvoObject* object : selection.Objects()) {
        if (BoxHolds(*object, x, y) && PassesTextFilter(*object, flags)) {
            return object;
        }
    }
    return nullptr;
}

CZM_TalvoObject* CZM_TalvoNodeFinder::FindObjectInLayer(double x, double y, CZM_TalvoObject& object,
                                                        std::uint32_t flags)
{
    // This comes before the descent, so a hidden or locked folder keeps its whole subtree out of
    // the search.
    if (!object.IsVisible() || object.IsLocked()) {
        return nullptr;
    }
    if (object.GetKind() == CZM_ObjectKind::LayerFolder) {
        const auto& children = object.Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (CZM_TalvoObject* found = FindObjectInLayer(x, y, **it, flags)) {
                return found;
            }
        }
        return nullptr;
    }
    const double extra = CZM_TalvoObject::GetHitTestExtra();
    // Without OutlineOfLayers this box test alone decides the hit; with it, the box test spares
    // the outline test for objects out of reach.
    if (!object.HitTestBounds(x, y, extra, extra)) {
        return nullptr;
    }
    if ((flags & NodeFinderFlag::OutlineOfLayers) != 0 && !object.HitTestOutline(x, y, OutlineMode(flags))) {
        return nullptr;
    }
    return &object;
}

bool CZM_TalvoNodeFinder::FindNodeInObject(double x, double y, CZM_TalvoObject& object, CZM_TalvoNodeHit& hit,
                                           double reachScale)
{
    hit.object = &object;
    hit.node = nullptr;
    hit.segment = nullptr;
    CZM_TalvoPathList& paths = object.GetPathList();
    double nodeDistance = 0.0;
    CZM_TalvoPathNode* node = NearestNode(paths, x, y, reachScale, nodeDistance);
    // A node this close is taken without asking the segments, since a node lies on the ends of its
    // segments and they would often be as near. At scale 2 the limit is 6 units.
    if (node != nullptr && nodeDistance <= kSureNodeDistance * reachScale) {
        hit.node = node;
        hit.distance = nodeDistance;
        return true;
    }
    CZM_TalvoPathHit segment;
    // Starting far out of range makes the check below fail unless the search reports a real
    // distance.
    double segmentDistance = kNoHit;
    const bool onSegment = paths.HitTestSegments(x * kUnits, y * kUnits, segment, kSegmentSearchDistance,
                                                 CZM_HitTest::Plain, &segmentDistance)
        && segmentDistance <= kSegmentSearchDistance;
    // A node beyond the sure distance still wins if no segment is near, if it is no farther than
    // the segment, or if it lies within the hit tolerance plus 3. For a node at 5 and a segment at
    // 2, the segment wins with no extra tolerance, but the node wins when the extra is 2.5, as 5
    // is within 5.5.
    if (node != nullptr
        && (!onSegment || nodeDistance <= segmentDistance
            || nodeDistance <= CZM_TalvoObject::GetHitTestExtra() + kSureNodeDistance)) {
        hit.node = node;
        hit.distance = nodeDistance;
        return true;
    }
    if (onSegment) {
        hit.segmentRecord = segment;
        hit.segment = &hit.segmentRecord;
        hit.distance = segmentDistance;
        return true;
    }
    hit.object = nullptr;
    return false;
}

bool CZM_TalvoNodeFinder::FindNodeInSelection(double x, double y, CZM_TalvoPage& page, CZM_TalvoNodeHit& hit,
                                              double reachScale)
{
    CZM_TalvoNodeHit best;
    // The high start lets the first real candidate in; the strict comparison below then keeps the
    // earlier selected object on a tie.
    best.distance = kNoHit;
    bool found = false;
    for (CZM_TalvoObject* selected : page.GetSelection().Objects()) {
        CZM_TalvoObject& outline = EditedOutline(*selected);
        if (!BoxHolds(outline, x, y, reachScale, true)) {
            continue;
        }
        CZM_TalvoNodeHit candidate;
        if (FindNodeInObject(x, y, outline, candidate, reachScale) && candidate.distance < best.distance) {
            best = candidate;
            found = true;
        }
    }
    if (found) {
        hit = best;
        return true;
    }
    // This stays in 1/96 inch, unlike the half width in NearestNode, which is divided down to
    // inches.
    const double tolerance = (CZM_TalvoObject::GetHitTestExtra() + 6.0) * reachScale;
    // Hidden and locked objects keep their nodes: only what the user sees and may edit is found.
    CZM_TalvoObject* top = page.HitTestTopObject(x, y, tolerance, tolerance);
    if (top == nullptr) {
        hit.object = nullptr;
        return false;
    }
    return FindNodeInObject(x, y, EditedOutline(*top), hit, reachScale);
}
