// CZM_TalvoPath: one outline (contour) of a drawing object: an ordered sequence of nodes with a
// closed flag, a containment kind and two cached boxes.
//
// Node sequence: a path starts with an anchor. A line segment is one anchor; a cubic segment is
// three nodes (control 1, control 2, end anchor) whose start is the anchor before them. A closed
// path repeats its first anchor's point as its last anchor, so a closed square has five anchors.
// The node vector owns the nodes; their prev/next links follow the vector order.
//
// Boxes: `hullBounds` covers every node, control points included; `tightBounds` covers the curve
// itself. The segment builders grow the hull and copy it into the tight box, so right after
// building both hold the hull until RecomputeBounds runs. An empty path has all-zero boxes.
//
// Units are storage units (1/96 inch) throughout.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/matrix.h"
#include "geometry/math/perspective.h"
#include "geometry/math/point.h"
#include "geometry/paths/path_command.h"
#include "geometry/paths/path_flags.h"
#include "geometry/paths/path_node.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CZM_TalvoBezierSegment;
class CZM_TalvoCommandBuilderBase;
class CZM_TalvoCutPointMapper;
class CZM_TalvoPathList;
struct CZM_TalvoPathHit;

class CZM_TalvoPath {
public:
    using NodeVector = std::vector<std::unique_ptr<CZM_TalvoPathNode>>;

    explicit CZM_TalvoPath(CZM_Containment containment = CZM_Containment::Outer);
    ~CZM_TalvoPath();
    CZM_TalvoPath(const CZM_TalvoPath&) = delete;
    CZM_TalvoPath& operator=(const CZM_TalvoPath&) = delete;

    // ---- Copies
    /// A copy of every node (BakeCurrent: the copies' originals are the source's current points),
    /// with the boxes, containment, closed and pierce flags; colour white, no list links. Null for
    /// a path of kind Inner under SkipInner.
    static std::unique_ptr<CZM_TalvoPath> Copy(const CZM_TalvoPath& source, CZM_PathCopy flags);
    /// A path rebuilt from the source's original points (both points of every node), with its
    /// colour, closed and pierce flags; containment Outer; the hull grows node by node and the
    /// tight box stays zero.
    static std::unique_ptr<CZM_TalvoPath> CreateFromPointRecord(const CZM_TalvoPath& source);

    // ---- Nodes and counts
    const NodeVector& Nodes() const { return nodes_; }
    CZM_TalvoPathNode* GetFirstNode() const { return nodes_.empty() ? nullptr : nodes_.front().get(); }
    CZM_TalvoPathNode* GetLastNode() const { return nodes_.empty() ? nullptr : nodes_.back().get(); }
    CZM_TalvoPathNode* GetNode(std::ptrdiff_t index) const;
    /// The k-th anchor (from 0) counted from the start or from the end; null when there are fewer.
    CZM_TalvoPathNode* GetAnchorFromStart(int k) const;
    CZM_TalvoPathNode* GetAnchorFromEnd(int k) const;
    int GetNodeCount() const { return static_cast<int>(nodes_.size()); }
    /// Gives back the room the node vector holds beyond its nodes: a path grown node by node, as
    /// a reader builds it, holds up to twice what it needs.
    void ReleaseSpareRoom() { nodes_.shrink_to_fit(); }
    /// Anchors, one less for a closed path: the number of segments of a closed path.
    int CountAnchors() const;
    /// At most one anchor, the first node of a closed path not counted.
    bool HasAtMostOneAnchor() const;
    /// Position of a node of this path in the node vector.
    std::optional<std::size_t> IndexOf(const CZM_TalvoPathNode* node) const;
    /// True when the node is one of this path's: the nearer end of the chain it is linked in is
    /// this path's end. Costs the node's distance to that end, not a search of the path.
    bool Holds(const CZM_TalvoPathNode* node) const;

