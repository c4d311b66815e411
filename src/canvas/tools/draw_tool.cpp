/*
 * Draws and edits Bezier paths node by node. A press either edits an existing node or segment at
 * once or starts a node drag; moves pull handles or let the live end follow the pointer; the
 * release commits the segment and usually an undo step. While drawing, the path carries a
 * temporary piece behind its cursor node, the rubber band, which is stripped before a step is
 * recorded and restored afterwards. The document's tool data holds the path pointer and the node
 * counter, so LiveShape checks that pointer against the page by id before the path is used.
 */
#include "canvas/tools/draw_tool.h"

#include "canvas/tools/canvas_tools.h"
#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/page_hit_test.h"
#include "canvas/tools/tool_canvas.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "objects/styles/style_record.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_items_bezier.h"
#include "string_ids/canvas_tools.h"
#include "ui/dialogs/dialog.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

namespace {

// Pointer positions arrive in document inches and nodes are stored in 1/96 inch, so points are
// multiplied by this before hit tests and pen calls.
constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;
constexpr double kSegmentTolerance = 1.8;  // 1/96 inch
// The path in progress: its outline with small node markers.
constexpr CZM_DrawFlags kPathDrawFlags
    = CZM_DrawFlags::Stroke | CZM_DrawFlags::NodeMarkers | CZM_DrawFlags::SmallMarkers;

// Cursor ids of the pen.
namespace Cursor {
constexpr int AddNode = 6;
constexpr int InsertNode = 7;
constexpr int RemoveNode = 8;
constexpr int Continue = 9;
// Used over both ends of the path being drawn: the first node, where a press closes it, and the
// cursor node, where a press makes a cusp.
constexpr int OnEnd = 10;
constexpr int Idle = 11;
}  // namespace Cursor

/// The anchors of a path up to and including `last` (the whole path without it).
template <typename Visit>
void ForEachAnchor(const CZM_TalvoPath& path, const CZM_TalvoPathNode* last, Visit&& visit)
{
    // While drawing, the cursor node is passed as `last`, which keeps the rubber band's own end,
    // lying under the pointer, from being found. The node `last` itself is still visited; a null
    // `last` matches no node, so the walk reaches the end.
    for (const auto& node : path.Nodes()) {
        if (node->IsAnchor()) {
            visit(*node);
        }
        if (node.get() == last) {
            break;
        }
    }
}

/// The anchor of the path nearest to the point (storage units) within the tolerance.
CZM_TalvoPathNode* NearestAnchor(const CZM_TalvoPath& path, const CZM_TalvoPathNode* last, CZM_PointD p,
                                 double tolerance)
{
    // Starting from the tolerance makes it an exclusive limit: with 4.0, anchors at distances 3
    // and 2 give the second, and one at exactly 4.0 gives null. Between equal distances the
    // earlier anchor wins.
    CZM_TalvoPathNode* best = nullptr;
    double bestDistance = tolerance;
    ForEachAnchor(path, last, [&](const CZM_TalvoPathNode& node) {
        const double d = std::hypot(node.x - p.x, node.y - p.y);
        if (d < bestDistance) {
            bestDistance = d;
            best = const_cast<CZM_TalvoPathNode*>(&node);
        }
    });
    return best;
}

/// Distinct anchor positions of a path: a path needs two to be worth keeping.
int DistinctAnchors(const CZM_TalvoPath& path)
{
    // Each anchor is compared with the positions already kept, half a unit per axis. Anchors at
    // (0,0), (0.4,0.3) and (10,0) count as two, because the second falls together with the first.
    std::vector<CZM_PointD> seen;
    ForEachAnchor(path, nullptr, [&](const CZM_TalvoPathNode& node) {
        const CZM_PointD p = node.Point();
        const bool known = std::any_of(seen.begin(), seen.end(), [&](CZM_PointD q) {
            return std::abs(q.x - p.x) < 0.5 && std::abs(q.y - p.y) < 0.5;
        });
        if (!known) {
            seen.push_back(p);
        }
    });
    return static_cast<int>(seen.size());
}

bool IsEndAnchor(const CZM_TalvoPath& path, const CZM_TalvoPathNode& node)
{
    // A closed path has no ends, so a press on any of its anchors is treated as one on an inner
    // node.
    return !path.IsClosed() && (&node == path.GetAnchorFromStart(0) || &node == path.GetAnchorFromEnd(0));
}

/// Adds a node to the object's hit segment at p (storage units); the path's boxes follow.
bool InsertNodeOnSegment(CZM_TalvoObject& object, const CZM_TalvoPathHit& hit, CZM_PointD p)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    // The object's call takes inches, while the hit test worked in storage units, hence the
    // division. The hit must come from a successful test, since its path is used right after.
    if (!object.InsertNodeOnSegment(p.x / k, p.y / k, hit.startNode, hit.endNode))
        return false;
    hit.path->RecomputeBoundsAndNotify();
    return true;
}

}  // namespace

CZM_TalvoToolUI_Draw::CZM_TalvoToolUI_Draw(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoToolUI(canvas)
{ }

CZM_TalvoToolUI_Draw::~CZM_TalvoToolUI_Draw() = default;

CZM_TalvoPage* CZM_TalvoToolUI_Draw::Page() const
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    return workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
}

CZM_TalvoDocument* CZM_TalvoToolUI_Draw::Document() const
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    return workspace != nullptr ? workspace->GetDocument() : nullptr;
}

CZM_TalvoObject* CZM_TalvoToolUI_Draw::GetPathInProgress() const
{
    // Returns the stored pointer as it is, without checking that the page still holds the object;
    // LiveShape does that.
    const CZM_TalvoDocument* document = Document();
    return document != nullptr ? document->GetToolData().pathInProgress : nullptr;
}

void CZM_TalvoToolUI_Draw::SetShape(CZM_TalvoObject* shape)
{
    if (CZM_TalvoDocument* document = Document()) {
        document->GetToolData().pathInProgress = shape;
        if (shape == nullptr) {
            document->GetToolData().penCounter = 0;
        }
    }
    // The id is noted while the object is at hand, so LiveShape can later search the page without
    // touching a pointer that may be stale. -1 stands for no shape.
    shapeId_ = shape != nullptr ? shape->GetId() : -1;
}

