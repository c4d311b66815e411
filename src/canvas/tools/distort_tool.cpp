/*
 * Warps the selected objects by dragging the corners of a quadrilateral laid over their bounding
 * box. The first grab opens an edit: the selection is converted to outlines and the position of
 * each node is stored. Each later step maps those stored points from the original box onto the
 * current corners and writes them into the nodes, so steps do not build on one another. The edit
 * stays open over several drags and becomes one undo step when FinishEdit closes it. Work that
 * changes the objects or the selection by other means closes the edit first and then fits the
 * quadrilateral to the selection again.
 */
#include "canvas/tools/distort_tool.h"

#include "canvas/tools/arrow_tool.h"
#include "canvas/tools/canvas_tools.h"
#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/node_finder.h"
#include "canvas/tools/tool_canvas.h"
#include "document/operations/object_utils_path.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "geometry/math/matrix.h"
#include "geometry/math/plane_geometry.h"
#include "geometry/math/quad_mapping.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "string_ids/canvas_tools.h"
#include "string_ids/freehand_tools.h"
#include "ui/dialogs/dialog.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kUnits = 96.0;  // 1/96 inch per inch
constexpr double kFarAway = 9000.0;  // inches: the constraint lines run this far past the corners
constexpr std::uint32_t kFindFlags = 100;
// Read as 0xAABBGGRR this has alpha FF, blue FF, green 00 and red 00: an opaque blue.
constexpr std::uint32_t kBandColor = 0xFFFF0000;  // packed 0xAABBGGRR
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
// Grip sets of the canvas (0 basic, 1 advanced scale, 2 advanced rotate and skew).
constexpr int kBasicGrips = 0;
constexpr int kRotateGrips = 2;

// Gives the outer end of a constraint line for DragCorner, starting from c. The distance stands in
// for infinity, because the crossing test works on segments with two ends.
CZM_PointD Far(CZM_PointD a, CZM_PointD b, CZM_PointD c)
{
    CZM_PointD out;
    MovePointAlong(a, b, c, kFarAway, out);
    return out;
}

// Walks down through nested groups and gathers the objects without children, in child order. An
// object that has no children itself is its own single leaf.
void CollectLeaves(CZM_TalvoObject& object, std::vector<CZM_TalvoObject*>& out)
{
    if (!object.HasChildren()) {
        out.push_back(&object);
        return;
    }
    for (const auto& child : object.Children()) {
        CollectLeaves(*child, out);
    }
}

}  // namespace

CZM_TalvoToolUI_Distort::CZM_TalvoToolUI_Distort(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoToolUI(canvas)
{ }

CZM_TalvoToolUI_Distort::~CZM_TalvoToolUI_Distort() = default;

CZM_TalvoPage* CZM_TalvoToolUI_Distort::Page() const
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    return workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
}

// Copies the tool's state to the place the canvas draws the frame from. It must run after a change
// to corners_ or hovered_ and before the drawing, which is given neither.
void CZM_TalvoToolUI_Distort::PublishFrame()
{
    CZM_EnvelopeFrame& frame = CZM_CanvasTools::Of(Canvas()).envelope;
    frame.corners = corners_;
    frame.handleSize = handleSize_;
    frame.highlighted = hovered_;
}

// Fits the quadrilateral to the selection's box. While an edit is open it must not do so: the
// stored points belong to the old reference_, and a new box would throw away the warp. The
// existing corners are then merely published again.
void CZM_TalvoToolUI_Distort::ResetFromSelection()
{
    CZM_TalvoPage* page = Page();
    if (editOpen_ || page == nullptr) {
        PublishFrame();
        return;
    }
    hovered_ = 0;
    const CZM_PointD origin = page->GetSelection().GetOrigin();
    const CZM_PointD size = page->GetSelection().GetSize();
    reference_ = {origin.x, origin.y, origin.x + size.x, origin.y + size.y};
    // The order is top-left, top-right, bottom-right, bottom-left. HitCorner, the drag modes and
    // the constraint table in DragCorner all count corners this way.
    corners_ = {{{origin.x, origin.y},
                 {origin.x + size.x, origin.y},
                 {origin.x + size.x, origin.y + size.y},
                 {origin.x, origin.y + size.y}}};
    PublishFrame();
}