    // ---- Adding and removing nodes
    /// Makes room for `count` nodes in all, so that appending them allocates nothing more.
    void ReserveNodes(std::size_t count) { nodes_.reserve(count); }
    /// Appends and links the node; grows only the hull (the only node: the hull is its point).
    CZM_TalvoPathNode* AddNode(std::unique_ptr<CZM_TalvoPathNode> node);
    /// Inserts the node before the node at `position` (which must exist) and links it; grows only
    /// the hull. Returns the position of the inserted node.
    std::size_t InsertNodeBefore(std::size_t position, std::unique_ptr<CZM_TalvoPathNode> node);
    /// AddNode, then the tight box copies the grown hull (the first node: all eight values).
    CZM_TalvoPathNode* AppendNodeGrow(std::unique_ptr<CZM_TalvoPathNode> node);
    /// Appends an anchor at (x, y); all eight box values become (x, y).
    void StartAt(double x, double y);
    void StartWithNode(std::unique_ptr<CZM_TalvoPathNode> node);
    /// Appends a line to (x, y).
    void LineTo(double x, double y);
    /// Appends a cubic from the last node; nothing on an empty path. The hull grows by the exact
    /// box of the cubic and the tight box copies it.
    void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    /// The same with three given nodes (control, control, anchor), which the path takes over. On
    /// an empty path the nodes are deleted.
    void CurveToNodes(std::unique_ptr<CZM_TalvoPathNode> control1,
                      std::unique_ptr<CZM_TalvoPathNode> control2, std::unique_ptr<CZM_TalvoPathNode> end);
    /// As CurveToNodes, the boxes left as they were: for a builder that recomputes them once the
    /// path is whole, which spares the cubic's exact box being found twice.
    void CurveToNodesLeavingBoxes(std::unique_ptr<CZM_TalvoPathNode> control1,
                                  std::unique_ptr<CZM_TalvoPathNode> control2,
                                  std::unique_ptr<CZM_TalvoPathNode> end);
    /// Deletes the control points before the first anchor.
    void StripLeadingControlPoints();
    /// Deletes `count` nodes from `first` on and links their neighbours to each other.
    void EraseNodes(std::size_t first, std::size_t count);
    /// Deletes every node; the boxes stay as they are.
    void DeleteAllNodes();

    // ---- Whole-path operations
    /// Closes the path: a closing anchor at the first anchor's point is appended unless the last
    /// anchor already sits on it, in which case it is snapped there. Nothing for a closed path or
    /// one with a single anchor.
    void Close();
    /// Closes the path when its ends lie within 0.5 units (original points), dropping duplicate
    /// anchors at the end and a degenerate closing cubic. True when the path ends up closed.
    bool CloseIfEndsMeet();
    /// Reverses the node order; points, kinds, boxes and flags stay.
    void Reverse();
    /// Makes every node's current point its original point.
    void CommitPoints();
    /// Moves both points of every node, and the boxes, by (dx, dy).
    void Translate(double dx, double dy);
    /// Original points shifted by (-dx, -dy) and, with `flip`, mirrored to height - y; the current
    /// points follow; both boxes are rebuilt.
    void Rebase(double dx, double dy, double height, bool flip);
    /// Current points = the matrix applied to the original points (row vectors); boxes rebuilt.
    void ApplyMatrix(const CZM_Matrix& matrix);
    void RecomputeBounds();
    /// The tight box of the outline (all zero for an empty path).
    CZM_Bounds ComputeTightBounds() const;
    /// RecomputeBounds, then the owning list re-unites its boxes and notifies its owner.
    void RecomputeBoundsAndNotify();
    /// Length of the outline: lines plus 50-chord cubic lengths.
    double GetLength() const;
    /// Hook for callers that edited nodes directly; nothing to do at this level.
    void NotifyChanged() { }

    // ---- Node editing
    /// Converts an anchor to another node kind, adding or aligning handles. On a closed path the
    /// first and last node stand for one anchor and convert together. False, and nothing changed,
    /// for a control point, a node of another path or a path of fewer than three nodes.
    bool SetNodeKind(CZM_TalvoPathNode* anchor, CZM_NodeKind kind);
    /// Makes the anchor a cusp without moving anything; same preconditions as SetNodeKind.
    bool MakeNodeCusp(CZM_TalvoPathNode* anchor);
    /// Deletes the node and the handles that only it used, joining its neighbours. The boxes are
    /// left to the caller. False for a null node, one of another path or one without neighbours.
    bool DeleteNode(CZM_TalvoPathNode* node);
    /// Takes the last segment (a line's end anchor, or a whole cubic) off the path.
    bool RemoveLastSegment();
    /// Moves a control point to (x, y), both points; the anchor's opposite handle follows a
    /// smooth anchor's direction or mirrors for a symmetric one. Nothing for an anchor.
    static void MoveHandle(CZM_TalvoPathNode& control, double x, double y);