void CZM_TalvoToolUI_Draw::AdoptPath(CZM_TalvoObject& shape)
{
    // An unfinished step belongs to the previous path and is dropped. The counter is then raised
    // to at least 1, or the next release would take its node for the first of a new path and
    // remove the path's first segment.
    pending_.reset();
    SetShape(&shape);
    if (CZM_TalvoDocument* document = Document()) {
        document->GetToolData().penCounter = std::max(document->GetToolData().penCounter, 1);
    }
}

CZM_TalvoObject* CZM_TalvoToolUI_Draw::LiveShape()
{
    CZM_TalvoObject* shape = GetPathInProgress();
    if (shape == nullptr) {
        return nullptr;
    }
    // The page may have lost the path (undo, a deleted page): look it up by id, never through the
    // stored pointer, and forget it unless it is that very object still being drawn.
    CZM_TalvoPage* page = Page();
    CZM_TalvoObject* found = page != nullptr ? page->FindObjectById(shapeId_) : nullptr;
    // The order matters: the shape is dereferenced only after the page has returned that same
    // object. A shape without an edit path, such as one that was closed, is forgotten too,
    // together with its open undo step.
    if (found != shape || shape->GetPathList().GetEditPath() == nullptr) {
        SetShape(nullptr);
        pending_.reset();
        return nullptr;
    }
    return shape;
}

// Storage units, in two steps rather than scaled with the zoom: an anchor 3 units away is hit at
// zoom 1 but not at zoom 2.
double CZM_TalvoToolUI_Draw::NodeTolerance() const
{
    return Canvas().GetZoom() <= 1.0 ? 4.0 : 1.8;
}

// Turns the point about the live end to the nearest multiple of 45 degrees and keeps its distance.
// Without a live end the point comes back unchanged.
CZM_PointD CZM_TalvoToolUI_Draw::ConstrainToEnd(CZM_PointD point) const
{
    const CZM_TalvoObject* shape = GetPathInProgress();
    const CZM_TalvoPath* path = shape != nullptr ? shape->GetPathList().GetEditPath() : nullptr;
    const CZM_TalvoPathNode* end = path != nullptr ? path->GetCursorNode() : nullptr;
    if (end == nullptr) {
        return point;
    }
    const CZM_PointD from {end->x / kUnits, end->y / kUnits};
    const double dx = point.x - from.x;
    const double dy = point.y - from.y;
    const double length = std::hypot(dx, dy);
    double degrees = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    // Half a step is added away from zero because trunc rounds towards zero. 50 becomes 72.5 and
    // then 45; -30 becomes -52.5 and then -45, where adding +22.5 would have given 0.
    degrees += degrees < 0.0 ? -22.5 : 22.5;
    const double snapped = std::trunc(degrees / 45.0) * 45.0 * std::numbers::pi / 180.0;
    return {from.x + length * std::cos(snapped), from.y + length * std::sin(snapped)};
}

// Ends the pen path so that an undo item or snapshot sees committed nodes alone.
// RememberEditedPath has to run before it, since the edit path can no longer be asked for
// afterwards, and RestoreRubberBand undoes it.
void CZM_TalvoToolUI_Draw::StripRubberBand(CZM_TalvoObject& shape)
{
    CZM_TalvoPathList& list = shape.GetPathList();
    CZM_TalvoPath* path = list.GetEditPath();
    if (path == nullptr) {
        return;
    }
    // The handle the cursor's last drag pulled out survives the rubber band going.
    const CZM_TalvoPathNode* cursor = path->GetCursorNode();
    // Cleared first, so a handle kept from an earlier strip cannot end up on this cursor node. An
    // anchor directly behind the cursor means a straight band and leaves nothing to save.
    savedHandle_.reset();
    if (cursor != nullptr && cursor->next != nullptr && cursor->next->IsControlPoint()) {
        savedHandle_ = cursor->next->Point();
    }
    list.EndPenPath(CZM_PenEnd::Commit);
}

void CZM_TalvoToolUI_Draw::RestoreRubberBand(CZM_TalvoObject& shape)
{
    CZM_TalvoPathList& list = shape.GetPathList();
    CZM_TalvoPath* path = list.GetPathCount() > 0 ? list.GetPath(list.GetPathCount() - 1) : nullptr;
    // The last path is the default; the remembered index wins while it is in range. In an object
    // with three paths and index 0, drawing resumes on the first path rather than the third.
    if (editedPathIndex_ >= 0 && editedPathIndex_ < list.GetPathCount()) {
        path = list.GetPath(editedPathIndex_);
    }
    CZM_TalvoPathNode* last = path != nullptr ? path->GetAnchorFromEnd(0) : nullptr;
    // An empty list or path has no anchor to resume from, and the object then stays without a live
    // end.
    if (last == nullptr || !list.SetEditPathFromNode(last, true)) {
        return;
    }
    if (savedHandle_ && last->next != nullptr && last->next->IsControlPoint()) {
        last->next->SetBothPoints(*savedHandle_);
    }
    savedHandle_.reset();
}

void CZM_TalvoToolUI_Draw::RememberEditedPath(CZM_TalvoObject& shape)
{
    const CZM_TalvoPathList& list = shape.GetPathList();
    // An index is kept instead of a pointer, because it must still name the path after its editing
    // has ended. Without an edit path it is -1, which makes RestoreRubberBand fall back to the
    // last path.
    editedPathIndex_ = -1;
    for (int i = 0; i < list.GetPathCount(); ++i) {
        if (list.GetPath(i) == list.GetEditPath()) {
            editedPathIndex_ = i;
        }
    }
}

