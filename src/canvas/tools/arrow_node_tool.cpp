/*
 * Edits outlines by their nodes and segments. A press looks for a node, then a segment, and
 * otherwise starts a selection band; the drag mode set there decides what later moves and the
 * release do. Edits run between OpenAction, which prepares an undo step, and CommitAction, which
 * files it if the change count rose. Pending transforms are baked into the points after the step
 * opens and before the points move. While the pen's path is the edited path, the search is
 * confined to it.
 */
#include "canvas/tools/arrow_node_tool.h"

#include "canvas/tools/canvas_tools.h"
#include "canvas/tools/page_hit_test.h"
#include "canvas/tools/tool_canvas.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/string.h"
#include "objects/editing/node_selection.h"
#include "objects/object.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_items_bezier.h"
#include "string_ids/node_tools.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;
constexpr CZM_TransformFlags kCommitTransforms = CZM_TransformFlags::Commit | CZM_TransformFlags::Store;
constexpr double kClickBand = 0.01;  // inches: a smaller band is a click
constexpr int kBandMargin = 2;  // pixels around the band repainted with it
constexpr std::uint32_t kBandColor = 0xFF0000;  // 0x00BBGGRR: blue
constexpr std::uint32_t kSelectedMarker = 0xFFFF0000;
constexpr std::uint32_t kUnselectedMarker = 0xFF888888;

namespace Cursor {
constexpr int Idle = 2;
constexpr int OnSegment = 3;
constexpr int OnNode = 4;
}  // namespace Cursor

// A node counts as selected whether an entry holds it as its anchor or as its control node.
bool IsNodeSelected(const CZM_TalvoNodeSelection& nodes, const CZM_TalvoPathNode* node)
{
    return std::any_of(nodes.Entries().begin(), nodes.Entries().end(),
                       [node](const auto& entry) { return entry->anchor == node || entry->control == node; });
}

}  // namespace

CZM_TalvoToolUI_ArrowNode::CZM_TalvoToolUI_ArrowNode(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoToolUI(canvas)
{ }

CZM_TalvoToolUI_ArrowNode::~CZM_TalvoToolUI_ArrowNode() = default;

// Up to zoom 1 the reach is a fixed 4.0; above that the user's preference applies. Callers
// multiply the result by ReachScale.
double CZM_TalvoToolUI_ArrowNode::NodeReach(double zoom)
{
    return zoom <= 1.0 ? 4.0 : ThePreferences().nodeHitDistance;
}

double CZM_TalvoToolUI_ArrowNode::SegmentReach(double zoom)
{
    return zoom <= 1.0 ? 2.0 : ThePreferences().segmentHitDistance;
}

// Widens the reach when zoomed out: at zoom 0.5 the factor is 2, so a node reach of 4.0 becomes
// 8.0. A zoom of zero or less gives 1, which avoids the division.
double CZM_TalvoToolUI_ArrowNode::ReachScale(double zoom)
{
    return zoom < 1.0 && zoom > 0.0 ? 1.0 / zoom : 1.0;
}

CZM_TalvoPage* CZM_TalvoToolUI_ArrowNode::Page() const
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    return workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
}

// Null means that no path is being edited for the pen, and the tool then works on the selection.
CZM_TalvoObject* CZM_TalvoToolUI_ArrowNode::PenPath() const
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoDocument* document = workspace != nullptr ? workspace->GetDocument() : nullptr;
    return document != nullptr ? document->GetToolData().editedPath : nullptr;
}

bool CZM_TalvoToolUI_ArrowNode::FindHit(CZM_PointD point, CZM_TalvoNodeHit& hit) const
{
    CZM_TalvoPage* page = Page();
    if (page == nullptr) {
        return false;
    }
    const double scale = ReachScale(Canvas().GetZoom());
    // With a pen path set, other objects are not searched, even if one of their nodes is nearer.
    if (CZM_TalvoObject* pen = PenPath()) {
        return CZM_TalvoNodeFinder::FindNodeInObject(point.x, point.y, *pen, hit, scale);
    }
    return CZM_TalvoNodeFinder::FindNodeInSelection(point.x, point.y, *page, hit, scale);
}