bool CZM_TalvoToolUI_Distort::IsConvexQuad() const
{
    return ::IsConvexQuad(corners_);
}

// Returns 1 to 4 for a corner and 0 for none, while GrabCorner and DragCorner count from 0. The
// handle size is divided by the zoom, so the target keeps its size on screen: 8 pixels at zoom 2
// would be 4 units wide.
int CZM_TalvoToolUI_Distort::HitCorner(CZM_PointD point) const
{
    CZM_TalvoPage* page = Page();
    if (page == nullptr || !page->GetSelection().HasLeafObjects()) {
        return 0;
    }
    const double side = handleSize_ / Canvas().GetZoom();
    const double half = side / 2.0;
    const CZM_PointD q = point * kUnits;
    for (int i = 0; i < 4; ++i) {
        const CZM_PointD c = corners_[static_cast<std::size_t>(i)] * kUnits;
        if (c.y - half <= q.y && q.y <= c.y - half + side && c.x - half <= q.x && q.x <= c.x - half + side) {
            return i + 1;
        }
    }
    return 0;
}

// Does nothing when an edit is already open, which lets successive drags share one undo step and
// one set of source points. reference_ must match the selection at this moment, so callers run
// ResetFromSelection beforehand.
void CZM_TalvoToolUI_Distort::BeginDistortion()
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = Page();
    if (editOpen_ || workspace == nullptr || page == nullptr) {
        return;
    }
    // The undo state is saved before the conversion below, which may replace the selected objects.
    // If saving fails the action is dropped and the distortion goes on without one.
    editAction_ = workspace->NewUndoAction(CZM_String(strings::UndoDistort), 0);
    CZM_TalvoSelection& selection = page->GetSelection();
    // The step holds the selected objects and the outlines that take their places.
    if (editAction_ != nullptr
        && (!editAction_->SaveUndoSnapshot(CZM_UndoMode::Items)
            || !editAction_->BeginObjectEdit(*page, selection.Objects()))) {
        editAction_.reset();
    }
    selection.RefreshTopLevelObjects(CZM_TransformFlags::Commit);
    CZM_TalvoObjectUtilsPath paths;
    const CZM_ObjectList selected = selection.Objects();
    paths.AddObjects(selected, CZM_LeafFilter::All);
    selection.Clear();
    if (paths.ConvertToPath(CZM_ConvertFlags::None)) {
        // An empty replacement list means the originals are selected again. Otherwise the new
        // outlines take their place, so that the warp and the drawing work on objects that still
        // belong to the page.
        for (CZM_TalvoObject* object : paths.GetReplacements().empty() ? selected : paths.GetReplacements()) {
            selection.Add(object, false, false);
        }
    }
    // The edit maps from the outlines as they are now, with every transform baked in.
    sources_.clear();
    for (CZM_TalvoObject* object : selection.Objects()) {
        object->Transform(CZM_Matrix(), CZM_TransformFlags::Commit);
        std::vector<CZM_TalvoObject*> leaves;
        CollectLeaves(*object, leaves);
        for (CZM_TalvoObject* leaf : leaves) {
            // Stores the object's id, not its pointer, because the edit outlives a single drag.
            // ApplyMapping looks the leaf up afresh at each step and can skip one that has gone.
            Source source {leaf->GetId(), {}};
            for (const CZM_TalvoPath* path : leaf->GetPathList().Paths()) {
                // One point list per path, in path and node order. ApplyMapping pairs stored
                // points with nodes purely by position, so this order must match the one it walks.
                std::vector<CZM_PointD>& points = source.paths.emplace_back();
                for (const auto& node : path->Nodes()) {
                    points.push_back(node->Point());
                }
            }
            sources_.push_back(std::move(source));
        }
    }
    editOpen_ = true;
}

