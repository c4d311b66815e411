/*
 * Turns a line drag into a stencil bridge on the current page. During the drag the base line-drag
 * tool gets its picture from DrawPreview and its extent from PreviewMargin. On release FinishDrag
 * reads both ends from the canvas drag state, gathers the crossed objects through the page
 * selection and hands them to the bridge operation inside one undo bracket. Preview and operation
 * each read the strip width from the preferences.
 */
#include "canvas/tools/stencil_bridge_tool.h"

#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/tool_canvas.h"
#include "document/operations/object_utils_stencil_bridge.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "geometry/math/plane_geometry.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "string_ids/freehand_tools.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <cmath>

namespace {

constexpr std::uint32_t kBlue = 0xFFFF0000;  // packed 0xAABBGGRR
constexpr std::uint32_t kDarkBlue = 0xFF880000;

}  // namespace

CZM_TalvoToolUI_StencilBridge::CZM_TalvoToolUI_StencilBridge(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoLineDragTool(canvas, kModeBridge)
{ }

int CZM_TalvoToolUI_StencilBridge::PreviewMargin() const
{
    const double width
        = ThePreferences().stencilWidth * CZM_TalvoToolCanvas::kPixelsPerInch * Canvas().GetZoom();
    // The cast drops the fraction, so a width of 24.7 view pixels gives a margin of 34. A NaN,
    // infinite, zero or negative width leaves 10 and never reaches the cast.
    return 10 + (std::isfinite(width) && width > 0.0 ? static_cast<int>(width) : 0);
}

void CZM_TalvoToolUI_StencilBridge::DrawPreview(CZM_PointD start, CZM_PointD end)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    constexpr double k = CZM_TalvoToolCanvas::kPixelsPerInch;
    const CZM_PointD a = start * k;
    const CZM_PointD b = end * k;
    const double h = ThePreferences().stencilWidth * k / 2.0;
    CZM_DrawContext& overlay = canvas.GetComposedView();
    overlay.Save();
    canvas.ApplyViewTransform(overlay);
    // The view transform scales the pen too, so dividing by the zoom keeps the lines one pixel
    // wide: at zoom 4 the pen is 0.25.
    overlay.SetLineWidth(1.0 / canvas.GetZoom());
    overlay.SetDotted(1);
    overlay.SetColor(kBlue);
    overlay.MoveTo(a.x, a.y);
    overlay.LineTo(b.x, b.y);
    overlay.Stroke();
    overlay.SetDotted(0);
    overlay.SetColor(kDarkBlue);
    CZM_PointD corners[4];
    // Seen from b the perpendicular points the other way, so -h there lies on the same side as h
    // at a. The order a, b, b, a walks round the strip without crossing it.
    OffsetPointPerpendicular(a, b, h, corners[0], true);
    OffsetPointPerpendicular(b, a, -h, corners[1], true);
    OffsetPointPerpendicular(b, a, h, corners[2], true);
    OffsetPointPerpendicular(a, b, -h, corners[3], true);
    overlay.MoveTo(corners[0].x, corners[0].y);
    for (int i = 1; i < 4; ++i) {
        overlay.LineTo(corners[i].x, corners[i].y);
    }
    overlay.ClosePath();
    overlay.Stroke();
    overlay.Restore();
}

bool CZM_TalvoToolUI_StencilBridge::OnCancel()
{
    if (InLineDrag()) {
        AbandonDrag();
        Canvas().Redraw(0);
    }
    return true;
}

void CZM_TalvoToolUI_StencilBridge::FinishDrag()
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    const CZM_PointD s = canvas.GetDragState().start;
    const CZM_PointD q = canvas.GetDragState().current;
    ErasePreview();
    CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    selection.Clear();
    // A press and release on one spot gives no direction to cut along, so it counts as crossing
    // nothing.
    const int crossed = (s == q)
        ? 0
        : page->GetRoot().SelectAlongLine(
            s.x, s.y, q.x, q.y, [&](CZM_TalvoObject& object, bool) { selection.Add(&object, false, false); });
    int changed = 0;
    if (crossed > 0) {
        CZM_UndoBracket undo(*workspace, CZM_String(strings::UndoStencilBridge), CZM_UndoMode::Items);
        // Taken before the selection is cleared below, since the undo record and the bridge both
        // need the list.
        const CZM_ObjectList objects = selection.Objects();
        // The step holds the crossed objects and what the bridge leaves in their places.
        undo.RecordObjects(*page, objects);
        selection.RefreshTopLevelObjects(CZM_TransformFlags::None);
        CZM_TalvoObjectUtilsStencilBridge bridge;
        bridge.AddObjects(objects, CZM_LeafFilter::All);
        selection.Clear();
        changed = bridge.Apply(*page, s, q, ThePreferences().stencilWidth, ThePreferences().stencilNegative);
        // Only a bridge that altered something raises the change count; otherwise the undo step is
        // cancelled.
        if (changed > 0) {
            CZM_TalvoObject::AddToChangeCount(1);
        } else {
            undo.Cancel();
        }
    }
    if (changed > 0) {
        workspace->RefreshProperties(false);
        workspace->OnSelectionChanged(&selection, 0);
        canvas.Redraw(0);
        return;
    }
    // With no object changed, the selection and ruler markers are drawn again without a full
    // canvas redraw.
    canvas.DrawSelection(canvas.GetComposedView());
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}