// Prepares the undo step for an edit that is about to start. When no step can be made, action_
// stays null and the edit itself still goes ahead. It must run before any point moves, so that the
// step holds the state from before.
void CZM_TalvoToolUI_ArrowNode::OpenAction(StringId title, CZM_TalvoObject& edited)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    action_ = workspace != nullptr ? workspace->NewUndoAction(CZM_String(title), 0) : nullptr;
    // CommitAction compares against this zero to tell a real edit from a plain click.
    CZM_TalvoObject::ResetChangeCount();
    // Remembered for CommitAction, which must close the object edit only if one was begun; the
    // pen's path uses an item of its own instead.
    editingPen_ = &edited == PenPath();
    if (action_ == nullptr) {
        return;
    }
    if (!action_->SaveUndoSnapshot(CZM_UndoMode::Items)) {
        action_.reset();  // a step that cannot be undone is not kept
        return;
    }
    if (editingPen_) {
        action_->AddItem(std::make_unique<CZM_UndoActionItem_Talvo_DrawBezierPathEdit>(edited));
        return;
    }
    // The step holds the objects whose nodes the edit may move: the selected ones (a drag or a
    // nudge bakes their transforms), the one under the pointer and the owners of the picked nodes.
    CZM_TalvoPage* page = Page();
    if (page == nullptr) {
        action_.reset();
        return;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    std::vector<CZM_TalvoObject*> objects = selection.Objects();
    // The object hit may not be in the selection's list. Duplicates are not removed here: a
    // selected object that also owns picked nodes appears more than once.
    objects.push_back(&edited);
    const std::vector<CZM_TalvoObject*> owners = selection.GetNodeSelection().EditedObjects();
    objects.insert(objects.end(), owners.begin(), owners.end());
    if (!action_->BeginObjectEdit(*page, objects, {}, CZM_GroupsInEdit::StayWhole)) {
        action_.reset();
    }
}

// Files the open step, or drops it when nothing changed. For the pen's path EndObjectEdit is
// skipped, since OpenAction began no object edit for it.
void CZM_TalvoToolUI_ArrowNode::CommitAction()
{
    // Moving the step out leaves action_ null on every way out, so a later FinishPendingWork finds
    // nothing to commit.
    std::unique_ptr<CZM_UndoAction_Talvo> action = std::move(action_);
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (action == nullptr || workspace == nullptr || CZM_TalvoObject::GetChangeCount(false) == 0) {
        return;
    }
    // A step that finds objects outside its own moved is not kept.
    if ((editingPen_ || action->EndObjectEdit()) && action->SaveRedoSnapshot(CZM_UndoMode::Items)) {
        workspace->AddUndoAction(std::move(action));
    } else {
        workspace->SetDocumentModified();  // the edit stays, unrecorded
    }
}

// Chooses between node drag, segment drag and band, in that order. The pen's path has to be
// settled before FindHit, which reads it through PenPath.
bool CZM_TalvoToolUI_ArrowNode::OnMouseDown(int vx, int vy, std::uint32_t modifiers)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    // Kept for OnMouseReleased, which compares it with the keys held then. Zero means there is no
    // temporary tool to leave.
    SetState(canvas.HasTemporaryTool() ? static_cast<int>(modifiers) : 0);
    CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace();
    CZM_TalvoPage* page = Page();
    if (page == nullptr || workspace == nullptr) {
        return false;
    }
    // Over the pen, the pen's path is what the tool edits.
    CZM_TalvoToolData& tools = workspace->GetDocument()->GetToolData();
    // Cleared first, so a path left from an earlier press cannot confine this search.
    tools.editedPath = nullptr;
    CZM_ToolKind below = CZM_ToolKind::Arrow;
    if (canvas.GetPreviousTool(&below) != nullptr && below == CZM_ToolKind::DrawBezier) {
        tools.editedPath = CZM_CanvasTools::Of(canvas).draw.GetPathInProgress();
    }

    CZM_PointD point;
    canvas.ViewToDocument(vx, vy, point.x, point.y);
    CZM_TalvoNodeHit hit;
    CZM_TalvoSelection& selection = page->GetSelection();
    if (FindHit(point, hit) && hit.object != nullptr) {
        // The object joins the selection before the reach is tested; if neither a node nor a
        // segment is near enough, the code after this block clears it again.
        selection.Add(hit.object, false, false);
        (void)workspace->OnSelectionChanged(&selection, 1);
        // A new press on the pen's path starts with no picked nodes. For any other object the
        // pen's path is let go, so OpenAction takes the route for page objects.
        if (hit.object == tools.editedPath) {
            selection.GetNodeSelection().Clear();
        } else {
            tools.editedPath = nullptr;
        }
        const double zoom = canvas.GetZoom();
        // Nodes come first, so near the end of a segment the node wins. At zoom 0.5 the node limit
        // is 4.0 * 2 = 8.0 and the segment limit 2.0 * 2 = 4.0.
        if (hit.node != nullptr && hit.distance < NodeReach(zoom) * ReachScale(zoom)) {
            DragNodes(hit, point, modifiers);
            return true;
        }
        if (hit.segment != nullptr && hit.distance < SegmentReach(zoom) * ReachScale(zoom)) {
            DragSegment(hit, point);
            return true;
        }
    }
    (void)workspace->OnSelectionChanged(&selection, 1);
    selection.Clear();
    selection.GetNodeSelection().Clear();
    RedrawWithNodes();
    BeginMarquee(point);
    return true;
}