// Closes the edit and may be called with none open, when it just clears the state. The refresh
// comes before the closing snapshot, and the action is handed to the workspace only if both
// closing steps succeed. Callers that stay in the tool follow up with ResetFromSelection, which
// can refit the frame once editOpen_ is false.
void CZM_TalvoToolUI_Distort::FinishEdit()
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (editOpen_ && editAction_ != nullptr && workspace != nullptr) {
        if (CZM_TalvoPage* page = Page()) {
            page->GetSelection().RefreshTopLevelObjects(CZM_TransformFlags::Commit);
        }
        if (editAction_->EndObjectEdit() && editAction_->SaveRedoSnapshot(CZM_UndoMode::Items)) {
            workspace->AddUndoAction(std::move(editAction_));
        } else {
            workspace->SetDocumentModified();  // the edit stays, unrecorded
        }
    }
    editAction_.reset();
    sources_.clear();
    editOpen_ = false;
    hovered_ = 0;
}

void CZM_TalvoToolUI_Distort::FinishPendingWork()
{
    FinishEdit();
}

// Computes the perspective that carries reference_ onto the corners and applies it to the stored
// points. A box from (1, 1) to (3, 2) inches is (96, 96) to (288, 192) in units; with the top-left
// corner dragged to (0.5, 1), a node stored at (96, 96) lands on (48, 96). False means no node was
// touched, and callers use that to put the corners back.
bool CZM_TalvoToolUI_Distort::ApplyMapping()
{
    CZM_TalvoPage* page = Page();
    const CZM_Bounds reference {reference_.left * kUnits, reference_.top * kUnits, reference_.right * kUnits,
                                reference_.bottom * kUnits};
    std::array<CZM_PointD, 4> corners;
    for (std::size_t i = 0; i < 4; ++i) {
        corners[i] = corners_[i] * kUnits;
    }
    const std::optional<CZM_PerspectiveMatrix> m = QuadMapping(reference, corners);
    if (page == nullptr || !m) {
        return false;  // a degenerate quadrilateral would send points to infinity
    }
    for (const Source& source : sources_) {
        CZM_TalvoObject* leaf = page->FindObjectById(source.objectId);
        if (leaf == nullptr || leaf->GetPathList().GetPathCount() != static_cast<int>(source.paths.size())) {
            continue;  // gone or changed since the edit began
        }
        std::size_t p = 0;
        for (CZM_TalvoPath* path : leaf->GetPathList().Paths()) {
            const std::vector<CZM_PointD>& points = source.paths[p++];
            // The counts must agree before nodes are paired by index; a path that gained or lost
            // nodes is left as it is while the other paths are still mapped.
            if (path->Nodes().size() != points.size()) {
                continue;
            }
            for (std::size_t i = 0; i < points.size(); ++i) {
                CZM_TalvoPathNode& node = *path->Nodes()[i];
                // Reads the stored point, not the node's present position. Mapping the present
                // position would apply the warp again with each step, and returning a corner would
                // not bring the shape back.
                MapPerspectivePoint(*m, points[i].x, points[i].y, node.x, node.y);
                node.originalX = node.x;
                node.originalY = node.y;
            }
        }
        leaf->RefreshGeometry(CZM_TransformFlags::None);
    }
    CZM_TalvoObject::AddToChangeCount(1);
    return true;
}

// The final form redraws the canvas. The other is the lighter picture for a running drag: it
// clears the feedback, strokes the selected objects under the view transform and puts the frame on
// top, after the transform has been restored.
void CZM_TalvoToolUI_Distort::Show(bool final)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    PublishFrame();
    if (final) {
        canvas.Redraw(0);
        return;
    }
    CZM_DrawContext& composed = canvas.GetComposedView();
    canvas.ClearFeedback();
    if (CZM_TalvoPage* page = Page()) {
        composed.Save();
        canvas.ApplyViewTransform(composed);
        page->GetSelection().DrawSelected(composed, CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents);
        composed.Restore();
    }
    canvas.DrawEnvelopeFrame(composed);
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

