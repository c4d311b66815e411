// CZM_TalvoPathList: the outline of one drawing object: its paths in order, two cached boxes over
// all of them (hull and tight), the path being built, and a pointer back to the object that
// embeds the list.
//
// Ownership: an owning list owns its paths and deletes them when they are cleared or removed. A
// reference list (CZM_TalvoPathListReference) gathers paths owned elsewhere and never deletes
// them. The path under construction is owned by the list in both kinds until it is added.
//
// Building: MoveTo starts each path and finishes the previous one; LineTo and CurveTo extend it;
// EndPath finishes the last. Finishing adds the path and notifies the owner.
//
// The boxes are caches: operations through the list keep them current; a caller that moves nodes
// directly calls RecomputeBounds or UnionBoundsAndNotify afterwards. A list of one path, which most
// objects have, keeps no boxes of its own: its boxes are its path's, so they follow the path at
// once. Units are storage units (1/96 inch) except for the node searches, which take inches.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/matrix.h"
#include "geometry/math/point.h"
#include "geometry/paths/inline_vector.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_flags.h"
#include "geometry/paths/path_hit.h"
#include "geometry/paths/path_list_owner.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

class CZM_TalvoPathListReference;

class CZM_TalvoPathList {
public:
    explicit CZM_TalvoPathList(CZM_TalvoPathListOwner* owner = nullptr);
    virtual ~CZM_TalvoPathList();
    CZM_TalvoPathList(const CZM_TalvoPathList&) = delete;
    CZM_TalvoPathList& operator=(const CZM_TalvoPathList&) = delete;

    bool IsReference() const { return isReference_; }
    CZM_TalvoPathListOwner* GetOwner() const { return owner_; }

    // ---- Paths
    /// Deletes every path and the one under construction, and zeroes the boxes. A reference list
    /// only forgets its entries.
    virtual void Clear();
    /// Adds a finished path (leading control points stripped) and grows the boxes by it: the first
    /// path sets them; a later path whose hull is all zero leaves them alone. Null adds nothing.
    /// No notification; the path's own boxes are taken as they are.
    CZM_TalvoPath* AddPath(std::unique_ptr<CZM_TalvoPath> path);
    /// Moves every path of `source`, a list that owns its paths, to the end of this one, as AddPath
    /// would add them in order, and notifies once; `source` is left empty. No node is copied.
    void TakePathsOf(CZM_TalvoPathList& source);
    CZM_TalvoPath* GetPath(std::ptrdiff_t index) const;
    int GetPathCount() const { return static_cast<int>(paths_.size()); }
    std::span<CZM_TalvoPath* const> Paths() const { return paths_; }
    /// Removes and deletes a path of this list, re-unites the boxes and notifies. Not in the
    /// list: nothing.
    virtual void RemovePath(CZM_TalvoPath* path);
    void RemovePathAt(std::ptrdiff_t index) { RemovePath(GetPath(index)); }
    /// RemovePath for many paths at once: one pass over the list, one box union, one notification.
    virtual void RemovePaths(std::span<CZM_TalvoPath* const> doomed);
    /// Appends copies of every source path, then (SkipInner) drops the contained paths among all of
    /// this list's paths, and notifies. Returns the number of source paths visited.
    int AppendCopies(const CZM_TalvoPathList* source, CZM_PathCopy flags);
    /// The same for the source path at `index`; true when a copy was added.
    bool AppendCopyOf(const CZM_TalvoPathList* source, std::ptrdiff_t index, CZM_PathCopy flags);
    /// Adds every path (skipping inner ones when `outerOnly`) to the destination as it is, giving
    /// each the owner's stroke colour (white without an owner or for a reference list).
    void CollectOutlinePaths(CZM_TalvoPathListReference& destination, bool outerOnly);

    // ---- Containment
    /// Marks every path that lies inside another path of the list Inner, the others Outer (a lone
    /// path Only), and clears the dirty flag.
    virtual void ClassifyContainment();
    /// Deletes the paths of kind Inner (classifying first when dirty), keeping the others' order.
    /// Boxes and the dirty flag stay; nothing is notified.
    virtual void RemoveContainedPaths();
    bool IsContainmentDirty() const { return containmentDirty_; }