// Updates the picked nodes for the press and starts the drag. Nothing moves yet; MoveSelectedNodes
// does the work once the pointer has left its starting point.
void CZM_TalvoToolUI_ArrowNode::DragNodes(const CZM_TalvoNodeHit& hit, CZM_PointD point,
                                          std::uint32_t modifiers)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoNodeSelection& nodes = Page()->GetSelection().GetNodeSelection();
    CZM_TalvoPath* path = hit.object->GetPathList().PathOf(hit.node);
    if ((modifiers & KeyModifier::Shift) != 0) {
        nodes.ToggleNode(hit.object, hit.node, path, CZM_NodeToggle::Toggle);
    } else {
        // A press on a node already picked keeps the other nodes, so a group can be dragged by any
        // member. A press on an unpicked node replaces the group.
        if (IsNodeSelected(nodes, hit.node)) {
            nodes.ClearControlNodes();
        } else {
            nodes.Clear();
        }
        nodes.ToggleNode(hit.object, hit.node, path, CZM_NodeToggle::Add);
    }
    // Paired with EndTransform in OnMouseReleased or OnCancel.
    Page()->GetSelection().BeginTransform();
    // False until the first real move, which bakes the transforms and applies Option.
    firstMove_ = false;
    optionFlags_ = (modifiers & KeyModifier::Option) != 0 ? KeyModifier::Option : 0;
    // Comes after the nodes are picked, because the step also gathers the owners of the picked
    // nodes.
    OpenAction(strings::UndoMoveNodes, *hit.object);
    canvas.BeginDragTracking(point.x, point.y, kModeNodeDrag, nullptr);
    RedrawWithNodes();
}

// Starts bending a segment. Its two end nodes become the picked nodes, replacing any others, and
// the segment record is copied because the hit does not outlive the press.
void CZM_TalvoToolUI_ArrowNode::DragSegment(const CZM_TalvoNodeHit& hit, CZM_PointD point)
{
    CZM_TalvoSelection& selection = Page()->GetSelection();
    CZM_TalvoNodeSelection& nodes = selection.GetNodeSelection();
    firstMove_ = false;
    OpenAction(strings::UndoBendSegment, *hit.object);
    Canvas().BeginDragTracking(point.x, point.y, kModeSegmentDrag, nullptr);
    nodes.Clear();
    for (CZM_TalvoPathNode* end : {hit.segmentRecord.startNode, hit.segmentRecord.endNode}) {
        // An end may be missing from the record and is then skipped.
        if (end != nullptr) {
            nodes.ToggleNode(hit.object, end, hit.segmentRecord.path, CZM_NodeToggle::Add);
        }
    }
    segmentDrag_ = hit.segmentRecord;
    segmentDrag_.BeginSegmentDrag(point.x, point.y);
    selection.BeginTransform();
    RedrawWithNodes();
}

void CZM_TalvoToolUI_ArrowNode::BeginMarquee(CZM_PointD point)
{
    Canvas().BeginDragTracking(point.x, point.y, kModeMarquee, nullptr);
}

