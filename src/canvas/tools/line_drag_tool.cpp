/*
 * Shared drag handling for tools that draw a straight line: press, track with a preview, finish.
 * The start and end live in the canvas's drag state, while DrawPreview and FinishDrag do the work
 * particular to a tool. withButton_ separates a main-button drag, which previews and finishes,
 * from one with the other button, which uses the same drag mode but does neither.
 */
#include "canvas/tools/line_drag_tool.h"

#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/tool_canvas.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "ui/dialogs/dialog.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kZoomInFactor = 1.2;

bool Shift(std::uint32_t modifiers)
{
    // Either source is enough: the event's modifiers or the state of the key itself.
    return (modifiers & KeyModifier::Shift) != 0 || CZM_TalvoToolCanvas::IsShiftKeyDown();
}

}  // namespace

CZM_TalvoLineDragTool::CZM_TalvoLineDragTool(CZM_TalvoToolCanvas& canvas, int dragMode)
    : CZM_TalvoToolUI(canvas)
    , dragMode_(dragMode)
{ }

CZM_PointD CZM_TalvoLineDragTool::SnapTo45(CZM_PointD start, CZM_PointD point)
{
    const CZM_PointD d = point - start;
    const double length = std::hypot(d.x, d.y);
    // A line without length has no direction to snap.
    if (length == 0.0) {
        return point;
    }
    // Whole degrees decide: 23 or more past a multiple of 45 goes to the next one.
    const double degrees = std::atan2(d.y, d.x) * 180.0 / std::numbers::pi;
    // Casts and % round toward zero and keep the sign, so negative angles mirror positive ones. 70
    // degrees gives rest 25 and base 45, and goes to 90; 22.9 gives rest 22 and stays at 0; -30
    // gives rest -30 and goes to -45.
    const int whole = static_cast<int>(degrees);
    const int rest = whole % 45;
    int snapped = static_cast<int>(degrees / 45.0) * 45;
    if (rest >= 23) {
        snapped += 45;
    } else if (rest < -22) {
        snapped -= 45;
    }
    const double angle = snapped * std::numbers::pi / 180.0;
    // The length is kept and just the direction changes, so the end may lie away from the pointer.
    return {start.x + length * std::cos(angle), start.y + length * std::sin(angle)};
}

bool CZM_TalvoLineDragTool::InLineDrag() const
{
    return Canvas().GetDragState().mode == dragMode_ && withButton_;
}

bool CZM_TalvoLineDragTool::OnMouseDown(int x, int y, std::uint32_t)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_PointD p;
    canvas.ViewToDocument(x, y, p.x, p.y);
    canvas.BeginDragTracking(p.x, p.y, dragMode_, nullptr);
    // The end starts out at the start, so the first ErasePreview clears just the margin around
    // that point.
    canvas.GetDragState().current = p;
    withButton_ = true;
    // The selection marks go while the line is drawn.
    canvas.ClearFeedback();
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
    return true;
}

bool CZM_TalvoLineDragTool::OnMouseMoved(int x, int y, std::uint32_t modifiers)
{
    if (InLineDrag()) {
        TrackTo(x, y, modifiers);
        return false;
    }
    return true;
}

bool CZM_TalvoLineDragTool::OnMouseReleased(int, int, std::uint32_t)
{
    // FinishDrag runs while the drag state is still in place; AbandonDrag then ends it, and does
    // so after an other-button drag too, which finishes nothing.
    if (InLineDrag()) {
        FinishDrag();
    }
    AbandonDrag();
    return true;
}

void CZM_TalvoLineDragTool::AbandonDrag()
{
    withButton_ = false;
    Canvas().EndDragTracking(false);
}

bool CZM_TalvoLineDragTool::OnDoubleClick(int x, int y, std::uint32_t)
{
    CZM_PointD p;
    Canvas().ViewToDocument(x, y, p.x, p.y);
    if (CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace()) {
        workspace->SetZoomAt(Canvas().GetZoom() * kZoomInFactor, p.x, p.y);
    }
    Canvas().Redraw(0);
    return true;
}

bool CZM_TalvoLineDragTool::OnOtherMouseDown(int x, int y, std::uint32_t)
{
    CZM_PointD p;
    Canvas().ViewToDocument(x, y, p.x, p.y);
    Canvas().BeginDragTracking(p.x, p.y, dragMode_, nullptr);
    // Keeps InLineDrag false for the whole drag, so no line is tracked and none is finished on
    // release.
    withButton_ = false;
    return true;
}

bool CZM_TalvoLineDragTool::OnOtherMouseDragged(int, int, std::uint32_t)
{
    return Canvas().GetDragState().mode != dragMode_;
}

bool CZM_TalvoLineDragTool::OnOtherMouseUp(int x, int y, std::uint32_t modifiers)
{
    return OnMouseReleased(x, y, modifiers);
}

void CZM_TalvoLineDragTool::ErasePreview()
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    const CZM_TalvoMatDragState& drag = canvas.GetDragState();
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    canvas.DocumentToView(drag.start.x, drag.start.y, x1, y1);
    canvas.DocumentToView(drag.current.x, drag.current.y, x2, y2);
    // The box spans the stored start and end in view pixels, in either direction, and
    // PreviewMargin widens it on all sides for what is drawn beyond the line.
    const int margin = PreviewMargin();
    const double left = std::min(x1, x2) - margin;
    const double top = std::min(y1, y2) - margin;
    canvas.ClearFeedback(left, top, std::fabs(x2 - x1) + 2 * margin, std::fabs(y2 - y1) + 2 * margin);
}

void CZM_TalvoLineDragTool::TrackTo(int x, int y, std::uint32_t modifiers)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    CZM_PointD p;
    canvas.ViewToDocument(x, y, p.x, p.y);
    if (Shift(modifiers)) {
        p = SnapTo45(drag.start, p);
    }
    // Erasing relies on drag.current still being the old end, so it comes before both the new
    // preview and the assignment.
    ErasePreview();
    DrawPreview(drag.start, p);
    // The snapped point is what gets stored, so the next erase and the finished line use the end
    // the user saw.
    drag.current = p;
    drag.moved = true;
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}