    // ---- The pen. While drawing, the path ends with the rubber band (the cursor anchor, two
    // control points and an end anchor that follow the mouse); the cursor is the last fixed anchor.
    /// Starts a pen path at (x, y): anchor, two control points and the cursor anchor, all there.
    void BeginPenPath(double x, double y);
    /// Appends a cubic of pen anchors; the cursor stays.
    void PenCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    /// Without `commit` the rubber band's end becomes the cursor, fixing the segment; with it the
    /// band is dropped and the cursor becomes a cusp. Either way a new band starts from the last
    /// node towards (x, y).
    void PenAddSegment(double x, double y, bool commit);
    /// The rubber band's end follows (x, y); with `adjust` its first control point does too,
    /// turning the cursor's incoming handle by the cursor's kind.
    void PenMoveEnd(double x, double y, bool adjust);
    /// Stops drawing; with `commit` the rubber band is dropped and a closed path's ends rejoin.
    void EndPenPath(bool commit);
    /// Drops the first segment (three nodes) of a path of more than three nodes.
    void RemoveFirstSegment();
    /// Moves the cursor and its adjacent control points by (dx, dy) and notifies.
    void MoveCursorBy(double dx, double dy);
    void SetCursorNodeKind(CZM_NodeKind kind);
    /// Fixes a click: a curve whose handles both lie on their anchors becomes a line (unless
    /// `mode` keeps curves); with `tryClose` a cursor within 10 units of the start closes and
    /// finishes the path. Returns the cursor, or null when the path was finished.
    CZM_TalvoPathNode* PenCommit(CZM_PenCloseMode mode, bool tryClose);

    // ---- Shapes
    /// Appends a circle of four cubics inscribed in the width of `rect`, centred on its height;
    /// the path is not closed.
    void AppendCircle(const CZM_Bounds& rect);
    /// Appends the cubic equal to the quadratic from the last node through (qx, qy) to (x, y).
    void QuadTo(double qx, double qy, double x, double y);

    // ---- Flattening
    /// Appends the outline sampled every `step` units (current points) as new anchors, each point
    /// times `factor`. Samples within 0.5 units of the last accepted point on both axes are dropped.
    /// With `subdivideLines` straight segments are cut into pieces of length `step`. Returns the
    /// length walked.
    double FlattenToNodes(CZM_TalvoNodeBuffer& out, double step, double factor, bool subdivideLines) const;
    /// Replaces the nodes by their flattened form; tight box, closed flag and containment stay.
    void FlattenInPlace(double step, double factor, bool subdivideLines);
    /// FlattenToNodes over the original points, without line subdivision.
    void FlattenOriginalToNodes(CZM_TalvoNodeBuffer& out, double step, double factor) const;
    /// The samples of FlattenToNodes appended as points, for callers that want no nodes.
    double FlattenToPoints(std::vector<CZM_PointD>& out, double step, double factor,
                           bool subdivideLines) const;
    /// The samples of FlattenOriginalToNodes appended as points.
    void FlattenOriginalToPoints(std::vector<CZM_PointD>& out, double step, double factor) const;
    /// A flattened copy (current points) keeping every distinct sample; null for an empty path.
    std::unique_ptr<CZM_TalvoPath> CopyFlattened(double step, double factor, bool subdivideLines) const;
    /// Refits the outline (original points) with fresh curves from a fine sampling. False, and the
    /// path unchanged, when there is nothing to fit. Boxes, closed flag and containment stay.
    bool Smooth();
    /// The polygon the containment tests compare: FlattenToNodes at step 5, factor 1.
    std::vector<CZM_PointD> ContainmentPolygon() const;