    // ---- Bounds and counts
    const CZM_Bounds& GetHullBounds() const
    {
        if (ownBoxes_)
            return extra_->boxes.hull;
        return paths_.size() == 1 ? paths_.front()->GetHullBounds() : kNoBounds;
    }
    const CZM_Bounds& GetTightBounds() const
    {
        if (ownBoxes_)
            return extra_->boxes.tight;
        return paths_.size() == 1 ? paths_.front()->GetTightBounds() : kNoBounds;
    }
    /// Asks the processor for the boxes, wherever they lie (a list of one path keeps them in its
    /// path), once the list's own bytes have come: a walk over the outlines of many objects asks
    /// a few objects ahead.
    void AskForBoxes() const
    {
        if (ownBoxes_)
            __builtin_prefetch(&extra_->boxes);
        else if (paths_.size() == 1)
            __builtin_prefetch(&paths_.front()->GetHullBounds());
    }
    /// Whether the hull may leave out a path: one whose nodes all lay on the origin when it was
    /// appended to a list that held a path already (its all-zero box would have pulled the hull
    /// to the origin). Cleared when the boxes are united over every path again.
    bool HullMayLeaveOutAPath() const { return hullLeavesOutAPath_; }
    /// Every path recomputes its boxes, then the list's boxes become their union. An empty list
    /// keeps its boxes. No notification.
    void RecomputeBounds();
    /// The list's boxes become the union of the paths' boxes as they are; then the owner is told
    /// of the bounds and of the changed outline.
    void UnionBoundsAndNotify();
    int GetNodeCount() const;
    /// Every path gives back its node vector's spare room (CZM_TalvoPath::ReleaseSpareRoom).
    void ReleaseSpareRoom();
    /// The segments of all paths: CountAnchors summed.
    int GetSegmentCount() const;
    bool HasMultiNodePath() const;

    // ---- Operations on every path
    /// Returns how many paths are closed afterwards.
    int CloseAllIfEndsMeet();
    /// Returns how many paths it closed.
    int CloseOpenPaths();
    /// Returns the path count.
    int ReverseAll();
    void CommitAll();
    void ClearHandleMarks();
    /// Moves every path; boxes re-united and the owner notified, also when empty.
    void TranslateAll(double dx, double dy);
    /// Moves every path, and the list's boxes with them; no notification.
    void TranslateQuietly(double dx, double dy);
    /// Rebase of every path, boxes re-united and notified; nothing at all for an empty list.
    void RebaseAll(double dx, double dy, double height, bool flip);
    /// Current points from the original points through the matrix; boxes re-united, no notification.
    void TransformAll(const CZM_Matrix& matrix);
    void FlattenAll(double step, double factor, bool subdivideLines);

    // ---- Building
    /// Nothing to prepare; builders call it before their first move.
    void BeginPath() { }
    /// Finishes the path under construction by the flags and returns it, or null when there is
    /// none. A deciding Detach discards the path; DetachEditPath hands it over instead.
    CZM_TalvoPath* EndPath(CZM_PathEnd flags);
    /// Takes the path under construction out of the list unfinished; null when there is none.
    [[nodiscard]] std::unique_ptr<CZM_TalvoPath> DetachEditPath();
    /// Finishes the path under construction by the flags and starts a new one at (x, y).
    CZM_TalvoPath* MoveTo(double x, double y, CZM_PathEnd flags);
    /// The same, starting with the given node.
    CZM_TalvoPath* MoveToNode(std::unique_ptr<CZM_TalvoPathNode> node, CZM_PathEnd flags);
    /// A line to (x, y); starts a path (finishing any previous one if its ends meet) when none is
    /// under construction.
    void LineTo(double x, double y);
    void LineToNode(std::unique_ptr<CZM_TalvoPathNode> node);
    /// A cubic; nothing without a path under construction.
    void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void CurveToNodes(std::unique_ptr<CZM_TalvoPathNode> control1,
                      std::unique_ptr<CZM_TalvoPathNode> control2, std::unique_ptr<CZM_TalvoPathNode> end);
    /// As CurveToNodes, the path's boxes left as they were (see CZM_TalvoPath): the list's and its
    /// owner's boxes are then only right once RecomputeBounds has run.
    void CurveToNodesLeavingBoxes(std::unique_ptr<CZM_TalvoPathNode> control1,
                                  std::unique_ptr<CZM_TalvoPathNode> control2,
                                  std::unique_ptr<CZM_TalvoPathNode> end);
    /// First and last point of the path under construction; (0, 0) when there is none.
    CZM_PointD GetEditPathStart() const;
    CZM_PointD GetEditPathEnd() const;
    /// The path being built or drawn, or null.
    CZM_TalvoPath* GetEditPath() const
    {
        if (unfinished_ != nullptr)
            return unfinished_.get();
        return extra_ && extra_->pen ? extra_->pen->drawn : nullptr;
    }
    /// Makes a path of this list the one being drawn (the pen keeps its path in the list while it
    /// draws). A path under construction that is not in the list is deleted first.
    void SetEditPath(CZM_TalvoPath* pathInList);