bool CZM_TalvoToolUI_Draw::OnMouseDown(int vx, int vy, std::uint32_t modifiers)
{
    CZM_TalvoPage* page = Page();
    if (page == nullptr) {
        return false;
    }
    double x = 0.0;
    double y = 0.0;
    Canvas().ViewToDocument(vx, vy, x, y);
    CZM_PointD point {x, y};
    if (CZM_TalvoObject* shape = LiveShape()) {
        if ((modifiers & KeyModifier::Shift) != 0) {
            point = ConstrainToEnd(point);
        }
        // True means the press was used up by an edit of the path. False means a node is to be
        // placed, with onStartNode_ set when that node closes the path.
        if (PressOnPath(*shape, point)) {
            return true;
        }
        Canvas().SetCursor(Cursor::AddNode, false);
        BeginNodeDrag(*page, point, false);
        return true;
    }
    bool newShape = false;
    // On false a path in progress has been set, either a new one or an existing one taken up, and
    // the node drag can begin on it.
    if (PressWithoutPath(*page, point, newShape)) {
        return true;
    }
    BeginNodeDrag(*page, point, newShape);
    return true;
}

// Tries the targets in a fixed order: first node, cursor node, inner anchor, segment. Anchors come
// before segments because a point on an anchor also lies on the segments that meet there.
bool CZM_TalvoToolUI_Draw::PressOnPath(CZM_TalvoObject& shape, CZM_PointD point)
{
    CZM_TalvoPath* path = shape.GetPathList().GetEditPath();
    const CZM_TalvoPathNode* cursor = path->GetCursorNode();
    const CZM_PointD p {point.x * kUnits, point.y * kUnits};
    CZM_TalvoPathNode* node = NearestAnchor(*path, cursor, p, NodeTolerance());
    if (node != nullptr) {
        // With one node placed, the first node is also the cursor, and a press on it must not
        // count as closing.
        if (node == path->GetAnchorFromStart(0) && node != cursor) {
            onStartNode_ = true;
            return false;  // the node drag closes the path on it
        }
        if (node == cursor) {
            EditPathAsOneStep(shape, [&] {
                // Making the end a cusp can bend its straight segment: that is a change to record.
                const CZM_TalvoPath& edited = *shape.GetPathList().GetEditPath();
                const std::string before = CZM_UndoActionItem_Talvo_DrawBezierPath::FormatPoints(edited);
                shape.GetPathList().SetCursorNodeKind(CZM_NodeKind::Cusp);
                // The kind alone is not compared, just the points. If they are unchanged the
                // change count stays 0 and EditPathAsOneStep writes no step.
                if (CZM_UndoActionItem_Talvo_DrawBezierPath::FormatPoints(edited) != before) {
                    CZM_TalvoObject::AddToChangeCount(1);
                }
            });
        } else {
            Canvas().SetCursor(Cursor::RemoveNode, false);
            EditPathAsOneStep(shape, [&] {
                CZM_TalvoPath* edited = shape.GetPathList().GetEditPath();
                // Searched again by position: EditPathAsOneStep ends and resumes the pen path
                // before this runs, so nodes found earlier are not relied on.
                CZM_TalvoPathNode* target
                    = NearestAnchor(*edited, edited->GetCursorNode(), p, NodeTolerance());
                if (target != nullptr && edited->DeleteNode(target)) {
                    edited->RecomputeBoundsAndNotify();
                    CZM_TalvoObject::AddToChangeCount(1);
                }
            });
        }
        RepaintPath();
        return true;
    }
    CZM_TalvoPathHit hit;
    double distance = 0.0;
    // The rubber band ends at the pointer and would be hit at nearly every press. A segment counts
    // only if its end node is not past the cursor: with the cursor at index 6, an end node at 3
    // passes and one at 9 does not.
    if (path->HitTestSegments(p.x, p.y, &hit, kSegmentTolerance, &distance) && distance <= kSegmentTolerance
        && hit.endNode != nullptr && path->IndexOf(hit.endNode) <= path->IndexOf(cursor)) {
        Canvas().SetCursor(Cursor::InsertNode, false);
        EditPathAsOneStep(shape, [&] {
            CZM_TalvoPath* edited = shape.GetPathList().GetEditPath();
            CZM_TalvoPathHit again;
            double d = 0.0;
            if (edited->HitTestSegments(p.x, p.y, &again, kSegmentTolerance, &d)
                && InsertNodeOnSegment(shape, again, p)) {
                CZM_TalvoObject::AddToChangeCount(1);
            }
        });
        RepaintPath();
        return true;
    }
    return false;
}