    // ---- Containment and hits
    /// True when `inner` lies inside the closed path `outer`; marks `inner` Inner on success.
    /// Tolerant: the boxes may differ by up to 20 units on each side (glyph overshoot).
    static bool Contains(const CZM_TalvoPath& outer, CZM_TalvoPath& inner, bool tolerant);
    /// The box part of Contains: false when the boxes alone rule the containment out.
    static bool BoundsAllowContainment(const CZM_TalvoPath& outer, const CZM_TalvoPath& inner, bool tolerant);
    /// True when some vertex of `inner` lies inside `outer` (open or closed) by the even-odd rule.
    static bool AnyPointInside(const CZM_TalvoPath& outer, const CZM_TalvoPath& inner);
    /// Even-odd test with every node, control points included, as a polygon vertex.
    bool ContainsPointRaw(double x, double y) const;
    /// The segment nearest to (x, y). Fills the hit record and the distance when given; returns at
    /// once when a segment lies within `tolerance`, else true when any segment was measured.
    bool HitTestSegments(double x, double y, CZM_TalvoPathHit* hit, double tolerance, double* distance);
    /// True when some segment passes within `tolerance` of (x, y); the hit record gets its ends.
    bool HitTestOutline(double x, double y, CZM_TalvoPathHit* hit, double tolerance, CZM_HitTest flags);

    // ---- Output
    /// Appends the path as a move followed by line and cubic records.
    void ToCommands(CZM_TalvoPathCommandList& out) const;
    /// Drives the command builder over every pass of the builder's current tool, in device points.
    /// Inner paths are bracketed as blackouts, pierce paths as pierces. False only without a cutter.
    bool EmitToCommandBuilder(const CZM_TalvoCutPointMapper* cutter,
                              CZM_TalvoCommandBuilderBase& builder) const;

    // ---- Fields
    std::uint32_t GetColor() const { return color_; }
    void SetColor(std::uint32_t color) { color_ = color; }
    CZM_Containment GetContainment() const { return containment_; }
    void SetContainment(CZM_Containment containment) { containment_ = containment; }
    bool IsInner() const { return containment_ == CZM_Containment::Inner; }
    bool IsClosed() const { return closed_; }
    void SetClosed(bool closed) { closed_ = closed; }
    bool IsPierce() const { return pierce_; }
    void SetPierce(bool pierce) { pierce_ = pierce; }
    const CZM_Bounds& GetHullBounds() const { return hullBounds_; }
    const CZM_Bounds& GetTightBounds() const { return tightBounds_; }
    void SetHullBounds(const CZM_Bounds& bounds) { hullBounds_ = bounds; }
    void SetTightBounds(const CZM_Bounds& bounds) { tightBounds_ = bounds; }
    CZM_TalvoPathList* GetOwnerList() const { return ownerList_; }
    CZM_TalvoPathNode* GetCursorNode() const { return cursorNode_; }
    void SetCursorNode(CZM_TalvoPathNode* node) { cursorNode_ = node; }

private:
    /// ApplyMatrix of a path of lines alone; false, having left the boxes, for an empty path or
    /// one with a control point.
    bool ApplyMatrixToLines(const CZM_Matrix& matrix);
    friend class CZM_TalvoPathList;
    friend class CZM_TalvoPathListReference;

    /// Index of the first anchor, or the node count when there is none.
    std::size_t FirstAnchorIndex() const;
    /// Links nodes_[index] to its neighbours in the vector and sets its path.
    void LinkAt(std::size_t index);
    void RebuildHull();
    /// Deletes the nodes after the pen's cursor (the rubber band).
    void DropAfterCursor();

    // What a transform reads and writes comes first, on as few cache lines as it can.
    NodeVector nodes_;
    CZM_Bounds hullBounds_;
    CZM_Bounds tightBounds_;
    std::uint32_t color_ = 0xffffff;  // packed 0x00BBGGRR
    CZM_Containment containment_;
    bool closed_ = false;
    bool pierce_ = false;  // output as a pierce path
    CZM_TalvoPathList* ownerList_ = nullptr;  // the list that owns this path
    CZM_TalvoPathNode* cursorNode_ = nullptr;  // the pen's last fixed anchor
};

/// True when the point lies inside the polygon by the even-odd rule, with half-open edges: a point
/// on a minimum edge is inside, on a maximum edge outside. An empty polygon contains nothing.
bool EvenOddContains(std::span<const CZM_PointD> polygon, CZM_PointD point);