// Takes the corner counted from 0. The grab offset is removed first, so the corner does not jump
// to the pointer. A position that keeps the quadrilateral convex is used directly; otherwise the
// motion is cut short at a constraint line.
void CZM_TalvoToolUI_Distort::DragCorner(int corner, CZM_PointD point)
{
    const std::size_t i = static_cast<std::size_t>(corner);
    const CZM_PointD old = corners_[i];
    const CZM_PointD q = point - grabOffset_;
    corners_[i] = q;
    if (!IsConvexQuad()) {
        // Stop where the motion crosses the first constraint line it meets.
        const auto& c = corners_;
        // For each corner: the diagonal through its two neighbours, then the two sides opposite
        // it, prolonged past those neighbours. In a square from (0, 0) to (1, 1), moving the
        // top-left corner from (0, 0) to (0.8, 0.8) would make it concave; the path meets the
        // diagonal from (0, 1) to (1, 0) at (0.5, 0.5).
        const std::array<std::array<CZM_PointD, 2>, 3> lines = corner == 0
            ? std::array<std::array<CZM_PointD, 2>, 3> {{{c[3], c[1]},
                                                         {c[1], Far(c[2], c[1], c[1])},
                                                         {c[2], Far(c[2], c[3], c[3])}}}
            : corner == 1 ? std::array<std::array<CZM_PointD, 2>, 3> {{{c[0], c[2]},
                                                                       {c[0], Far(c[3], c[0], c[0])},
                                                                       {c[2], Far(c[3], c[2], c[2])}}}
            : corner == 2 ? std::array<std::array<CZM_PointD, 2>, 3> {{{c[3], c[1]},
                                                                       {c[0], Far(c[0], c[3], c[3])},
                                                                       {c[1], Far(c[0], c[1], c[1])}}}
                          : std::array<std::array<CZM_PointD, 2>, 3> {
                              {{c[0], c[2]}, {c[1], Far(c[1], c[2], c[2])}, {c[0], Far(c[1], c[0], c[0])}}};
        bool stopped = false;
        for (const auto& line : lines) {
            CZM_PointD x;
            if (SegmentIntersection(old.x, old.y, q.x, q.y, line[0].x, line[0].y, line[1].x, line[1].y, x.x,
                                    x.y)
                == CZM_SegmentCrossing::Crossing) {
                corners_[i] = x;
                stopped = true;
                break;
            }
        }
        // The target is not convex, yet no crossing was found on the way to it, so there is no
        // point to stop at and the step is dropped.
        if (!stopped) {
            corners_[i] = old;
            return;
        }
    }
    // A corner stopped on a constraint line leaves the quadrilateral degenerate: that step is not
    // applied, and the corner stays where it last could be mapped onto.
    if (!ApplyMapping()) {
        corners_[i] = old;
        return;
    }
    Show(false);
}

void CZM_TalvoToolUI_Distort::MoveQuad(CZM_PointD point)
{
    CZM_TalvoMatDragState& drag = Canvas().GetDragState();
    const CZM_PointD delta = point - drag.current;
    for (CZM_PointD& corner : corners_) {
        corner = corner + delta;
    }
    drag.current = point;
    if (ApplyMapping()) {
        Show(false);
    }
}

// The order matters: the edit is closed while its objects are still selected, then the selection
// changes, then the frame is refitted, which an open edit would prevent. With no object at the
// point and add false, this simply clears the selection.
void CZM_TalvoToolUI_Distort::SelectObjectAt(CZM_PointD point, bool add)
{
    CZM_TalvoPage* page = Page();
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (page == nullptr || workspace == nullptr) {
        return;
    }
    CZM_TalvoObject* object = CZM_TalvoNodeFinder::FindObjectAt(point.x, point.y, *page, kFindFlags);
    FinishEdit();
    if (!add) {
        page->ClearSelection();
    }
    if (object != nullptr) {
        page->GetSelection().Add(object, add, false);
    }
    ResetFromSelection();
    workspace->OnSelectionChanged(&page->GetSelection(), 1);
    Show(true);
}