    // ---- The pen: it draws `GetEditPath()`, which stays in the list while it is drawn. Each
    // operation below does nothing (false, null or (0, 0)) without one. After begin, end and
    // commit the boxes are re-united over all paths and the owner is told.
    /// Finishes any path being drawn and starts a new pen path at (x, y).
    CZM_TalvoPath* BeginPenPath(double x, double y);
    void EndPenPath(CZM_PenEnd flags);
    void PenAddSegment(double x, double y, bool commit);
    void PenMoveEnd(double x, double y, bool adjust);
    /// A click of the pen; true when it closed and finished the path.
    bool PenCommit(CZM_PenCloseMode mode, bool tryClose);
    void PenRemoveFirstSegment();
    bool IsCursorNode(const CZM_TalvoPathNode* node) const;
    /// The cursor's current point, or (0, 0).
    CZM_PointD GetCursorPoint() const;
    void SetCursorNodeKind(CZM_NodeKind kind);
    void MoveCursorBy(double dx, double dy);
    /// Continues drawing a path of this list from one of its end nodes (a first node is brought
    /// to the end by reversing the path); with `moveEnd` a rubber band starts from it.
    bool SetEditPathFromNode(CZM_TalvoPathNode* node, bool moveEnd);
    /// Takes the closing cubic off the first path for the pen to redraw, handing out its points.
    bool ResumeLastCurve(CZM_PointD& control1, CZM_PointD& control2, CZM_PointD& end);
    /// Puts a cubic back onto the end of the first path and draws on from it.
    bool ResumeWithCurve(CZM_PointD control1, CZM_PointD control2, CZM_PointD end);

    // ---- Shape builders: each finishes the path under construction (closing it if its ends
    // meet; AddEllipseInRect always closes it), then adds its shape as a closed path and notifies.
    // Rectangles are {left x1, top y1, right x2, bottom y2} in storage units.
    void AddRectangle(const CZM_Bounds& rect);
    /// Corners of radius r, limited to half the width and half the height.
    void AddRoundedRectangle(const CZM_Bounds& rect, double radius);
    /// A circle whose diameter is the width, centred on the rectangle's middle height.
    void AddEllipse(const CZM_Bounds& rect);
    /// The ellipse inscribed in the rectangle.
    void AddEllipseInRect(const CZM_Bounds& rect);
    /// The quadratic from the last node through (qx, qy) to (x, y) as a cubic; nothing without a
    /// path under construction that has a node.
    void QuadTo(double qx, double qy, double x, double y);
    /// The same cubic, its second control point found from the first.
    void QuadToFromLast(double qx, double qy, double x, double y);

    // ---- Hit tests and node searches
    /// True when the point lies inside an odd number of closed paths, or within 4 units (widened
    /// by the hit-test extra under Wide) of an open path. OuterOnly skips inner paths.
    bool HitTestOutline(double x, double y, CZM_HitTest flags);
    /// True when the point lies inside an odd number of the paths, an open one taken as closed
    /// from its end to its start: the area that a clip outline lets show.
    bool EnclosesPoint(double x, double y) const;
    /// The nearest segment over all paths (OuterOnly: outer paths only). True as soon as one lies
    /// within `tolerance`, else when any path was measured; the hit path's control point counts.
    bool HitTestSegments(double x, double y, CZM_TalvoPathHit& hit, double tolerance, CZM_HitTest flags,
                         double* distance);
    /// True at the first path whose outline passes within `tolerance`, with the same flags.
    bool HitTestAnyOutline(double x, double y, CZM_TalvoPathHit* hit, double tolerance, CZM_HitTest flags);
    /// Appends the nodes inside the rectangle (inches) that pass the flags; returns the vector's size.
    int CollectNodesInRect(double x, double y, double width, double height,
                           std::vector<CZM_TalvoPathNode*>& nodes, CZM_NodeSearch flags);
    /// The node nearest to (x, y) inches within a few units, or the hit path's control point.
    CZM_TalvoPathNode* FindNearestNode(double x, double y, CZM_NodeSearch flags, double* distance);
    /// The first node within 3 units of (x, y) inches that passes the flags.
    CZM_TalvoPathNode* FindNodeAt(double x, double y, CZM_NodeSearch flags);
    void SetHitPath(CZM_TalvoPath* path);
    /// The path of this list that holds the node (one of its paths, or the one the pen draws), or
    /// null: the node's nearer chain end, then the path that ends there.
    CZM_TalvoPath* PathOf(const CZM_TalvoPathNode* node) const;

protected:
    CZM_TalvoPathList(CZM_TalvoPathListOwner* owner, bool isReference);