// The mode set when tracking began selects the work. With none of this tool's drags running, the
// move only updates the hover marks and the cursor.
bool CZM_TalvoToolUI_ArrowNode::OnMouseMoved(int vx, int vy, std::uint32_t /*modifiers*/)
{
    CZM_PointD point;
    Canvas().ViewToDocument(vx, vy, point.x, point.y);
    switch (Canvas().GetDragState().mode) {
    case kModeMarquee:
        TrackNodeMarquee(point);
        break;
    case kModeSegmentDrag:
        MoveSegmentHandle(point);
        break;
    case kModeNodeDrag:
        MoveSelectedNodes(point);
        break;
    default:
        Hover(point);
        break;
    }
    return false;
}

// Moves the picked nodes by the distance from the last point handled, not from the start. A drag
// from x 1.0 over 1.2 to 1.5 moves them by 0.2 and then 0.3, together 0.5.
void CZM_TalvoToolUI_ArrowNode::MoveSelectedNodes(CZM_PointD point)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    CZM_TalvoPage* page = Page();
    // Returning on an unmoved pointer keeps the change count at zero, so a click that merely picks
    // a node leaves no undo step.
    if (page == nullptr || (point.x == drag.current.x && point.y == drag.current.y)) {
        return;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    if (!firstMove_) {
        // Node edits work on the outlines as shown: pending transforms go into the points first.
        selection.RefreshTopLevelObjects(kCommitTransforms);
        firstMove_ = true;
        // Waiting for the first move means that an Option-click without a drag leaves the nodes as
        // they are.
        if ((optionFlags_ & KeyModifier::Option) != 0) {
            (void)selection.GetNodeSelection().MakeSelectedNodesCusp();
        }
    }
    CZM_TalvoObject::AddToChangeCount(1);
    canvas.MoveSelectedNodesBy(point.x - drag.current.x, point.y - drag.current.y);
    drag.current = point;
    drag.moved = true;
}

// Bends the segment toward the pointer. Unlike the node drag, it passes the pointer's position
// itself rather than a distance.
void CZM_TalvoToolUI_ArrowNode::MoveSegmentHandle(CZM_PointD point)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    CZM_TalvoPage* page = Page();
    if (page == nullptr || (point.x == drag.current.x && point.y == drag.current.y)) {
        return;
    }
    // Baking the transforms can change the points, so the segment drag is begun again from the
    // press position, replacing the start made in DragSegment.
    if (!firstMove_) {
        page->GetSelection().RefreshTopLevelObjects(kCommitTransforms);
        // The grabbed curve as the points now hold it.
        segmentDrag_.BeginSegmentDrag(drag.start.x, drag.start.y);
        firstMove_ = true;
    }
    CZM_TalvoObject::AddToChangeCount(1);
    segmentDrag_.DragSegment(point.x, point.y);
    drag.current = point;
    drag.moved = true;
    canvas.MoveSelectedNodesBy(0.0, 0.0);  // repaints the bent outline with its nodes
}

// Redraws the selection band for a new pointer position: the scratch layer wipes the old band from
// the composed view, then the new one is drawn.
void CZM_TalvoToolUI_ArrowNode::TrackNodeMarquee(CZM_PointD point)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    // Taken before drag.current changes, since this is the area the old band covers. The corners
    // are sorted because a drag may run either way: from (4, 3) to (2, 5) gives 2, 3, 4, 5.
    const CZM_Bounds old {std::min(drag.start.x, drag.current.x), std::min(drag.start.y, drag.current.y),
                          std::max(drag.start.x, drag.current.x), std::max(drag.start.y, drag.current.y)};
    drag.current = point;
    if (CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace()) {
        // The pointer display takes converted values, while the drag state stays in document
        // coordinates.
        const double k = canvas.GetUnitFactor();
        workspace->ShowPointerPosition(point.x * k, point.y * k);
    }
    CZM_DrawContext& composed = canvas.GetComposedView();
    const ZM_RECT area = canvas.DocumentRectToView(old);
    // The margin lies on both sides, so an area 100 pixels wide is repainted 104 wide and takes
    // the band's line with it.
    canvas.GetScratchLayer().PaintRegionOnto(
        area.left - kBandMargin, area.top - kBandMargin, area.left - kBandMargin, area.top - kBandMargin,
        area.Width() + 2 * kBandMargin, area.Height() + 2 * kBandMargin, composed);
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    canvas.DocumentToView(drag.start.x, drag.start.y, x1, y1);
    canvas.DocumentToView(point.x, point.y, x2, y2);
    composed.Save();
    composed.SetColor(kBandColor);
    composed.SetLineWidth(1.0);
    composed.SetDotted(1);
    composed.AddRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
    composed.Stroke();
    composed.Restore();
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