// Opens or continues the edit and keeps the corners for a later cancel. The mode encodes the
// corner in steps of two: corner 2 becomes kModeFirstCorner + 4, which OnMouseMoved halves back to
// 2.
bool CZM_TalvoToolUI_Distort::GrabCorner(int corner, CZM_PointD point, int viewX, int viewY)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoPage* page = Page();
    const std::size_t i = static_cast<std::size_t>(corner);
    if (page == nullptr || (i == 2 && page->GetSelection().IsEmpty())) {
        return false;
    }
    BeginDistortion();
    grabOffset_ = point - corners_[i];
    cornersAtGrab_ = corners_;
    canvas.BeginDragTracking(point.x, point.y, kModeFirstCorner + 2 * corner, nullptr);
    // The bottom corners are where the grip sets that turn the selection keep their rotate
    // handle: they take the selection's centre as the point of reference.
    const int grips = canvas.GetGripSet();
    // Must follow BeginDragTracking, since the angle is stored in the state of the drag that call
    // has just begun.
    if ((i == 2 && grips == kRotateGrips) || (i == 3 && (grips == kBasicGrips || grips == kRotateGrips))) {
        canvas.GetDragState().startAngle = RecordRotationReference(viewX, viewY);
    }
    return true;
}

// Refits the frame first, so a selection changed elsewhere is tested at its current place. That
// refit also sets hovered_ to 0 when no edit is open.
bool CZM_TalvoToolUI_Distort::HoverCorner(CZM_PointD point)
{
    ResetFromSelection();
    hovered_ = HitCorner(point);
    return hovered_ != 0;
}

// Ends the drag on screen but leaves the edit open, so the next corner drag continues from the
// same source points and falls into the same undo step.
void CZM_TalvoToolUI_Distort::RefreshAfterDrag()
{
    Show(true);
    if (CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace()) {
        workspace->RefreshProperties(false);
    }
}

// Tries the targets from the most specific to the least: a corner, a selected object to move,
// another object to select, then the empty mat for a rubber band. Corners come first because their
// handles lie over the objects.
bool CZM_TalvoToolUI_Distort::OnMouseDown(int x, int y, std::uint32_t modifiers)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoPage* page = Page();
    if (page == nullptr) {
        return true;
    }
    CZM_PointD p;
    canvas.ViewToDocument(x, y, p.x, p.y);
    ResetFromSelection();
    if (const int corner = HitCorner(p); corner != 0 && GrabCorner(corner - 1, p, x, y)) {
        return true;
    }
    CZM_TalvoObject* object = CZM_TalvoNodeFinder::FindObjectAt(p.x, p.y, *page, kFindFlags);
    if (object != nullptr && page->GetSelection().Contains(object)) {
        // Moving the quadrilateral warps the objects too: it belongs to the edit's undo step.
        BeginDistortion();
        cornersAtGrab_ = corners_;
        canvas.BeginDragTracking(p.x, p.y, kModeMove, nullptr);
        // MoveQuad measures its first step from this point and FinishBand uses it as the second
        // corner of the band, so it needs a value before the first move arrives.
        canvas.GetDragState().current = p;
        return true;
    }
    if (object != nullptr) {
        SelectObjectAt(p, (modifiers & KeyModifier::Shift) != 0);
        return true;
    }
    if (page->GetSelection().GetCount() > 0) {
        SelectObjectAt(p, false);  // the empty mat clears the selection
    }
    canvas.BeginDragTracking(p.x, p.y, kModeBand, nullptr);
    canvas.GetDragState().current = p;
    return true;
}

// Returns false for moves that belong to a drag or gesture and true for plain hovering.
bool CZM_TalvoToolUI_Distort::OnMouseMoved(int x, int y, std::uint32_t)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_PointD p;
    canvas.ViewToDocument(x, y, p.x, p.y);
    const int mode = canvas.GetDragState().mode;
    if (mode >= kModeFirstCorner && mode <= kModeFirstCorner + 6 && (mode - kModeFirstCorner) % 2 == 0) {
        DragCorner((mode - kModeFirstCorner) / 2, p);
        return false;
    }
    if (mode == kModeMove) {
        MoveQuad(p);
        return false;
    }
    if (mode == kModeBand) {
        TrackRubberBand(p);
        return false;
    }
    if (mode == kModeMagnify || mode == kModeRotate) {
        return false;  // the gesture draws its own steps
    }
    // Read before HoverCorner, which may reset hovered_ and set it again. Comparing with the old
    // value limits the redraw to moves that enter or leave a corner.
    const int before = hovered_;
    (void)HoverCorner(p);
    if (hovered_ != before) {
        PublishFrame();
        canvas.ClearFeedback();
        canvas.DrawEnvelopeFrame(canvas.GetComposedView());
        canvas.Invalidate();
    }
    return true;
}