// Decides what a press does when no path is being drawn: remove an inner node, take up a path at
// its end, insert a node on a segment, or start a new path. The return value is true when the
// press needs no node drag.
bool CZM_TalvoToolUI_Draw::PressWithoutPath(CZM_TalvoPage& page, CZM_PointD point, bool& newShape)
{
    onStartNode_ = false;
    onEndNode_ = false;
    continuing_ = false;
    takenUpAtStart_ = false;
    pending_.reset();
    if (CZM_TalvoDocument* document = Document()) {
        // Zero tells the release that the next node is the first of a new path; taking up an
        // existing path sets it to 1 further down.
        document->GetToolData().penCounter = 0;
    }
    CZM_TalvoSelection& selection = page.GetSelection();
    CZM_TalvoObject* hit = HitTestPageObjects(Canvas(), page, point.x, point.y, 2.0);
    const CZM_PointD p {point.x * kUnits, point.y * kUnits};
    // A group offers no nodes here, so a press on one starts a new path.
    if (hit != nullptr && !hit->IsGroup()) {
        CZM_TalvoPathList& list = hit->GetPathList();
        for (int i = 0; i < list.GetPathCount(); ++i) {
            CZM_TalvoPath* path = list.GetPath(i);
            CZM_TalvoPathNode* node = NearestAnchor(*path, nullptr, p, NodeTolerance());
            // Anchors of all the object's paths are tried before any segment is, so a node in a
            // later path wins over a segment in an earlier one.
            if (node == nullptr) {
                continue;
            }
            if (!IsEndAnchor(*path, *node)) {
                // An inner node: removed as one step through the node selection.
                selection.Clear();
                selection.GetNodeSelection().Clear();
                selection.GetNodeSelection().ToggleNode(hit, node, path, CZM_NodeToggle {});
                Canvas().DeleteSelectedNodes();
                return true;
            }
            // An end node: the path goes on from there, turned round when it is the first.
            selection.Clear();
            // Worked out before SetEditPathFromNode, which may turn the path round and so change
            // the node's neighbours. A path of a single node does not count as taken up at its
            // start.
            const bool atStart = node->prev == nullptr && node->next != nullptr;
            if (!list.SetEditPathFromNode(node, false)) {
                return true;
            }
            takenUpAtStart_ = atStart;
            SetShape(hit);
            continuing_ = true;
            // This first press adds no node: a drag pulls a handle out of the end node, and the
            // release clears the flag and records just that.
            pullFromCursor_ = true;
            if (CZM_TalvoDocument* document = Document()) {
                // The path already has nodes, so the release must not remove its first segment as
                // it does for a new path.
                document->GetToolData().penCounter = 1;
            }
            selection.Add(hit, false, false);
            return false;
        }
        CZM_TalvoPathHit segment;
        double distance = 0.0;
        if (list.HitTestSegments(p.x, p.y, segment, kSegmentTolerance, CZM_HitTest::Plain, &distance)
            && distance <= kSegmentTolerance && segment.endNode != nullptr) {
            InsertNodeInto(page, *hit, p);
            return true;
        }
    }
    selection.Clear();
    auto created = std::make_unique<CZM_TalvoObjectShape>();
    created->SetName("<path>");
    // Taken before the move, after which `created` is empty.
    CZM_TalvoObject* shape = created.get();
    if (!page.AddLayer(std::move(created), CZM_LayerFlags::NextColor, nullptr)) {
        return true;
    }
    // Must come before the next LiveShape call, which forgets a shape that has no edit path.
    shape->GetPathList().BeginPenPath(p.x, p.y);
    SetShape(shape);
    newShape = true;
    selection.Add(shape, false, true);
    Canvas().GetWorkspace()->RefreshProperties(false);
    return false;
}

void CZM_TalvoToolUI_Draw::InsertNodeInto(CZM_TalvoPage& page, CZM_TalvoObject& object, CZM_PointD p)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    std::unique_ptr<CZM_UndoAction_Talvo> action
        = workspace->NewUndoAction(CZM_String(strings::UndoAddNode), 0);
    // The count is shared by all objects. Starting from zero lets the test below tell whether this
    // insertion changed anything.
    CZM_TalvoObject::ResetChangeCount();
    // The step holds the object that takes the node.
    if (action != nullptr
        && (!action->SaveUndoSnapshot(CZM_UndoMode::Items)
            || !action->BeginObjectEdit(page, {&object}, {}, CZM_GroupsInEdit::StayWhole))) {
        // If the step cannot be opened, the node is still inserted, just without undo.
        action.reset();
    }
    CZM_TalvoPathList& list = object.GetPathList();
    CZM_TalvoPathHit hit;
    double distance = 0.0;
    // The segment is looked up after the object edit has begun, so no node pointer from before it
    // is used.
    if (list.HitTestSegments(p.x, p.y, hit, kSegmentTolerance, CZM_HitTest::Plain, &distance)
        && hit.endNode != nullptr && hit.path != nullptr && InsertNodeOnSegment(object, hit, p)) {
        object.RefreshGeometry(CZM_TransformFlags::None);
        CZM_TalvoObject::AddToChangeCount(1);
    }
    // The step is added only if a node went in and both closing calls succeed; otherwise the
    // action is dropped on return.
    if (action != nullptr && CZM_TalvoObject::GetChangeCount(false) != 0 && action->EndObjectEdit()
        && action->SaveRedoSnapshot(CZM_UndoMode::Items)) {
        workspace->AddUndoAction(std::move(action));
    }
    CZM_TalvoToolCanvas& canvas = Canvas();
    canvas.RedrawObjectsLayer();
    canvas.ClearFeedback();
    canvas.DrawSelection(canvas.GetComposedView());
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

void CZM_TalvoToolUI_Draw::BeginNodeDrag(CZM_TalvoPage& page, CZM_PointD point, bool newShape)
{
    CZM_TalvoObject* shape = GetPathInProgress();
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (shape == nullptr || workspace == nullptr) {
        return;
    }
    (void)page;
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoPathList& list = shape->GetPathList();
    handleOffset_ = {};
    if (onStartNode_) {
        // Closing: the new node lands exactly on the first one.
        const CZM_PointD first = list.GetEditPathStart();
        // DragStep adds this offset to later pointer positions. With the first node at 2.00 inches
        // and the press at 2.03, the offset is -0.03, so the drag starts at 2.00 without a jump.
        handleOffset_ = {first.x / kUnits - point.x, first.y / kUnits - point.y};
        point = {first.x / kUnits, first.y / kUnits};
    }
    // The step's undo action: the path as it stands without its rubber band. A new path's first
    // node waits for the second before it becomes an undo step, so a lone click leaves none.
    if (pending_ == nullptr) {
        // An action still held from a new path's first node is kept, so the first undo step covers
        // the new layer and its first segment together.
        pending_ = workspace->NewUndoAction(CZM_String(strings::UndoDrawPath), 0);
        CZM_TalvoObject::ResetChangeCount();
        if (pending_ != nullptr && !pending_->SaveUndoSnapshot(CZM_UndoMode::Items)) {
            pending_.reset();
        }
        if (pending_ != nullptr) {
            if (newShape) {
                pending_->RecordAddLayer(*shape);
            }
            RememberEditedPath(*shape);
            if (!newShape) {
                // Strip, record, restore: the item is built while the band is away, and drawing
                // can go on afterwards.
                StripRubberBand(*shape);
                // The exchange lets the flag reach one undo item only; later nodes of the same
                // path are recorded as ordinary continuations.
                pending_->AddItem(std::make_unique<CZM_UndoActionItem_Talvo_DrawBezierPath>(
                    *shape, editedPathIndex_, std::exchange(takenUpAtStart_, false)));
                RestoreRubberBand(*shape);
            } else {
                pending_->AddItem(std::make_unique<CZM_UndoActionItem_Talvo_DrawBezierPath>(*shape));
            }
        }
    }
    // Puts the live end at the press point, which a release without a drag reads back as the new
    // node's position.
    list.PenMoveEnd(point.x * kUnits, point.y * kUnits, false);
    canvas.BeginDragTracking(point.x, point.y, kModePlaceNode, nullptr);
    // DragStep sets it once the pointer has left the threshold; the release uses it to tell a
    // click from a drag.
    canvas.GetDragState().penDragged = false;
}

