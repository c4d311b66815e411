/*
 * Turns a press, drag and release into a new shape on the page. The press builds an outline in
 * shape_, each motion fits it to the box between the press point and the pointer and redraws the
 * preview, and the release styles the shape and hands it to the workspace. The canvas's drag state
 * holds the two points and the mode that tells whether such a drag is running. After placement
 * only the shape's id is kept, so that later option changes can rebuild its outline.
 */
#include "canvas/tools/shape_drag_tool.h"

#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/snap_search.h"
#include "canvas/tools/tool_canvas.h"
#include "document/page.h"
#include "objects/object_shape.h"
#include "objects/styles/style_record.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "string_ids/canvas_shapes.h"
#include "ui/dialogs/dialog.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPreviewMargin = 10;  // view pixels repainted around the last preview
constexpr double kZoomInFactor = 1.2;

// Either source is enough: the modifiers that came with the event or the key's state now.
bool Shift(std::uint32_t modifiers)
{
    return (modifiers & KeyModifier::Shift) != 0 || CZM_TalvoToolCanvas::IsShiftKeyDown();
}

}  // namespace

CZM_TalvoShapeDragTool::CZM_TalvoShapeDragTool(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoZoomGestureTool(canvas)
{ }

CZM_TalvoShapeDragTool::~CZM_TalvoShapeDragTool() = default;

void CZM_TalvoShapeDragTool::Begin(int x, int y, bool withShape)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_PointD at;
    canvas.ViewToDocument(x, y, at.x, at.y);
    // With Snap to Grid on, a shape starts and ends on the grid.
    at = CZM_SelectionSnapper::OnGrid(at);
    canvas.BeginDragTracking(at.x, at.y, kModeShape, nullptr);
    moved_ = false;
    // A new press lets go of the shape placed before, so option changes no longer reach it.
    placedId_ = 0;
    shape_.reset();
    if (!withShape) {
        return;
    }
    shape_ = std::make_unique<CZM_TalvoObjectShape>();
    // Width and height must follow the box independently; Follow makes the square itself when
    // Shift is held.
    shape_->SetKeepAspectRatio(false);
    BuildOutline(*shape_);
    if (SizesAtPress()) {
        // A tiny size instead of the outline's own, until the first motion fits the shape to the
        // box.
        shape_->SetSize(0.01, 0.01);
    }
}

bool CZM_TalvoShapeDragTool::OnMouseDown(int x, int y, std::uint32_t)
{
    Begin(x, y, true);
    Canvas().DrawRulerMarkers(false);
    Canvas().Invalidate();
    return true;
}

bool CZM_TalvoShapeDragTool::OnMouseMoved(int x, int y, std::uint32_t modifiers)
{
    if (Canvas().GetDragState().mode == kModeShape) {
        TrackTo(x, y, modifiers);
        return false;
    }
    return true;
}

bool CZM_TalvoShapeDragTool::OnMouseReleased(int, int, std::uint32_t)
{
    if (Canvas().GetDragState().mode == kModeShape) {
        // Must come before EndDragTracking, because it reads the start and current points from the
        // drag state.
        FinishDrag();
    }
    Canvas().EndDragTracking(false);
    return true;
}

bool CZM_TalvoShapeDragTool::OnDoubleClick(int x, int y, std::uint32_t)
{
    double dx = 0.0;
    double dy = 0.0;
    Canvas().ViewToDocument(x, y, dx, dy);
    if (CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace()) {
        // Each double click multiplies the zoom by 1.2, so 1.0 becomes 1.2 and then 1.44.
        workspace->SetZoomAt(Canvas().GetZoom() * kZoomInFactor, dx, dy);
    }
    Canvas().Redraw(0);
    return true;
}

bool CZM_TalvoShapeDragTool::OnOtherMouseDown(int x, int y, std::uint32_t)
{
    // Another button tracks the drag but has no shape to size: its steps change nothing.
    Begin(x, y, false);
    return true;
}

bool CZM_TalvoShapeDragTool::OnOtherMouseDragged(int x, int y, std::uint32_t modifiers)
{
    if (Canvas().GetDragState().mode == kModeShape) {
        TrackTo(x, y, modifiers);
        return false;
    }
    return true;
}

bool CZM_TalvoShapeDragTool::OnOtherMouseUp(int x, int y, std::uint32_t modifiers)
{
    return OnMouseReleased(x, y, modifiers);
}

// A cancel during a drag finishes it as a release does, so a shape that has been drawn out is
// still placed. With no shape drag running, the tracking is left alone.
bool CZM_TalvoShapeDragTool::OnCancel()
{
    if (Canvas().GetDragState().mode == kModeShape) {
        FinishDrag();
        Canvas().EndDragTracking(false);
    }
    return true;
}

void CZM_TalvoShapeDragTool::FitToBox(CZM_TalvoObjectShape& shape, const CZM_Bounds& box)
{
    shape.SetSize(box.Width(), box.Height());
    shape.SetPosition(box.left, box.top);
}