// Finishes the work of the current mode, then closes the transform and the tracking. The mode must
// be read before EndDragTracking, and the edit is committed before EndTransform.
bool CZM_TalvoToolUI_ArrowNode::OnMouseReleased(int /*vx*/, int /*vy*/, std::uint32_t modifiers)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    optionFlags_ = 0;
    switch (canvas.GetDragState().mode) {
    case kModeNodeDrag:
        FinishNodeDrag();
        break;
    case kModeSegmentDrag:
        FinishSegmentDrag();
        break;
    case kModeMarquee:
        FinishNodeMarquee();
        break;
    default:
        break;
    }
    if (CZM_TalvoPage* page = Page()) {
        page->GetSelection().EndTransform();
    }
    // If Option was held at the press under a temporary tool and is up now, the argument below is
    // true. It is false while a pressed key is still down, and also when the stored state is zero.
    const auto pressModifiers = static_cast<std::uint32_t>(GetState());
    // The key that made this tool temporary went up during the drag: back to the tool below.
    canvas.EndDragTracking(pressModifiers != 0 && (pressModifiers & modifiers) == 0);
    return true;
}

void CZM_TalvoToolUI_ArrowNode::FinishSegmentDrag()
{
    FinishNodeDrag();  // a bent segment is kept as moved nodes are
}

// Attachments are brought up to date before CommitAction, so their changes are made by the time it
// takes the redo snapshot.
void CZM_TalvoToolUI_ArrowNode::FinishNodeDrag()
{
    if (CZM_TalvoPage* page = Page()) {
        page->GetSelection().UpdateAttachments();
    }
    CommitAction();
    RedrawWithNodes();
    if (CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace()) {
        workspace->RefreshProperties(false);
    }
}

// Turns the finished band into a selection, or treats a tiny one as a click on an object.
void CZM_TalvoToolUI_ArrowNode::FinishNodeMarquee()
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoPage* page = Page();
    CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace();
    if (page == nullptr || workspace == nullptr) {
        return;
    }
    const CZM_TalvoMatDragState& drag = canvas.GetDragState();
    const double left = std::min(drag.start.x, drag.current.x);
    const double top = std::min(drag.start.y, drag.current.y);
    const double right = std::max(drag.start.x, drag.current.x);
    const double bottom = std::max(drag.start.y, drag.current.y);
    CZM_TalvoSelection& selection = page->GetSelection();
    // Both sides must be below the limit: a band of 0.005 by 2 inches still counts as a band.
    if (right - left < kClickBand && bottom - top < kClickBand) {
        constexpr double kClickTolerance = 3.0;
        // The press has already cleared the selection, so a click that finds nothing leaves it
        // empty.
        if (CZM_TalvoObject* object = page->FindObjectAt(right, bottom, kClickTolerance, kClickTolerance)) {
            selection.Clear();
            selection.GetNodeSelection().Clear();
            selection.Add(object, false, false);
        }
    } else if (SelectObjectsInBand(Canvas(), *page, left, top, right, bottom, true) > 0) {
        // Nodes are picked only after the band has selected at least one object. This call takes
        // width and height, where the one before took the opposite corner.
        selection.SelectNodesInRect(left, top, right - left, bottom - top, true);
    }
    RedrawWithNodes();
    (void)workspace->OnSelectionChanged(&selection, 0);
}

