/*
 * Routes pointer events into a stroke that the derived tool builds and finishes. A press starts
 * drag tracking on the canvas and then the stroke, moves feed TrackPoint, and release, cancel and
 * tool change all end in EndStrokeDrag. Two separate conditions steer this: the canvas drag mode
 * says that a drag is tracked, and HasStroke says that there is something to draw into.
 */
#include "canvas/tools/stroke_tool.h"

#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/tool_canvas.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "workspace/workspace_ui.h"

namespace {

constexpr double kZoomInFactor = 1.2;

}  // namespace

CZM_TalvoStrokeTool::CZM_TalvoStrokeTool(CZM_TalvoToolCanvas& canvas, int dragMode)
    : CZM_TalvoZoomGestureTool(canvas)
    , dragMode_(dragMode)
{ }

CZM_PointD CZM_TalvoStrokeTool::ToDocument(int x, int y) const
{
    CZM_PointD point;
    Canvas().ViewToDocument(x, y, point.x, point.y);
    return point;
}

void CZM_TalvoStrokeTool::DrawStrokeStep(CZM_PointD from, CZM_PointD to, std::uint32_t color, bool dotted)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_DrawContext& overlay = canvas.GetComposedView();
    overlay.Save();
    if (dotted) {
        overlay.SetDotted(1);
    }
    canvas.ApplyViewTransform(overlay);
    overlay.SetColor(color);
    overlay.SetLineWidth(1.0);
    overlay.MoveTo(from.x, from.y);
    overlay.LineTo(to.x, to.y);
    overlay.Stroke();
    overlay.Restore();
}

bool CZM_TalvoStrokeTool::InStrokeDrag() const
{
    // The mode lives in the canvas, not in this tool, so a drag started under another mode is
    // ignored here.
    return Canvas().GetDragState().mode == dragMode_;
}

bool CZM_TalvoStrokeTool::OnMouseDown(int x, int y, std::uint32_t)
{
    const CZM_PointD point = ToDocument(x, y);
    // Tracking and stroke start from the same converted point, and the drag mode is set before the
    // derived tool's BeginStroke runs.
    Canvas().BeginDragTracking(point.x, point.y, dragMode_, nullptr);
    BeginStroke(point);
    return true;
}

bool CZM_TalvoStrokeTool::OnMouseMoved(int x, int y, std::uint32_t)
{
    if (InStrokeDrag()) {
        // A drag begun with another button has the same mode but no stroke, so this test keeps its
        // moves from reaching TrackPoint.
        if (HasStroke()) {
            TrackPoint(x, y);
        }
        return false;
    }
    Hover(x, y);
    return true;
}

void CZM_TalvoStrokeTool::EndStrokeDrag()
{
    if (InStrokeDrag()) {
        if (HasStroke()) {
            // Runs while the canvas is still tracking, so the derived tool can finish before the
            // drag state is ended.
            FinishStroke();
        }
        Canvas().EndDragTracking(false);
    }
}

bool CZM_TalvoStrokeTool::OnMouseReleased(int, int, std::uint32_t modifiers)
{
    // FinishStroke takes no arguments and reads the modifiers through ReleaseModifiers. They are
    // put back to 0 afterwards, so a stroke ended by a cancel or a tool change does not see those
    // of an earlier release.
    releaseModifiers_ = modifiers;
    EndStrokeDrag();
    releaseModifiers_ = 0;
    return true;
}

bool CZM_TalvoStrokeTool::OnCancel()
{
    EndStrokeDrag();
    return true;
}

void CZM_TalvoStrokeTool::FinishPendingWork()
{
    EndStrokeDrag();
}

bool CZM_TalvoStrokeTool::OnDoubleClick(int x, int y, std::uint32_t)
{
    const CZM_PointD point = ToDocument(x, y);
    if (CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace()) {
        // The clicked document point is passed as the zoom centre. Each double click asks for 1.2
        // times the current zoom, so two from 1.0 ask for 1.44.
        workspace->SetZoomAt(Canvas().GetZoom() * kZoomInFactor, point.x, point.y);
    }
    Canvas().Redraw(0);
    return true;
}

bool CZM_TalvoStrokeTool::OnOtherMouseDown(int x, int y, std::uint32_t)
{
    // Another button is tracked like a stroke but has no stroke to draw into: its moves and its
    // release change nothing.
    const CZM_PointD point = ToDocument(x, y);
    Canvas().BeginDragTracking(point.x, point.y, dragMode_, nullptr);
    return true;
}

bool CZM_TalvoStrokeTool::OnOtherMouseDragged(int x, int y, std::uint32_t)
{
    if (InStrokeDrag()) {
        if (HasStroke()) {
            TrackPoint(x, y);
        }
        return false;
    }
    return true;
}

bool CZM_TalvoStrokeTool::OnOtherMouseUp(int, int, std::uint32_t)
{
    EndStrokeDrag();
    return true;
}

void CZM_TalvoStrokeTool::RedrawAndShowPointer()
{
    Canvas().Redraw(0);
    ShowPointerPosition();
}

void CZM_TalvoStrokeTool::ShowPointerPosition()
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    if (CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace()) {
        double x = 0.0;
        double y = 0.0;
        canvas.GetMouseInDocument(x, y);
        // Both coordinates take the same factor: with 2.54, a coordinate of 2 is shown as 5.08.
        const double factor = canvas.GetUnitFactor();
        workspace->ShowPointerPosition(x * factor, y * factor);
    }
}