void CZM_TalvoToolUI_Draw::DragStep(int vx, int vy)
{
    // Checked at every step, since the page may lose the path while the button is down.
    CZM_TalvoObject* shape = LiveShape();
    if (shape == nullptr) {
        return;
    }
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    double x = 0.0;
    double y = 0.0;
    canvas.ViewToDocument(vx, vy, x, y);
    x += handleOffset_.x;
    y += handleOffset_.y;
    CZM_TalvoPathList& list = shape->GetPathList();
    if (!drag.penDragged) {
        // Both axes must stay within the threshold for the press to remain a click. Once passed,
        // the drag stays a drag even if the pointer returns to its start.
        if (std::abs(x - drag.start.x) <= kDragThreshold && std::abs(y - drag.start.y) <= kDragThreshold) {
            return;
        }
        drag.penDragged = true;
        if (!pullFromCursor_) {
            // Runs once per drag, before the handle moves, so the segment ends at the press point
            // and not at the pointer. A path just taken up already has its end node and gets no
            // segment.
            const CZM_PointD end = list.GetEditPathEnd();
            list.PenAddSegment(end.x, end.y, CZM_TalvoToolCanvas::IsShiftKeyDown() && onEndNode_);
        }
    }
    // The new node's outgoing handle follows the pointer; the incoming one mirrors it.
    list.PenMoveEnd(x * kUnits, y * kUnits, true);
    drag.current = {x, y};
    RepaintPath();
}

bool CZM_TalvoToolUI_Draw::OnMouseMoved(int vx, int vy, std::uint32_t modifiers)
{
    // A node drag follows the pointer as it is; the Shift constraint below applies to hovering.
    if (Canvas().GetDragState().mode == kModePlaceNode) {
        DragStep(vx, vy);
        return true;
    }
    CZM_TalvoPage* page = Page();
    if (page == nullptr) {
        return false;
    }
    double x = 0.0;
    double y = 0.0;
    Canvas().ViewToDocument(vx, vy, x, y);
    CZM_PointD point {x, y};
    if (CZM_TalvoObject* shape = LiveShape()) {
        if ((modifiers & KeyModifier::Shift) != 0) {
            point = ConstrainToEnd(point);
        }
        HoverOnPath(*shape, point);
    } else {
        HoverWithoutPath(*page, point);
    }
    return false;
}

// Previews what a press would do here, using the same anchor and segment tests as PressOnPath, so
// that cursor and result agree. It also sets onStartNode_ and onEndNode_, which the drag and the
// release read.
void CZM_TalvoToolUI_Draw::HoverOnPath(CZM_TalvoObject& shape, CZM_PointD point)
{
    CZM_TalvoPathList& list = shape.GetPathList();
    CZM_TalvoPath* path = list.GetEditPath();
    const CZM_TalvoPathNode* cursor = path->GetCursorNode();
    const CZM_PointD p {point.x * kUnits, point.y * kUnits};
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoPathNode* node = NearestAnchor(*path, cursor, p, NodeTolerance());
    // Parks the live end on the cursor node, so no rubber band is drawn where a press would edit
    // the path instead of adding to it.
    const auto endOnCursor = [&] {
        if (cursor != nullptr) {
            list.PenMoveEnd(cursor->x, cursor->y, false);
        }
    };
    if (node != nullptr && node == path->GetAnchorFromStart(0) && node != cursor) {
        canvas.SetCursor(Cursor::OnEnd, false);
        onStartNode_ = true;
        if (!onEndNode_) {
            // The band snaps to the first node to show the closing segment.
            list.PenMoveEnd(node->x, node->y, false);
        }
    } else if (node != nullptr) {
        onStartNode_ = false;
        if (node == cursor) {
            canvas.SetCursor(Cursor::OnEnd, false);
            // Kept for the segment calls of DragStep and the release, which combine it with Shift.
            onEndNode_ = true;
        } else {
            canvas.SetCursor(Cursor::RemoveNode, false);
        }
        endOnCursor();
    } else {
        onStartNode_ = false;
        onEndNode_ = false;
        CZM_TalvoPathHit hit;
        double distance = 0.0;
        const bool onSegment = path->HitTestSegments(p.x, p.y, &hit, kSegmentTolerance, &distance)
            && distance <= kSegmentTolerance && hit.endNode != nullptr
            && path->IndexOf(hit.endNode) <= path->IndexOf(cursor);
        if (onSegment) {
            canvas.SetCursor(Cursor::InsertNode, false);
            endOnCursor();
        } else {
            canvas.SetCursor(Cursor::AddNode, false);
            list.PenMoveEnd(p.x, p.y, false);  // the rubber band follows the pointer
        }
    }
    // Stored before the repaint, which marks this node in red; null when the pointer is on no
    // anchor.
    CZM_CanvasTools::Of(canvas).hoveredNode = node;
    RepaintPath();
}