// Shows what a press at this point would grab, using the same search and reaches as OnMouseDown,
// but changes no selection.
void CZM_TalvoToolUI_ArrowNode::Hover(CZM_PointD point)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_CanvasTools& tools = CZM_CanvasTools::Of(canvas);
    CZM_TalvoNodeHit hit;
    // FindHit fails without a page, so Page() can be dereferenced below once found is true.
    const bool found = FindHit(point, hit) && hit.object != nullptr;
    const double zoom = canvas.GetZoom();
    CZM_DrawContext& composed = canvas.GetComposedView();
    const double scale = ReachScale(zoom);
    if (found && hit.node != nullptr && hit.distance < NodeReach(zoom) * scale) {
        const bool selected = IsNodeSelected(Page()->GetSelection().GetNodeSelection(), hit.node);
        // Starts from a fresh copy of the scratch layer, which removes the marker of a node
        // hovered before.
        canvas.GetScratchLayer().PaintOnto(0, 0, composed);
        composed.Save();
        canvas.ApplyViewTransform(composed);
        hit.object->DrawNodeMarker(hit.node, composed, selected ? kSelectedMarker : kUnselectedMarker,
                                   CZM_DrawFlags::None);
        composed.Restore();
        canvas.DrawSelection(composed);
        canvas.Invalidate();
        // Recorded so that a later move off the node knows there is a marker to remove.
        tools.hoveredObject = hit.object;
        tools.hoveredNode = hit.node;
        canvas.SetCursor(Cursor::OnNode, false);
    } else if (found && hit.segment != nullptr && hit.distance < SegmentReach(zoom) * scale) {
        canvas.SetCursor(Cursor::OnSegment, false);
    } else if (!found || hit.node == nullptr) {
        // The view is repainted only when a marker was showing, so moves over empty space cost no
        // redraw.
        if (tools.hoveredNode != nullptr) {
            canvas.GetScratchLayer().PaintOnto(0, 0, composed);
            canvas.DrawSelection(composed);
            canvas.Invalidate();
            tools.hoveredObject = nullptr;
            tools.hoveredNode = nullptr;
        }
        canvas.SetCursor(Cursor::Idle, false);
    }
}

// Plays the second click of a double-click as a complete click of its own: move, press, move,
// release.
bool CZM_TalvoToolUI_ArrowNode::OnDoubleClick(int x, int y, std::uint32_t modifiers)
{
    (void)OnMouseMoved(x, y, modifiers);
    (void)OnMouseDown(x, y, modifiers);
    (void)OnMouseMoved(x, y, modifiers);
    (void)OnMouseReleased(x, y, modifiers);
    return true;
}

// Another mouse button acts like the main one; the move before the press brings the hover state to
// the same point.
bool CZM_TalvoToolUI_ArrowNode::OnOtherMouseDown(int x, int y, std::uint32_t modifiers)
{
    (void)OnMouseMoved(x, y, modifiers);
    (void)OnMouseDown(x, y, modifiers);
    return true;
}

bool CZM_TalvoToolUI_ArrowNode::OnOtherMouseDragged(int x, int y, std::uint32_t modifiers)
{
    (void)OnMouseMoved(x, y, modifiers);
    return true;
}

bool CZM_TalvoToolUI_ArrowNode::OnOtherMouseUp(int x, int y, std::uint32_t modifiers)
{
    (void)OnMouseReleased(x, y, modifiers);
    return true;
}

// Changes nothing in the tool: the result merely reports whether Option is among the keys.
bool CZM_TalvoToolUI_ArrowNode::OnModifiersChanged(std::uint32_t modifiers)
{
    return (modifiers & KeyModifier::Option) != 0;
}

// Cancelling a node or segment drag ends it but keeps what has moved so far, as one undo step.
// Other modes are left untouched.
bool CZM_TalvoToolUI_ArrowNode::OnCancel()
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    const int mode = canvas.GetDragState().mode;
    if (mode != kModeNodeDrag && mode != kModeSegmentDrag) {
        return true;
    }
    if (Page() == nullptr) {
        // Without a page the step cannot be completed, so it is dropped.
        action_.reset();
    } else {
        CommitAction();
        Page()->GetSelection().EndTransform();
        RedrawWithNodes();
    }
    canvas.EndDragTracking(false);
    return true;
}

// Picked nodes take precedence: the selected objects are deleted only when no node is picked.
bool CZM_TalvoToolUI_ArrowNode::OnForwardDelete()
{
    CZM_TalvoPage* page = Page();
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (page == nullptr || workspace == nullptr) {
        return false;
    }
    if (!page->GetSelection().GetNodeSelection().IsEmpty()) {
        Canvas().DeleteSelectedNodes();
        return true;
    }
    (void)workspace->DeleteSelection();
    (void)workspace->OnSelectionChanged(&page->GetSelection(), 0);
    RedrawWithNodes();
    return true;
}

