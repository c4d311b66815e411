// CZM_TalvoPathHit: what a point hit on a path: the segment (its end anchors and, for a cubic, its
// control points) and the nearest point on it. The node tool keeps one to drag the hit segment.
// The nodes are not owned.
#pragma once

#include "geometry/math/bezier_segment.h"

#include <optional>

class CZM_TalvoPath;
struct CZM_TalvoPathNode;

enum class CZM_SegmentKind : int {
    Line = 0,
    Cubic = 1,  // also a control point of the list's hit path
};

struct CZM_TalvoPathHit {
    CZM_SegmentKind segmentKind = CZM_SegmentKind::Line;
    CZM_TalvoPath* path = nullptr;  // the path of the hit segment
    CZM_TalvoPathNode* startNode = nullptr;  // anchor where the hit segment starts
    CZM_TalvoPathNode* endNode = nullptr;  // anchor where it ends
    CZM_TalvoPathNode* control1 = nullptr;  // cubic hits only
    CZM_TalvoPathNode* control2 = nullptr;
    double hitX = 0.0;  // nearest point on the segment, storage units
    double hitY = 0.0;

    // State of a segment drag.
    double parameter = 0.0;  // curve parameter of the grab point
    std::optional<CZM_TalvoBezierSegment> segment;  // the grabbed cubic as it was at the grab
    double grabX = 0.0;  // grab point, inches
    double grabY = 0.0;

    /// Copies the segment, its nodes and the hit point; the drag state stays.
    void CopyHit(const CZM_TalvoPathHit& other);

    // ---- Dragging the hit segment (x, y in inches)
    /// Grabs the hit segment at (x, y): a cubic remembers its shape and the grabbed parameter.
    void BeginSegmentDrag(double x, double y);
    /// Bends a grabbed cubic so that the grabbed point follows (x, y), measured from the grab; a
    /// line moves both its ends with the pointer. The path's boxes follow and its list notifies.
    void DragSegment(double x, double y);
};