void CZM_TalvoToolUI_Draw::HoverWithoutPath(CZM_TalvoPage& page, CZM_PointD point)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_CanvasTools& tools = CZM_CanvasTools::Of(canvas);
    CZM_TalvoObject* hit = HitTestPageObjects(Canvas(), page, point.x, point.y, 2.0);
    const CZM_PointD p {point.x * kUnits, point.y * kUnits};
    CZM_TalvoPathNode* node = nullptr;
    bool onSegment = false;
    if (hit != nullptr) {
        int cursor = Cursor::Idle;
        CZM_TalvoPathList& list = hit->GetPathList();
        // The search ends at the first path with an anchor in reach, the same choice
        // PressWithoutPath makes.
        for (int i = 0; i < list.GetPathCount() && node == nullptr; ++i) {
            CZM_TalvoPath* path = list.GetPath(i);
            node = NearestAnchor(*path, nullptr, p, NodeTolerance());
            if (node != nullptr) {
                cursor = IsEndAnchor(*path, *node) ? Cursor::Continue : Cursor::RemoveNode;
            }
        }
        if (node == nullptr) {
            CZM_TalvoPathHit segment;
            double distance = 0.0;
            onSegment
                = list.HitTestSegments(p.x, p.y, segment, kSegmentTolerance, CZM_HitTest::Plain, &distance)
                && distance <= kSegmentTolerance;
            if (onSegment) {
                cursor = Cursor::InsertNode;
            }
        }
        canvas.SetCursor(cursor, false);
    }
    CZM_DrawContext& composed = canvas.GetComposedView();
    // Either condition implies that `hit` is set, as both are found only inside the branch above.
    if (node != nullptr || onSegment) {
        tools.hoveredObject = hit;
        tools.hoveredNode = node;
        canvas.ClearFeedback();
        composed.Save();
        canvas.ApplyViewTransform(composed);
        hit->Draw(composed, CZM_DrawFlags::Stroke | CZM_DrawFlags::SmallMarkers, 0, 0);
        if (node != nullptr) {
            hit->DrawNodeMarker(node, composed, 0xFF0000, CZM_DrawFlags::None);
        }
        composed.Restore();
    } else if (tools.hoveredObject != nullptr) {
        // Cleared once, when the pointer leaves the highlighted object; further moves over empty
        // page skip this.
        canvas.ClearFeedback();
        tools.hoveredObject = nullptr;
        tools.hoveredNode = nullptr;
    }
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

bool CZM_TalvoToolUI_Draw::OnMouseReleased(int, int, std::uint32_t modifiers)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    // LiveShape is asked only when a node is being placed. Other releases leave through the branch
    // below, which just ends the tracking.
    CZM_TalvoObject* shape = drag.mode == kModePlaceNode ? LiveShape() : nullptr;
    if (shape == nullptr) {
        if (drag.mode == kModePlaceNode) {
            // The path vanished during the drag, so its step is dropped instead of being recorded
            // for a lost object.
            pending_.reset();
        }
        canvas.EndDragTracking(false);
        return true;
    }
    CZM_TalvoPathList& list = shape->GetPathList();
    const bool shift = (modifiers & KeyModifier::Shift) != 0 || CZM_TalvoToolCanvas::IsShiftKeyDown();
    // Read and cleared in one go, so it holds for just the first release after a path was taken
    // up.
    const bool pulledFromCursor = std::exchange(pullFromCursor_, false);
    // A drag has already added its segment in DragStep; adding one here as well would double the
    // node.
    if (!drag.penDragged && !pulledFromCursor) {
        // A click: the node goes where the live end is, and the segment to it stays straight.
        const CZM_PointD end = list.GetEditPathEnd();
        list.PenAddSegment(end.x, end.y, shift && onEndNode_);
    }
    CZM_TalvoDocument* document = Document();
    // The value before this node is counted. For a new path the first release reads 0 and writes
    // no step, the second reads 1 and writes the first step, the third reads 2 and writes another.
    const int counter = document != nullptr ? document->GetToolData().penCounter : 0;
    if (counter == 0) {
        list.PenRemoveFirstSegment();  // the degenerate segment a new path starts with
    }
    if (pulledFromCursor) {
        // Taking up a path: its end node stays the one drawing goes on from.
        CommitPending(*shape);
        canvas.EndDragTracking(false);
        RepaintPath();
        return true;
    }
    // A dragged node keeps the curve its handles made, while a clicked one gets a straight
    // segment. onStartNode_ asks for the path to be closed, and the result tells whether it was.
    const bool closed = list.PenCommit(
        drag.penDragged ? CZM_PenCloseMode::KeepCurves : CZM_PenCloseMode::Straighten, onStartNode_);
    if (closed) {
        // The closing node is a step of its own, written before the drawing ends: a closed path
        // has no live end, and the tool forgets a step whose path has none.
        CommitPending(*shape);
        canvas.SetCursor(Cursor::Idle, false);
        onEndNode_ = false;
        canvas.EndDragTracking(false);
        EndDrawing(true);
        return true;
    }
    if (document != nullptr) {
        ++document->GetToolData().penCounter;
    }
    // From the second node on, every node is one undo step.
    if (counter >= 1) {
        CommitPending(*shape);
    }
    onEndNode_ = false;
    canvas.EndDragTracking(false);
    RepaintPath();
    return true;
}

void CZM_TalvoToolUI_Draw::CommitPending(CZM_TalvoObject& shape)
{
    // Moved out first, so pending_ is empty on every way out and the next node opens a step of its
    // own.
    std::unique_ptr<CZM_UndoAction_Talvo> action = std::move(pending_);
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (action == nullptr || workspace == nullptr) {
        return;
    }
    // The step is written without the rubber band, which comes back for drawing on.
    const bool drawing = shape.GetPathList().GetEditPath() != nullptr;
    // A path just closed has no edit path: there is no band to strip, and none may come back.
    if (drawing) {
        RememberEditedPath(shape);
        StripRubberBand(shape);
    }
    CZM_TalvoObject::AddToChangeCount(1);
    // If the snapshot fails the action is dropped, but the band is still restored below and
    // drawing goes on.
    if (action->SaveRedoSnapshot(CZM_UndoMode::Items)) {
        workspace->AddUndoAction(std::move(action));
    }
    if (drawing) {
        RestoreRubberBand(shape);
    }
}

