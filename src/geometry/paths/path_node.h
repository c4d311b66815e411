// CZM_TalvoPathNode: one node of an outline path. Every node carries two points: the current
// point, which is drawn, cut and hit-tested, and the original point, from which the owning
// object's transform recomputes the current point. Nodes are owned by their path's node vector
// and chained by non-owning prev/next links in the same order. A node knows neither its path nor
// its object: whoever reaches a node through its path holds the path already, and NearerEnd finds
// the chain's end that tells a path's nodes from another's. Nodes live in the node pool
// (node_pool.h), one slot each, so the nodes of a path lie side by side; a drawing holds millions,
// so every byte of a node counts.
#pragma once

#include "geometry/math/point.h"
#include "geometry/paths/path_flags.h"

#include <cstddef>
#include <memory>
#include <vector>

class CZM_TalvoPath;

struct CZM_TalvoPathNode final {
    double x = 0.0;  // current point
    double y = 0.0;
    double originalX = 0.0;  // original point
    double originalY = 0.0;
    CZM_NodeType type = CZM_NodeType::Anchor;
    bool spareMark = false;
    bool selected = false;  // in the node selection, or the pen's cursor
    bool handleMark = false;  // accepted by node searches that want marked handles only
    bool visible = true;  // false for the control points around a corner anchor
    CZM_NodeKind kind = CZM_NodeKind::Cusp;  // meaningful for anchors
    CZM_TalvoPathNode* prev = nullptr;
    CZM_TalvoPathNode* next = nullptr;

    CZM_TalvoPathNode() = default;
    /// Both points at (x, y); marks clear, visible, unlinked.
    CZM_TalvoPathNode(double px, double py, CZM_NodeType nodeType = CZM_NodeType::Anchor,
                      CZM_NodeKind nodeKind = CZM_NodeKind::Cusp);
    // Copying a node would copy its links; Copy makes an unlinked copy.
    CZM_TalvoPathNode(const CZM_TalvoPathNode&) = delete;
    CZM_TalvoPathNode& operator=(const CZM_TalvoPathNode&) = delete;

    /// Nodes made with new come from the node pool.
    static void* operator new(std::size_t size);
    static void operator delete(void* node) noexcept;

    /// An unlinked copy with the source's current point as both points, unless `bake` is false, in
    /// which case the original point is the source's original point. Marks clear, visible.
    static std::unique_ptr<CZM_TalvoPathNode> Copy(const CZM_TalvoPathNode& source, bool bake);

    CZM_PointD Point() const { return {x, y}; }
    CZM_PointD OriginalPoint() const { return {originalX, originalY}; }
    /// Sets the current and the original point alike.
    void SetBothPoints(CZM_PointD point)
    {
        x = originalX = point.x;
        y = originalY = point.y;
    }

    bool IsAnchor() const { return type == CZM_NodeType::Anchor; }
    bool IsControlPoint() const { return type == CZM_NodeType::Control; }
    bool IsFirst() const { return prev == nullptr; }
    bool IsLast() const { return next == nullptr; }

    /// An end of the chain this node is linked in, found by walking both ways at once, so that
    /// it costs the distance to the nearer end: the first node when `first` is true, else the
    /// last. A node whose path is sought is told apart by its path's ends (CZM_TalvoPath::Holds).
    struct ChainEnd {
        const CZM_TalvoPathNode* node;
        bool first;
    };
    ChainEnd NearerEnd() const;

    /// The nearest anchor before or after this node (itself excluded), or null.
    CZM_TalvoPathNode* PrevAnchor() const;
    CZM_TalvoPathNode* NextAnchor() const;
    /// For a control point, the anchor it belongs to: `next` when that is an anchor, else `prev`
    /// when that is one. Null for an anchor.
    CZM_TalvoPathNode* GetAnchor() const;
    /// True for an anchor that starts or ends a cubic: two control points before it, two after it,
    /// or one on each side.
    bool HasHandles() const;
    /// True when the current point lies within 3 units of (px, py) on both axes.
    bool IsNear(double px, double py) const;
    /// True when the current point lies in the rectangle, edges included.
    bool IsInRect(double left, double top, double width, double height) const;

    /// Sets the node kind of an anchor. A corner hides the control points directly before and
    /// after the node; every other kind shows them.
    void SetKind(CZM_NodeKind nodeKind);
};

/// Nodes kept outside any path by tools and conversions; clearing it deletes them.
using CZM_TalvoNodeBuffer = std::vector<std::unique_ptr<CZM_TalvoPathNode>>;