// Keeps the moving corner in the drag state for FinishBand; nothing is selected until then. Taking
// minimum and maximum lets the band be pulled in any direction from the press.
void CZM_TalvoToolUI_Distort::TrackRubberBand(CZM_PointD point)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    drag.current = point;
    CZM_DrawContext& composed = canvas.GetComposedView();
    canvas.ClearFeedback();
    const ZM_RECT band
        = canvas.DocumentRectToView({std::min(drag.start.x, point.x), std::min(drag.start.y, point.y),
                                     std::max(drag.start.x, point.x), std::max(drag.start.y, point.y)});
    composed.Save();
    composed.SetDotted(1);
    composed.SetColor(kBandColor);
    composed.SetLineWidth(1.0);
    composed.AddRect(band.left, band.top, band.Width(), band.Height());
    composed.Stroke();
    composed.Restore();
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

// Replaces the selection with what the band picks up. It reads the drag's start and current
// points, so callers run it before EndDragTracking. Shift is sampled here, at the end of the drag,
// not at the press.
void CZM_TalvoToolUI_Distort::FinishBand()
{
    CZM_TalvoPage* page = Page();
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (page == nullptr || workspace == nullptr) {
        return;
    }
    const CZM_TalvoMatDragState& drag = Canvas().GetDragState();
    page->ClearSelection();
    page->SelectTouchingRect(
        std::min(drag.start.x, drag.current.x), std::min(drag.start.y, drag.current.y),
        std::max(drag.start.x, drag.current.x), std::max(drag.start.y, drag.current.y), &page->GetSelection(),
        CZM_TalvoToolCanvas::IsShiftKeyDown() ? CZM_PickFlags::Touching : CZM_PickFlags::None);
    ResetFromSelection();
    workspace->OnSelectionChanged(&page->GetSelection(), 0);
    Show(true);
}

bool CZM_TalvoToolUI_Distort::OnMouseReleased(int, int, std::uint32_t)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    const int mode = canvas.GetDragState().mode;
    if (mode == kModeBand) {
        FinishBand();
    } else if (mode != 0) {
        RefreshAfterDrag();
    }
    canvas.EndDragTracking(false);
    return true;
}

// A cancelled band still selects, as on release. A cancelled corner or move drag goes back to the
// corners at its own grab; earlier drags of the same open edit are kept, because the stored points
// are mapped onto those corners again.
bool CZM_TalvoToolUI_Distort::OnCancel()
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    const int mode = canvas.GetDragState().mode;
    if (mode == kModeBand) {
        FinishBand();
    } else if (mode != 0) {
        corners_ = cornersAtGrab_;
        static_cast<void>(ApplyMapping());
        RefreshAfterDrag();
    }
    canvas.EndDragTracking(false);
    return false;
}

bool CZM_TalvoToolUI_Distort::OnDoubleClick(int x, int y, std::uint32_t modifiers)
{
    CZM_PointD p;
    Canvas().ViewToDocument(x, y, p.x, p.y);
    // Shift counts whether it comes with the event or is held at this moment. The drag is ended
    // afterwards, so that one begun by the preceding press does not go on.
    SelectObjectAt(p, (modifiers & KeyModifier::Shift) != 0 || CZM_TalvoToolCanvas::IsShiftKeyDown());
    Canvas().EndDragTracking(false);
    return true;
}

bool CZM_TalvoToolUI_Distort::OnOtherMouseDown(int x, int y, std::uint32_t modifiers)
{
    // Brings the hover state up to date at the press point before the press itself is handled like
    // one of the main button.
    OnMouseMoved(x, y, modifiers);
    return OnMouseDown(x, y, modifiers);
}

bool CZM_TalvoToolUI_Distort::OnOtherMouseDragged(int x, int y, std::uint32_t modifiers)
{
    return OnMouseMoved(x, y, modifiers);
}