bool CZM_TalvoToolUI_ArrowNode::Nudge(int dx, int dy)
{
    // With Shift a step is a tenth of an inch, otherwise one unit out of kUnits to the inch. A dx
    // of 2 with Shift therefore moves the nodes by 0.2.
    const double step = CZM_TalvoToolCanvas::IsShiftKeyDown() ? 0.1 : 1.0 / kUnits;
    (void)NudgeNodes(dx * step, dy * step);
    return true;
}

// Does in one call what a drag spreads over press, move and release, in the same order: open the
// step, bake the transforms, count the change, move, update attachments, commit. Each call makes
// its own undo step.
bool CZM_TalvoToolUI_ArrowNode::NudgeNodes(double dx, double dy)
{
    CZM_TalvoPage* page = Page();
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (page == nullptr || workspace == nullptr) {
        return false;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    if (selection.GetNodeSelection().IsEmpty()) {
        return true;  // nothing to move, and no empty undo step
    }
    // The test above guarantees an entry, so front() is valid. OpenAction adds the owners of the
    // other picked nodes itself.
    CZM_TalvoObject* first = selection.GetNodeSelection().Entries().front()->object;
    OpenAction(strings::UndoMoveNodes, *first);
    selection.RefreshTopLevelObjects(kCommitTransforms);
    CZM_TalvoObject::AddToChangeCount(1);
    Canvas().MoveSelectedNodesBy(dx, dy);
    selection.UpdateAttachments();
    CommitAction();
    RedrawWithNodes();
    workspace->RefreshProperties(false);
    return true;
}

bool CZM_TalvoToolUI_ArrowNode::SelectAll()
{
    CZM_TalvoPage* page = Page();
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (page == nullptr || workspace == nullptr) {
        return false;
    }
    // The objects are selected first, as the next call picks nodes through that same selection.
    page->SetAllSelected(true);
    page->GetSelection().SelectAllNodes();
    RedrawWithNodes();
    return workspace->OnSelectionChanged(&page->GetSelection(), 0);
}

void CZM_TalvoToolUI_ArrowNode::OnToolPopped()
{
    CZM_TalvoToolUI::OnToolPopped();
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (CZM_TalvoDocument* document = workspace != nullptr ? workspace->GetDocument() : nullptr) {
        // Otherwise FindHit would stay confined to the pen's path when the tool is used again.
        document->GetToolData().editedPath = nullptr;
    }
}

void CZM_TalvoToolUI_ArrowNode::FinishPendingWork()
{
    // Leaving the tool in the middle of a drag keeps what the drag did.
    if (action_ != nullptr) {
        // Committing clears action_, so the work is not filed twice. After a normal release
        // action_ is already null and this block is skipped.
        CommitAction();
        Canvas().EndDragTracking(false);
    }
}

// Rebuilds the layers from the bottom up: objects, then the scratch layer with node markers, then
// the composed view. Needed whenever outlines or picked nodes change, because hovering and the
// band restore the view from the scratch layer.
void CZM_TalvoToolUI_ArrowNode::RedrawWithNodes()
{
    // The scratch layer keeps the objects with the selection's nodes: hover marks and the band
    // are drawn over a copy of it.
    CZM_TalvoToolCanvas& canvas = Canvas();
    canvas.RedrawObjectsLayer();
    CZM_DrawContext& scratch = canvas.GetScratchLayer();
    canvas.PaintObjectsLayer(scratch);
    if (CZM_TalvoPage* page = Page()) {
        // Saved and restored so that the view transform applies to the markers alone and not to
        // the copy that follows.
        scratch.Save();
        canvas.ApplyViewTransform(scratch);
        page->GetSelection().DrawSelected(scratch, CZM_DrawFlags::NodeMarkers);
        scratch.Restore();
    }
    CZM_DrawContext& composed = canvas.GetComposedView();
    // The copy covers the whole view, so the selection and the ruler markers have to be drawn
    // after it.
    scratch.PaintOnto(0, 0, composed);
    canvas.DrawSelection(composed);
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}
