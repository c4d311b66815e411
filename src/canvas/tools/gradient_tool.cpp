/*
 * Draws a dotted line during a drag and, at its end, sets the selection's gradients along it.
 * BeginLine puts the start into the canvas's drag state, TrackGradientLine moves the end, and
 * FinishLine applies both and closes the drag. The line lives in that shared drag state and not in
 * the tool, so it has to be read before tracking ends. The other mouse button goes through the
 * same three steps, and cancel goes through FinishLine too.
 */
#include "canvas/tools/gradient_tool.h"

#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/tool_canvas.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/string.h"
#include "objects/object.h"
#include "objects/styles/gradient.h"
#include "string_ids/node_tools.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;
constexpr std::uint32_t kLineColor = 0xFFFF0000;  // 0x00BBGGRR with the high byte set: blue
constexpr int kLineMargin = 10;  // pixels repainted around the previous line
constexpr int kFrameMargin = 8;  // pixels around the selection frame hidden during the drag

bool HasGradient(const CZM_TalvoObject& object)
{
    // The pointer starts as null and the call's result is dropped, so an object counts as having a
    // gradient only if the call has set the pointer.
    const CZM_TalvoGradient* gradient = nullptr;
    (void)object.GetFillGradient(gradient);
    return gradient != nullptr;
}

}  // namespace

CZM_TalvoToolUI_Gradient::CZM_TalvoToolUI_Gradient(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoZoomGestureTool(canvas)
{ }

void CZM_TalvoToolUI_Gradient::BeginLine(int x, int y)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    double dx = 0.0;
    double dy = 0.0;
    canvas.ViewToDocument(x, y, dx, dy);
    canvas.BeginDragTracking(dx, dy, kModeGradientLine, nullptr);
}

bool CZM_TalvoToolUI_Gradient::OnMouseDown(int x, int y, std::uint32_t /*modifiers*/)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    BeginLine(x, y);
    // The selection frame goes while the line is dragged.
    ZM_RECT frame;
    // The cleared area is the frame grown by the margin on all sides: a frame 100 pixels wide is
    // cleared over 116, starting 8 to its left.
    if (canvas.GetSelectionViewRect(frame)) {
        canvas.ClearFeedback(frame.left - kFrameMargin, frame.top - kFrameMargin,
                             frame.Width() + 2 * kFrameMargin, frame.Height() + 2 * kFrameMargin);
    }
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
    return true;
}

void CZM_TalvoToolUI_Gradient::TrackGradientLine(int x, int y)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    double ex = 0.0;
    double ey = 0.0;
    canvas.ViewToDocument(x, y, ex, ey);
    double sx = 0.0;
    double sy = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    // drag.current still holds the end of the line drawn last time, so this box covers the old
    // line and not the new one.
    canvas.DocumentToView(drag.start.x, drag.start.y, sx, sy);
    canvas.DocumentToView(drag.current.x, drag.current.y, cx, cy);
    // Taking the minimum and the absolute difference makes the box right for any drag direction. A
    // line from view point (100, 80) to (60, 140) gives left 50, top 70, width 60 and height 80.
    const int left = static_cast<int>(std::min(sx, cx)) - kLineMargin;
    const int top = static_cast<int>(std::min(sy, cy)) - kLineMargin;
    const int width = static_cast<int>(std::abs(cx - sx)) + 2 * kLineMargin;
    const int height = static_cast<int>(std::abs(cy - sy)) + 2 * kLineMargin;
    CZM_DrawContext& composed = canvas.GetComposedView();
    canvas.ClearFeedback(left, top, width, height);
    canvas.DrawSelection(composed);
    composed.Save();
    canvas.ApplyViewTransform(composed);
    composed.SetColor(kLineColor);
    composed.SetLineWidth(1.0);
    composed.SetDotted(1);
    // The drag state is in inches, while the view transform expects document units, hence the
    // factor.
    composed.MoveTo(drag.start.x * kUnits, drag.start.y * kUnits);
    composed.LineTo(ex * kUnits, ey * kUnits);
    composed.Stroke();
    composed.Restore();
    // Stored last: set any earlier, the box above would miss the old line and leave it on screen.
    drag.current = {ex, ey};
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

void CZM_TalvoToolUI_Gradient::ApplyGradientLine()
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    const CZM_TalvoMatDragState& drag = Canvas().GetDragState();
    {
        // The inner block ends the undo bracket before the canvas is redrawn.
        CZM_UndoBracket undo(*workspace, CZM_String(strings::UndoGradientLine), CZM_UndoMode::Items);
        // The objects are recorded while they still have their old gradients.
        undo.RecordObjects(*page, selection.Objects());
        selection.SetGradientRect(drag.start.x, drag.start.y, drag.current.x, drag.current.y);
        // The test asks whether any selected object has a gradient fill. With none, or with an
        // empty selection, for which none_of is true, the step is cancelled.
        if (std::none_of(selection.Objects().begin(), selection.Objects().end(),
                         [](const CZM_TalvoObject* object) { return HasGradient(*object); })) {
            undo.Cancel();
        }
    }
    Canvas().Redraw(0);
}

void CZM_TalvoToolUI_Gradient::FinishLine()
{
    // A release can also arrive when no line is being dragged, for instance after a cancel has
    // finished it; then just the tracking call is made. Applying comes first because it reads the
    // start and end from the drag state.
    if (Canvas().GetDragState().mode == kModeGradientLine) {
        ApplyGradientLine();
    }
    Canvas().EndDragTracking(false);
}

bool CZM_TalvoToolUI_Gradient::OnMouseReleased(int /*x*/, int /*y*/, std::uint32_t /*modifiers*/)
{
    FinishLine();
    return true;
}

bool CZM_TalvoToolUI_Gradient::OnMouseMoved(int x, int y, std::uint32_t /*modifiers*/)
{
    if (Canvas().GetDragState().mode != kModeGradientLine) {
        return true;
    }
    TrackGradientLine(x, y);
    return false;
}

bool CZM_TalvoToolUI_Gradient::OnDoubleClick(int x, int y, std::uint32_t /*modifiers*/)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    double dx = 0.0;
    double dy = 0.0;
    canvas.ViewToDocument(x, y, dx, dy);
    // Zooms about the clicked document point: from a zoom of 2.0 to 2.4. The redraw below happens
    // even without a workspace.
    if (CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace()) {
        workspace->SetZoomAt(canvas.GetZoom() * kDoubleClickZoom, dx, dy);
    }
    canvas.Redraw(0);
    return true;
}

bool CZM_TalvoToolUI_Gradient::OnOtherMouseDown(int x, int y, std::uint32_t /*modifiers*/)
{
    // Unlike the main button, this leaves the selection frame on screen when the drag starts.
    BeginLine(x, y);
    return true;
}

bool CZM_TalvoToolUI_Gradient::OnOtherMouseDragged(int x, int y, std::uint32_t modifiers)
{
    return OnMouseMoved(x, y, modifiers);
}

bool CZM_TalvoToolUI_Gradient::OnOtherMouseUp(int x, int y, std::uint32_t modifiers)
{
    return OnMouseReleased(x, y, modifiers);
}

bool CZM_TalvoToolUI_Gradient::OnCancel()
{
    // The line is applied here, not dropped, in the same way as on release.
    FinishLine();
    return true;
}