    /// A path handed to AddPath: an owning list's paths_ owns it from here on, a reference list
    /// keeps it aside until it goes.
    virtual void Adopt(std::unique_ptr<CZM_TalvoPath> path);
    /// Tells the owner that the boxes changed (owning lists with an owner only).
    void NotifyBounds();
    /// NotifyBounds, then tells the owner that the outline changed.
    void NotifyBoundsAndOutline();
    /// The list's boxes become the union of the paths' boxes (all zero when there is none).
    void UniteBounds();
    /// Appends a path to `paths_`, links it back and grows the boxes (the AddPath rules).
    void AppendEntry(CZM_TalvoPath* path);
    /// Classifies when the dirty flag is set.
    void ClassifyIfDirty();
    void DeletePath(CZM_TalvoPath* path);
    /// The boxes stay as they are while the paths change without their union being taken again
    /// (the lone path leaves, or a second one joins): a list that shares its lone path's boxes
    /// takes a copy of its own.
    void KeepOwnBoxes();

    // Owned by an owning list. Most lists hold one path, which stays inside the list.
    CZM_InlineVector<CZM_TalvoPath*, 1> paths_;

private:
    /// The boxes of a list that does not share its lone path's: one of several paths or none, or
    /// one whose boxes were left as they were when its other paths went.
    struct OwnBoxes {
        CZM_Bounds hull;
        CZM_Bounds tight;
    };
    /// What only the pen sets.
    struct PenPart {
        CZM_TalvoPath* drawn = nullptr;  // a path of paths_ that the pen draws
        CZM_TalvoPath* hit = nullptr;  // the path whose control point a hit test also grabs
    };
    /// What few lists hold: their own boxes and the pen's part. Made on the first write of
    /// anything but the default and let go when all of it is back to the default; a list of
    /// several paths keeps its boxes in as many bytes as it did within itself.
    struct ExtraPart {
        OwnBoxes boxes;  // read while ownBoxes_ is set
        std::unique_ptr<PenPart> pen;
    };
    static constexpr CZM_Bounds kNoBounds {};

    /// Applies the end flags to the path under construction and, unless detached, adds it and
    /// notifies. The path under construction is gone afterwards.
    CZM_TalvoPath* FinishEditPath(CZM_PathEnd flags);
    /// Makes a new path the one under construction.
    CZM_TalvoPath* StartEditPath(std::unique_ptr<CZM_TalvoPath> path);
    /// The node search rules shared by CollectNodesInRect and FindNodeAt.
    bool PassesNodeFlags(const CZM_TalvoPathNode& node, CZM_NodeSearch flags) const;
    template <typename Visit> void ForEachSearchableNode(CZM_NodeSearch flags, Visit&& visit);
    /// Boxes re-united over every path, then the owner told of the bounds.
    void UnitePenBounds();
    /// The path being drawn is no longer drawn; one still under construction joins the list.
    void ReleaseEditPath();
    /// The path of paths_ that the pen draws, or null.
    void SetDrawnPath(CZM_TalvoPath* path);
    /// The list's boxes become these, kept as its own.
    void SetOwnBoxes(const CZM_Bounds& hull, const CZM_Bounds& tight);
    /// The list's boxes become its lone path's (all zero without a path).
    void ShareLonePathBoxes();
    CZM_TalvoPath* HitPath() const { return extra_ && extra_->pen ? extra_->pen->hit : nullptr; }
    /// The pen's part, made on first use; Tidy lets it go once it is back to the defaults.
    PenPart& EditPen();
    ExtraPart& EditExtra();
    /// Lets the pen's part and then the extra part go once they hold nothing but the defaults.
    void Tidy();

    std::unique_ptr<CZM_TalvoPath> unfinished_;  // the path under construction, not yet in paths_
    CZM_TalvoPathListOwner* owner_ = nullptr;
    std::unique_ptr<ExtraPart> extra_;

protected:
    bool containmentDirty_ = true;
    bool hullLeavesOutAPath_ = false;

private:
    bool isReference_ = false;  // beside the flags above, so that they share a word
    bool ownBoxes_ = false;  // the boxes are the extra part's, not the lone path's
};