// Runs `edit` on the path and records it as one step if it raised the change count. The callback
// runs after the pen path was ended and resumed, so it must fetch the edit path and its nodes
// itself.
void CZM_TalvoToolUI_Draw::EditPathAsOneStep(CZM_TalvoObject& shape, const std::function<void()>& edit)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    std::unique_ptr<CZM_UndoAction_Talvo> action
        = workspace->NewUndoAction(CZM_String(strings::UndoDrawPath), 0);
    CZM_TalvoObject::ResetChangeCount();
    if (action != nullptr && !action->SaveUndoSnapshot(CZM_UndoMode::Items)) {
        action.reset();
    }
    // The index has to be noted while the edit path still exists; the strip on the next line ends
    // it.
    RememberEditedPath(shape);
    StripRubberBand(shape);
    if (action != nullptr) {
        // Built between strip and restore and before `edit`, so it sees the old path without its
        // band.
        action->AddItem(std::make_unique<CZM_UndoActionItem_Talvo_DrawBezierPath>(shape, editedPathIndex_));
    }
    RestoreRubberBand(shape);
    edit();
    if (action != nullptr && CZM_TalvoObject::GetChangeCount(false) != 0) {
        // The band is taken off a second time because the redo snapshot must not contain it
        // either.
        StripRubberBand(shape);
        if (action->SaveRedoSnapshot(CZM_UndoMode::Items)) {
            workspace->AddUndoAction(std::move(action));
        }
        RestoreRubberBand(shape);
    }
}

// Ends the drawing in one of three ways: the path rests for a temporary tool, a path with fewer
// than two distinct anchors is removed, or the finished path's open step is written. The last two
// go on to EndDrawing, the first does not.
void CZM_TalvoToolUI_Draw::EndPath(bool close, bool redraw)
{
    CZM_TalvoPage* page = Page();
    CZM_TalvoObject* shape = LiveShape();
    if (suspension_ != nullptr) {
        // A temporary tool is taking over: the path rests without its rubber band until the
        // drawing resumes.
        if (shape != nullptr) {
            RememberEditedPath(*shape);
            StripRubberBand(*shape);
            suspension_->shape = shape;
            suspension_->shapeId = shapeId_;
            suspension_->counter = Document()->GetToolData().penCounter;
        }
        if (CZM_TalvoDocument* document = Document()) {
            // Only the pointer is cleared. SetShape(nullptr) would also reset the counter and the
            // id.
            document->GetToolData().pathInProgress = nullptr;
        }
        Canvas().EndDragTracking(false);
        return;
    }
    if (shape != nullptr && page != nullptr) {
        CZM_TalvoPathList& list = shape->GetPathList();
        // Fetched before EndPenPath, because the anchors are counted once the band is gone. After
        // one click with the pointer moved away, the live end would otherwise pass for a second
        // anchor and the lone node would stay.
        CZM_TalvoPath* path = list.GetEditPath();
        list.EndPenPath(close ? CZM_PenEnd::Close : CZM_PenEnd::Commit);
        if (path != nullptr && DistinctAnchors(*path) < 2) {
            // A lone click leaves nothing behind: the shape goes, with its unrecorded first step.
            page->GetSelection().Clear();
            // With the step still open, the shape's creation was never written, so it can be
            // deleted without an undo step.
            if (pending_ != nullptr || continuing_) {
                pending_.reset();
                (void)page->DeleteLayer(shape, nullptr);
            } else {
                // The creation is already in the undo history, so the removal has to be recorded
                // there as well.
                RemoveRecorded(*page, *shape);
            }
            // Done before EndDrawing, which would otherwise find the pointer to the deleted shape.
            SetShape(nullptr);
            Canvas().GetWorkspace()->OnSelectionChanged(&page->GetSelection(), 0);
        } else if (pending_ != nullptr) {
            CommitPending(*shape);
        }
        CZM_CanvasTools& tools = CZM_CanvasTools::Of(Canvas());
        // Hover marks may point at the path that has just ended or been deleted, and repainting
        // would draw them.
        tools.hoveredObject = nullptr;
        tools.hoveredNode = nullptr;
    }
    EndDrawing(redraw);
}

void CZM_TalvoToolUI_Draw::RemoveRecorded(CZM_TalvoPage& page, CZM_TalvoObject& shape)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    std::unique_ptr<CZM_UndoAction_Talvo> action
        = workspace->NewUndoAction(CZM_String(strings::UndoDrawPath), 0);
    CZM_TalvoObject::ResetChangeCount();
    if (action != nullptr && !action->SaveUndoSnapshot(CZM_UndoMode::Items)) {
        action.reset();
    }
    (void)page.DeleteLayer(&shape, action.get());
    // The deletion above was given the action, or null when none could be opened; it must come
    // before this snapshot, which captures the state without the shape.
    if (action != nullptr && action->SaveRedoSnapshot(CZM_UndoMode::Items)) {
        workspace->AddUndoAction(std::move(action));
    }
}

// Brings the tool back to its idle state. The style is applied first, so that a step still open is
// written with it, and the flags are reset last because continuing_ decides about the style.
void CZM_TalvoToolUI_Draw::EndDrawing(bool redraw)
{
    // A new path takes the style for new objects, as every drawn shape does; a path taken up
    // keeps its own. The pointer is trusted only while the page still holds that object.
    if (CZM_TalvoObject* shape = GetPathInProgress(); shape != nullptr && !continuing_) {
        if (CZM_TalvoPage* page = Page(); page != nullptr && page->FindObjectById(shapeId_) == shape) {
            CurrentStyleRecord().ApplyTo(*shape);
        }
    }
    // LiveShape forgets a path that was closed, as it has no edit path any more, so only a path
    // still open is ended here.
    if (CZM_TalvoObject* shape = GetPathInProgress(); shape != nullptr && LiveShape() == shape) {
        shape->GetPathList().EndPenPath(CZM_PenEnd::Commit);
    }
    if (pending_ != nullptr) {
        // Asked again, because the LiveShape call above may have cleared the pointer; the step is
        // then dropped.
        if (CZM_TalvoObject* shape = GetPathInProgress()) {
            CommitPending(*shape);
        }
        pending_.reset();
    }
    SetShape(nullptr);
    onStartNode_ = false;
    onEndNode_ = false;
    continuing_ = false;
    CZM_TalvoToolCanvas& canvas = Canvas();
    if (redraw) {
        canvas.RedrawObjectsLayer();
        canvas.ClearFeedback();
        canvas.DrawSelection(canvas.GetComposedView());
        canvas.DrawRulerMarkers(false);
        canvas.Invalidate();
        if (CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace()) {
            workspace->RefreshProperties(false);
        }
    }
    // Runs without a redraw too, so no drag mode outlives the drawing.
    canvas.EndDragTracking(false);
}

