/*
 * Zooms in by a click or to a dragged band. A press starts a drag on the canvas, moves go through
 * TrackZoomRect, and FinishZoomRect decides between band, click and cancel. The band's corners
 * live in the canvas's drag state and bandActive_ tells whether it ever grew beyond a click, so
 * FinishZoomRect must run before EndDragTracking. Buttons other than the first take the same path.
 */
#include "canvas/tools/zoom_tool.h"

#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/tool_canvas.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "ui/dialogs/dialog.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kBandColor = 0xFF0000;  // blue (0xBBGGRR)
constexpr int kBandMargin = 2;  // view pixels repainted around the old band

bool Option(std::uint32_t modifiers)
{
    // Either source is enough: the modifiers sent with the event or the key's state at this
    // moment.
    return (modifiers & KeyModifier::Option) != 0 || CZM_TalvoToolCanvas::IsOptionKeyDown();
}

CZM_Bounds Ordered(const CZM_PointD& a, const CZM_PointD& b)
{
    // A band may be dragged in any direction: (3, 1) and (1, 2) give 1, 1, 3, 2.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

CZM_TalvoToolUI_Zoom::CZM_TalvoToolUI_Zoom(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoZoomGestureTool(canvas)
{ }

void CZM_TalvoToolUI_Zoom::Begin(int x, int y)
{
    double dx = 0.0;
    double dy = 0.0;
    Canvas().ViewToDocument(x, y, dx, dy);
    // Until the band outgrows the click slop, a release counts as a click.
    bandActive_ = false;
    Canvas().BeginDragTracking(dx, dy, kModeBand, nullptr);
}

void CZM_TalvoToolUI_Zoom::ShowPointer(double x, double y)
{
    if (CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace()) {
        const double factor = Canvas().GetUnitFactor();
        workspace->ShowPointerPosition(x * factor, y * factor);
    }
}

bool CZM_TalvoToolUI_Zoom::OnMouseDown(int x, int y, std::uint32_t)
{
    Begin(x, y);
    return true;
}

bool CZM_TalvoToolUI_Zoom::OnMouseMoved(int x, int y, std::uint32_t)
{
    if (Canvas().GetDragState().mode == kModeBand) {
        TrackZoomRect(x, y);
    }
    return false;
}

bool CZM_TalvoToolUI_Zoom::OnMouseReleased(int, int, std::uint32_t modifiers)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    // With no band drag under way, the release is consumed but zooms nothing.
    if (canvas.GetDragState().mode != kModeBand) {
        return true;
    }
    FinishZoomRect(true, modifiers);
    canvas.EndDragTracking(false);
    return true;
}

bool CZM_TalvoToolUI_Zoom::OnDoubleClick(int x, int y, std::uint32_t)
{
    double dx = 0.0;
    double dy = 0.0;
    Canvas().ViewToDocument(x, y, dx, dy);
    if (CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace()) {
        workspace->SetZoomAt(Canvas().GetZoom() * kZoomInFactor, dx, dy);
    }
    Canvas().Redraw(0);
    return true;
}

bool CZM_TalvoToolUI_Zoom::OnOtherMouseDown(int x, int y, std::uint32_t)
{
    Begin(x, y);
    return true;
}

bool CZM_TalvoToolUI_Zoom::OnOtherMouseDragged(int x, int y, std::uint32_t)
{
    // Answers false while the band is tracked and true when there is none.
    if (Canvas().GetDragState().mode == kModeBand) {
        TrackZoomRect(x, y);
        return false;
    }
    return true;
}

bool CZM_TalvoToolUI_Zoom::OnOtherMouseUp(int x, int y, std::uint32_t modifiers)
{
    OnMouseReleased(x, y, modifiers);
    return true;
}

bool CZM_TalvoToolUI_Zoom::OnModifiersChanged(std::uint32_t modifiers)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    // Command is tested before Option, so with both held the arrow tool is chosen, unless a
    // temporary tool is already in place.
    if ((modifiers & KeyModifier::Command) != 0 && !canvas.HasTemporaryTool()) {
        canvas.SelectArrowTool();
        return true;
    }
    if ((modifiers & KeyModifier::Option) != 0) {
        canvas.SelectZoomOutTool();
        return true;
    }
    return false;
}