// The box is sorted, so a drag may go in any direction. A press at (2, 3) and a point at (1, 5)
// give left 1, top 3, right 2, bottom 5; with Shift the longer side, 2, moves right to 3.
void CZM_TalvoShapeDragTool::Follow(CZM_TalvoObjectShape& shape, const CZM_PointD& start,
                                    const CZM_PointD& point, bool shift)
{
    CZM_Bounds box {std::min(point.x, start.x), std::min(point.y, start.y), std::max(point.x, start.x),
                    std::max(point.y, start.y)};
    if (shift) {
        // The square keeps the box's top-left corner and takes the longer side.
        const double side = std::max(box.Width(), box.Height());
        box.right = box.left + side;
        box.bottom = box.top + side;
    }
    FitToBox(shape, box);
}

// The current style is put on only here, just before placement; the preview is drawn without it.
void CZM_TalvoShapeDragTool::FinishShape(CZM_TalvoObjectShape& shape)
{
    CurrentStyleRecord().ApplyTo(shape);
}

void CZM_TalvoShapeDragTool::FinishPendingWork()
{
    placedId_ = 0;
}

void CZM_TalvoShapeDragTool::OnOptionsChanged()
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (placedId_ == 0 || page == nullptr) {
        return;
    }
    // Looked up by id each time, as the shape may have left the page since it was placed. A null
    // result, for a missing object or one of another type, ends the following.
    auto* shape = dynamic_cast<CZM_TalvoObjectShape*>(page->FindObjectById(placedId_));
    if (shape == nullptr) {
        placedId_ = 0;
        return;
    }
    {
        CZM_UndoBracket undo(*workspace, CZM_String(strings::UndoShapeOptions), CZM_UndoMode::Items);
        // Recorded before the rebuild, so the undo step holds the old outline. The bracket closes
        // at the end of this block, ahead of the redraw.
        undo.RecordObjects(*page, {shape});
        RebuildOutline(*shape);
        // A new outline is a change the step must keep, though no object setter counted it.
        CZM_TalvoObject::AddToChangeCount(1);
    }
    Canvas().Redraw(0);
}

bool CZM_TalvoShapeDragTool::KeepsShape(const CZM_TalvoObjectShape&, const CZM_PointD& start,
                                        const CZM_PointD& last) const
{
    // A difference in one coordinate is enough, so a level drag from (1, 1) to (4, 1) is kept.
    // Both points have been through the grid snap, so a short drag that snaps back to the press
    // point counts as a click.
    return last.x != start.x || last.y != start.y;
}

void CZM_TalvoShapeDragTool::TrackTo(int vx, int vy, std::uint32_t modifiers)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    CZM_PointD point;
    canvas.ViewToDocument(vx, vy, point.x, point.y);
    point = CZM_SelectionSnapper::OnGrid(point);
    // Stored before the test for a shape, so a drag without one still keeps its current point.
    drag.current = point;
    if (shape_ == nullptr) {
        return;
    }

    // Erase the last preview from the objects layer.
    CZM_DrawContext& composed = canvas.GetComposedView();
    // Taken before Follow resizes the shape, while it still has the box of the last preview.
    const ZM_RECT last = canvas.DocumentRectToView({shape_->GetLeft(), shape_->GetTop(),
                                                    shape_->GetLeft() + shape_->GetWidth(),
                                                    shape_->GetTop() + shape_->GetHeight()});
    // The margin is added on both sides: a box 100 pixels wide at 50 is cleared from 40 over 120
    // pixels, which takes in line width outside the box.
    canvas.ClearFeedback(last.left - kPreviewMargin, last.top - kPreviewMargin,
                         std::abs(last.Width()) + 2 * kPreviewMargin,
                         std::abs(last.Height()) + 2 * kPreviewMargin);

    Follow(*shape_, drag.start, point, Shift(modifiers));
    moved_ = true;

    composed.Save();
    canvas.ApplyViewTransform(composed);
    shape_->Draw(composed, CZM_DrawFlags::Stroke | CZM_DrawFlags::GivenStrokeColor, 0, 0);
    composed.Restore();
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

void CZM_TalvoShapeDragTool::FinishDrag()
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace();
    // Taken out of the member, so no later step finds it; if it is not placed, it is destroyed
    // when this function returns.
    std::unique_ptr<CZM_TalvoObjectShape> shape = std::move(shape_);
    // A click, or a drag back to the press point, leaves nothing on the page.
    const CZM_TalvoMatDragState& drag = canvas.GetDragState();
    const bool hasArea = shape != nullptr && moved_ && KeepsShape(*shape, drag.start, drag.current);
    if (hasArea && workspace != nullptr) {
        // Read now, because the shape is given away in the call to PlaceObject.
        const int id = shape->GetId();
        FinishShape(*shape);
        // The id is remembered only if placement succeeded and this tool follows its options.
        if (workspace->PlaceObject(std::move(shape), CZM_PlaceFlags::None, 0.0, 0.0) && FollowsOptions()) {
            placedId_ = id;
        }
    }
    moved_ = false;
    // Runs even when nothing was placed, so that the preview goes.
    canvas.Redraw(0);
    if (workspace != nullptr) {
        double x = 0.0;
        double y = 0.0;
        canvas.GetMouseInDocument(x, y);
        const double factor = canvas.GetUnitFactor();
        workspace->ShowPointerPosition(x * factor, y * factor);
    }
}