bool CZM_TalvoToolUI_Distort::OnOtherMouseUp(int x, int y, std::uint32_t modifiers)
{
    return OnMouseReleased(x, y, modifiers);
}

bool CZM_TalvoToolUI_Distort::OnForwardDelete()
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = Page();
    if (workspace == nullptr || page == nullptr) {
        return true;
    }
    // Closing the edit first records the distortion as a step of its own, while its objects still
    // exist; the deletion comes after it.
    FinishEdit();
    // Deleting draws the page again where the objects were and refreshes the panels; the
    // distortion's frame then follows the emptied selection.
    static_cast<void>(workspace->DeleteSelection());
    ResetFromSelection();
    Canvas().RedrawSelectionChange();
    return true;
}

bool CZM_TalvoToolUI_Distort::Nudge(int direction)
{
    // A nudge is a step of its own; an open edit ends first so that the next corner drag maps the
    // objects from where the nudge left them.
    FinishEdit();
    Canvas().NudgeSelection(direction);
    ResetFromSelection();
    Show(true);
    return true;
}

// Makes the selection's centre the point of reference and stores its view position as the shared
// pivot. The result is the pointer's angle about it in degrees: with the pivot at (100, 100), a
// pointer at (150, 100) gives 0 and one at (100, 150) gives 90.
double CZM_TalvoToolUI_Distort::RecordRotationReference(int x, int y)
{
    CZM_TalvoPage* page = Page();
    if (page == nullptr) {
        return 0.0;
    }
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoSelection& selection = page->GetSelection();
    const CZM_PointD centre = selection.GetCenter();
    selection.SetReferencePoint(centre.x, centre.y);
    CZM_PointD& pivot = CZM_CanvasTools::Of(canvas).pivot;
    canvas.DocumentToView(centre.x, centre.y, pivot.x, pivot.y);
    return std::atan2(y - pivot.y, x - pivot.x) * kDegreesPerRadian;
}

// Opens the same kind of edit as a corner drag, so scaling and corner drags can share one undo
// step. The mode set here is what the later gesture events check before they act.
bool CZM_TalvoToolUI_Distort::OnMagnifyGestureBegin(int x, int y, double amount, std::uint32_t modifiers)
{
    CZM_TalvoPage* page = Page();
    if (page == nullptr) {
        return true;
    }
    if (!page->GetSelection().HasLeafObjects()) {
        return Canvas().BeginZoomGesture(x, y, amount, modifiers);  // nothing to scale: zoom
    }
    ResetFromSelection();
    BeginDistortion();
    cornersAtGrab_ = corners_;
    CZM_TalvoToolCanvas& canvas = Canvas();
    canvas.ClearFeedback();
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
    canvas.BeginDragTracking(0.0, 0.0, kModeMagnify, nullptr);
    return true;
}

// The amount is a factor relative to the start of the gesture, so the corners are computed from
// cornersAtGrab_ and not from the previous step.
bool CZM_TalvoToolUI_Distort::OnMagnifyGesture(int, int, double amount, std::uint32_t)
{
    if (Canvas().GetDragState().mode != kModeMagnify) {
        return false;
    }
    if (!std::isfinite(amount) || amount <= 0.0) {
        return true;  // no scale to apply; the quadrilateral stays as it is
    }
    const std::array<CZM_PointD, 4> before = corners_;
    CZM_PointD centre;
    for (const CZM_PointD& corner : cornersAtGrab_) {
        centre = centre + corner * 0.25;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // Scales about the mean of the four corners. For a frame from (0, 0) to (4, 2) the mean is
        // (2, 1), and an amount of 1.5 moves the top-left corner to (-1, -0.5).
        corners_[i] = centre + (cornersAtGrab_[i] - centre) * amount;
    }
    if (!ApplyMapping()) {
        corners_ = before;  // too small to map onto
        return true;
    }
    Show(false);
    return true;
}