bool CZM_TalvoToolUI_Zoom::OnCancel()
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    if (canvas.GetDragState().mode == kModeBand) {
        FinishZoomRect(false, 0);
        canvas.EndDragTracking(false);
    }
    return true;
}

void CZM_TalvoToolUI_Zoom::TrackZoomRect(int vx, int vy)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    // Taken before the corners change, because this is the area the last band was drawn in and has
    // to be cleared.
    const ZM_RECT oldArea = canvas.DocumentRectToView(Ordered(drag.start, drag.current));

    CZM_PointD point;
    canvas.ViewToDocument(vx, vy, point.x, point.y);
    if (CZM_TalvoToolCanvas::IsSpaceKeyDown() && !canvas.HasTemporaryTool()) {
        // Space held: the whole band follows the pointer, and the space bar stays ours.
        ++drag.stepCount;
        // The corner moves by the pointer's travel since the last step, so current must still hold
        // the old point here. With start (1, 1), current (3, 2) and the pointer now at (4, 4),
        // start becomes (2, 3) and the band stays 2 by 1.
        drag.start.x += point.x - drag.current.x;
        drag.start.y += point.y - drag.current.y;
    }
    drag.current = point;

    const ZM_RECT newArea = canvas.DocumentRectToView(Ordered(drag.start, drag.current));
    if (!bandActive_) {
        // Both sides must be within the slop to remain a click. Once active, the band stays active
        // even if it shrinks back, so the release zooms to it.
        if (newArea.Width() <= kClickSlop && newArea.Height() <= kClickSlop) {
            return;
        }
        bandActive_ = true;
    }
    ShowPointer(point.x, point.y);

    CZM_DrawContext& composed = canvas.GetComposedView();
    // Clearing comes first, then the selection and the new band are drawn on top; the other order
    // would wipe them. The margin applies on both sides, so a band 100 wide clears 104.
    canvas.ClearFeedback(oldArea.left - kBandMargin, oldArea.top - kBandMargin,
                         oldArea.Width() + 2 * kBandMargin, oldArea.Height() + 2 * kBandMargin);
    canvas.DrawSelection(composed);
    composed.Save();
    composed.SetColor(kBandColor);
    composed.SetLineWidth(1.0);
    composed.SetDotted(1);
    composed.AddRect(newArea.left, newArea.top, newArea.Width(), newArea.Height());
    composed.Stroke();
    composed.Restore();
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

void CZM_TalvoToolUI_Zoom::FinishZoomRect(bool commit, std::uint32_t modifiers)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    const CZM_TalvoMatDragState& drag = canvas.GetDragState();
    CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace();
    // The rectangle goes to ZoomToRect in pixels, while the centre for SetZoomAt stays in inches:
    // a band from (1, 1) to (3, 2) centres on (2, 1.5).
    if (commit && bandActive_) {
        const CZM_Bounds inches = Ordered(drag.start, drag.current);
        constexpr double k = CZM_TalvoToolCanvas::kPixelsPerInch;
        const double zoom
            = canvas.ZoomToRect({inches.left * k, inches.top * k, inches.right * k, inches.bottom * k});
        // The workspace shows the new zoom in the option bar and the status bar.
        if (workspace != nullptr) {
            workspace->SetZoomAt(zoom, (inches.left + inches.right) / 2, (inches.top + inches.bottom) / 2);
        }
    } else if (commit) {
        const double factor = Option(modifiers) ? kZoomOutFactor : kZoomInFactor;
        if (workspace != nullptr) {
            // A click zooms about the point of the press, not of the release.
            workspace->SetZoomAt(canvas.GetZoom() * factor, drag.start.x, drag.start.y);
        }
    } else {
        // A cancel keeps the zoom and redraws to remove the band.
        canvas.Redraw(0);
    }
    bandActive_ = false;
    double x = 0.0;
    double y = 0.0;
    // Read after the zoom, which may have put another document point under the pointer.
    canvas.GetMouseInDocument(x, y);
    ShowPointer(x, y);
}
