/*
 * Each motion of a drag redraws a dotted line on the composed view and passes both ends to the
 * readout; the release wipes the line.
 */
#include "canvas/tools/ruler_tool.h"

#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/tool_canvas.h"

namespace {

constexpr std::uint32_t kBlue = 0xFFFF0000;  // packed 0xAABBGGRR

}  // namespace

CZM_TalvoToolUI_Ruler::CZM_TalvoToolUI_Ruler(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoLineDragTool(canvas, kModeRuler)
{ }

bool CZM_TalvoToolUI_Ruler::OnCancel()
{
    // A cancel carries no pointer position, so zeros are passed.
    return OnMouseReleased(0, 0, 0);
}

void CZM_TalvoToolUI_Ruler::DrawPreview(CZM_PointD start, CZM_PointD end)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    constexpr double k = CZM_TalvoToolCanvas::kPixelsPerInch;
    CZM_DrawContext& overlay = canvas.GetComposedView();
    overlay.Save();
    canvas.ApplyViewTransform(overlay);
    overlay.SetDotted(1);
    overlay.SetColor(kBlue);
    // Divided by the zoom, so the line stays equally thin at every zoom.
    overlay.SetLineWidth(1.0 / canvas.GetZoom());
    overlay.MoveTo(start.x * k, start.y * k);
    overlay.LineTo(end.x * k, end.y * k);
    overlay.Stroke();
    overlay.Restore();
}

void CZM_TalvoToolUI_Ruler::TrackTo(int x, int y, std::uint32_t modifiers)
{
    // The base step goes first; the readout then reads the drag state.
    CZM_TalvoLineDragTool::TrackTo(x, y, modifiers);
    if (readout_ != nullptr) {
        const CZM_TalvoMatDragState& drag = Canvas().GetDragState();
        readout_->ShowMeasurement(drag.start.x, drag.start.y, drag.current.x, drag.current.y);
    }
}

void CZM_TalvoToolUI_Ruler::FinishDrag()
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    // Erased before the selection marks are drawn on the same view.
    ErasePreview();
    canvas.DrawSelection(canvas.GetComposedView());
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}