// Shared end of the gesture, and false when no magnify drag is running. Cancelling maps back onto
// the corners from the beginning of the gesture; either way the edit remains open.
bool CZM_TalvoToolUI_Distort::EndMagnify(bool cancelled)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    if (canvas.GetDragState().mode != kModeMagnify) {
        return false;
    }
    if (cancelled) {
        corners_ = cornersAtGrab_;
        static_cast<void>(ApplyMapping());
    }
    Show(true);
    if (CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace()) {
        workspace->RefreshProperties(false);
    }
    canvas.EndDragTracking(false);
    return true;
}

bool CZM_TalvoToolUI_Distort::OnMagnifyGestureEnd(int, int, double, std::uint32_t)
{
    return EndMagnify(false);
}

bool CZM_TalvoToolUI_Distort::OnMagnifyGestureCancel(int, int, double, std::uint32_t)
{
    return EndMagnify(true);
}

// Unlike magnifying, a turn transforms the selection itself and carries its own undo action in the
// drag state. BeginTransform comes before the first rotation so that EndRotation can restore the
// selection on a cancel.
bool CZM_TalvoToolUI_Distort::OnRotateGestureBegin(int x, int y, double, std::uint32_t)
{
    CZM_TalvoPage* page = Page();
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (page == nullptr || workspace == nullptr) {
        return true;
    }
    if (!page->GetSelection().HasLeafObjects()) {
        return false;
    }
    // A turn is a step of its own: an open edit is kept first, so that the next corner drag maps
    // the objects from where the turn leaves them.
    FinishEdit();
    CZM_TalvoToolCanvas& canvas = Canvas();
    // A member of a group placed by its own matrix turns about where it is shown.
    CZM_TalvoToolUI_Arrow::PassSelectionMatricesDown(canvas, *page);
    canvas.ClearFeedback();
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
    // Called for its effect on the reference point and the pivot. The returned pointer angle is
    // not needed, because the gesture supplies its own amount and startAngle is set to 0 below.
    static_cast<void>(RecordRotationReference(x, y));
    CZM_TalvoSelection& selection = page->GetSelection();
    selection.BeginTransform();
    canvas.BeginDragTracking(0.0, 0.0, kModeRotate,
                             workspace->NewUndoAction(CZM_String(strings::UndoRotate), 0));
    canvas.GetDragState().startAngle = 0.0;
    return true;
}

bool CZM_TalvoToolUI_Distort::OnRotateGesture(int, int, double amount, std::uint32_t)
{
    if (Canvas().GetDragState().mode != kModeRotate) {
        return false;
    }
    if (std::isfinite(amount)) {
        // The gesture amount is in radians and the canvas is given degrees: an amount of pi / 2 is
        // passed on as 90. Infinite or undefined amounts are skipped without ending the gesture.
        Canvas().RotateSelectionBy(amount * kDegreesPerRadian);
    }
    return true;
}

// Either restores the selection and drops the undo action, or adds the transform items to the
// action and then commits it. Both paths end the transform afterwards, and an action that could
// not be created just leaves the turn without an undo step.
bool CZM_TalvoToolUI_Distort::EndRotation(bool cancelled)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    CZM_TalvoPage* page = Page();
    if (drag.mode != kModeRotate || page == nullptr) {
        return false;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    if (cancelled) {
        selection.RestoreTransform();
        drag.DiscardUndo();
    } else {
        selection.ForEachSetFlag(CZM_LatticeUpdate::None);
        if (CZM_UndoAction_Talvo* action = drag.GetAction()) {
            selection.AddTransformUndoItems(*action);
            static_cast<void>(drag.CommitUndo());
        }
    }
    selection.EndTransform();
    canvas.EndDragTracking(false);
    // The turn has changed the selection's bounds. No edit is open, since the gesture's start
    // closed it, so the frame is fitted upright around the turned objects and the next distortion
    // begins from there.
    ResetFromSelection();
    Show(true);
    if (CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace()) {
        workspace->RefreshProperties(false);
    }
    return true;
}

bool CZM_TalvoToolUI_Distort::OnRotateGestureEnd(int, int, double, std::uint32_t)
{
    return EndRotation(false);
}

bool CZM_TalvoToolUI_Distort::OnRotateGestureCancel(int, int, double, std::uint32_t)
{
    return EndRotation(true);
}