// Draws the path as feedback over the composed view and leaves the objects layer alone, which
// suits a call at every pointer move. Save and Restore keep the view transform away from the ruler
// markers.
void CZM_TalvoToolUI_Draw::RepaintPath()
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_DrawContext& composed = canvas.GetComposedView();
    canvas.ClearFeedback();
    if (CZM_TalvoObject* shape = GetPathInProgress()) {
        composed.Save();
        canvas.ApplyViewTransform(composed);
        shape->Draw(composed, kPathDrawFlags, 0, 0);
        if (const CZM_TalvoPathNode* node = CZM_CanvasTools::Of(canvas).hoveredNode) {
            shape->DrawNodeMarker(node, composed, 0xFF0000, CZM_DrawFlags::None);
        }
        composed.Restore();
    }
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

void CZM_TalvoToolUI_Draw::FinishPendingWork()
{
    EndPath(false, true);
}

bool CZM_TalvoToolUI_Draw::OnEnterKey()
{
    // Shift closes the path on its first node; without it the path stays open.
    EndPath(CZM_TalvoToolCanvas::IsShiftKeyDown(), true);
    return true;
}

bool CZM_TalvoToolUI_Draw::OnReturnKey()
{
    return OnEnterKey();
}

bool CZM_TalvoToolUI_Draw::OnCancel()
{
    // Cancelling keeps the nodes placed so far. Drag tracking ends before the path does, so no
    // later move is taken for part of the node drag.
    if (Canvas().GetDragState().mode == kModePlaceNode) {
        Canvas().EndDragTracking(false);
    }
    EndPath(false, true);
    return true;
}

bool CZM_TalvoToolUI_Draw::OnForwardDelete()
{
    // While drawing, this key ends the path like a cancel and removes no node.
    EndPath(false, true);
    return true;
}

// Moves the cursor node by one step, or by ten with Shift: a dx of 1 becomes 10. The result is
// true even with no path, so the key counts as handled.
bool CZM_TalvoToolUI_Draw::MoveEndNode(double dx, double dy)
{
    CZM_TalvoObject* shape = LiveShape();
    if (shape == nullptr) {
        return true;
    }
    const double step = CZM_TalvoToolCanvas::IsShiftKeyDown() ? 10.0 : 1.0;
    shape->GetPathList().MoveCursorBy(dx * step, dy * step);
    RepaintPath();
    return true;
}

bool CZM_TalvoToolUI_Draw::OnDoubleClick(int x, int y, std::uint32_t modifiers)
{
    // Replays a whole click, so the second press of a double click acts like any other. The
    // leading move updates the hover state before the press is judged.
    OnMouseMoved(x, y, modifiers);
    OnMouseDown(x, y, modifiers);
    OnMouseMoved(x, y, modifiers);
    OnMouseReleased(x, y, modifiers);
    return true;
}

bool CZM_TalvoToolUI_Draw::OnOtherMouseDown(int x, int y, std::uint32_t modifiers)
{
    // The other button draws like the main one; the move comes first for the same reason as in
    // OnDoubleClick.
    OnMouseMoved(x, y, modifiers);
    OnMouseDown(x, y, modifiers);
    return true;
}

bool CZM_TalvoToolUI_Draw::OnOtherMouseDragged(int x, int y, std::uint32_t modifiers)
{
    OnMouseMoved(x, y, modifiers);
    return true;
}

bool CZM_TalvoToolUI_Draw::OnOtherMouseUp(int x, int y, std::uint32_t modifiers)
{
    OnMouseReleased(x, y, modifiers);
    return true;
}

bool CZM_TalvoToolUI_Draw::OnModifiersChanged(std::uint32_t modifiers)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    // Holding Command switches to the node arrow tool, but not while a temporary tool is already
    // active or when the canvas has no such tool.
    if ((modifiers & KeyModifier::Command) != 0 && !canvas.HasTemporaryTool()
        && canvas.GetTool(CZM_ToolKind::ArrowNode) != nullptr) {
        canvas.SelectArrowNodeTool();
        return true;
    }
    return false;
}

void CZM_TalvoToolUI_Draw::OnSuspend()
{
    // Retain pairs with the Release in OnResume and keeps the tool alive meanwhile. A set
    // suspension_ makes the following EndPath store the path instead of finishing it.
    Retain();
    suspension_ = std::make_unique<Suspension>();
}

void CZM_TalvoToolUI_Draw::OnResume()
{
    CZM_TalvoDocument* document = Document();
    CZM_TalvoPage* page = Page();
    // Cleared as it is read, so a removal reported during this suspension does not affect the next
    // one.
    const bool removed = document != nullptr && std::exchange(document->GetToolData().pathRemoved, false);
    if (suspension_ != nullptr && suspension_->shape != nullptr && !removed && page != nullptr
        && page->FindObjectById(suspension_->shapeId) == suspension_->shape) {
        // Drawing goes on from the path's end.
        CZM_TalvoObject& shape = *suspension_->shape;
        SetShape(&shape);
        // Without the saved counter, the next release could take its node for the first of a new
        // path.
        document->GetToolData().penCounter = suspension_->counter;
        // Works from the path index and handle that EndPath left behind when it stripped the band.
        RestoreRubberBand(shape);
        CZM_TalvoToolCanvas& canvas = Canvas();
        canvas.RedrawObjectsLayer();
        RepaintPath();
    } else if (suspension_ != nullptr && suspension_->shape != nullptr) {
        pending_.reset();  // the path went while another tool had the canvas
    }
    suspension_.reset();
    // Comes last, since it may give up the final reference; no member is touched after it.
    Release();
}

CZM_TalvoToolUI* CZM_TalvoToolUI_Draw::OnLastRelease()
{
    // A path still stored for resuming is forgotten along with the suspension.
    suspension_.reset();
    return this;
}
