#include "canvas/tools/cut_tool.h"

#include "canvas/tools/drag_state.h"
#include "canvas/view/control_mat_ui.h"
#include "document/operations/object_utils_knife.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "string_ids/freehand_tools.h"
#include "ui/dialogs/dialog.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kZoomInFactor = 1.2;
constexpr int kLineMargin = 10;  // view pixels repainted around the line
constexpr std::uint32_t kRed = 0xFF0000FF;  // packed 0xAABBGGRR

bool Shift(std::uint32_t modifiers)
{
    return (modifiers & KeyModifier::Shift) != 0 || CZM_TalvoControlMatUI::IsShiftKeyDown();
}

}  // namespace

CZM_TalvoToolUI_Cut::CZM_TalvoToolUI_Cut(CZM_TalvoControlMatUI& canvas)
    : CZM_TalvoToolUI(canvas)
{ }

CZM_PointD CZM_TalvoToolUI_Cut::SnapTo45(CZM_PointD start, CZM_PointD point)
{
    const CZM_PointD d = point - start;
    const double length = std::hypot(d.x, d.y);
    if (length == 0.0) {
        return point;
    }
    constexpr double step = std::numbers::pi / 4.0;
    const double angle = std::round(std::atan2(d.y, d.x) / step) * step;
    return {start.x + length * std::cos(angle), start.y + length * std::sin(angle)};
}

bool CZM_TalvoToolUI_Cut::OnMouseDown(int x, int y, std::uint32_t)
{
    CZM_TalvoControlMatUI& canvas = Canvas();
    CZM_PointD p;
    canvas.ViewToDocument(x, y, p.x, p.y);
    canvas.BeginDragTracking(p.x, p.y, kModeKnife, nullptr);
    canvas.GetDragState().current = p;
    withButton_ = true;
    // The selection marks go: the knife ignores the selection.
    canvas.GetObjectsLayer().PaintOnto(0, 0, canvas.GetComposedView());
    canvas.Invalidate();
    return true;
}

bool CZM_TalvoToolUI_Cut::OnMouseMoved(int x, int y, std::uint32_t modifiers)
{
    if (Canvas().GetDragState().mode == kModeKnife && withButton_) {
        TrackTo(x, y, modifiers);
        return false;
    }
    return true;
}

bool CZM_TalvoToolUI_Cut::OnMouseReleased(int, int, std::uint32_t)
{
    if (Canvas().GetDragState().mode == kModeKnife && withButton_) {
        FinishDrag();
    }
    withButton_ = false;
    Canvas().EndDragTracking(false);
    return true;
}

bool CZM_TalvoToolUI_Cut::OnCancel()
{
    return OnMouseReleased(0, 0, 0);
}

bool CZM_TalvoToolUI_Cut::OnDoubleClick(int x, int y, std::uint32_t)
{
    CZM_PointD p;
    Canvas().ViewToDocument(x, y, p.x, p.y);
    if (CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace()) {
        workspace->SetZoomAt(Canvas().GetZoom() * kZoomInFactor, p.x, p.y);
    }
    Canvas().Redraw(0);
    return true;
}

bool CZM_TalvoToolUI_Cut::OnOtherMouseDown(int x, int y, std::uint32_t)
{
    // Another button is tracked but cuts nothing.
    CZM_PointD p;
    Canvas().ViewToDocument(x, y, p.x, p.y);
    Canvas().BeginDragTracking(p.x, p.y, kModeKnife, nullptr);
    withButton_ = false;
    return true;
}

bool CZM_TalvoToolUI_Cut::OnOtherMouseDragged(int, int, std::uint32_t)
{
    return Canvas().GetDragState().mode != kModeKnife;
}

bool CZM_TalvoToolUI_Cut::OnOtherMouseUp(int x, int y, std::uint32_t modifiers)
{
    return OnMouseReleased(x, y, modifiers);
}

void CZM_TalvoToolUI_Cut::EraseLine()
{
    CZM_TalvoControlMatUI& canvas = Canvas();
    const CZM_TalvoDragState& drag = canvas.GetDragState();
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    canvas.DocumentToView(drag.start.x, drag.start.y, x1, y1);
    canvas.DocumentToView(drag.current.x, drag.current.y, x2, y2);
    const double left = std::min(x1, x2) - kLineMargin;
    const double top = std::min(y1, y2) - kLineMargin;
    canvas.GetObjectsLayer().PaintRegionOnto(left, top, left, top, std::fabs(x2 - x1) + 2 * kLineMargin,
                                             std::fabs(y2 - y1) + 2 * kLineMargin, canvas.GetComposedView());
}

void CZM_TalvoToolUI_Cut::TrackTo(int x, int y, std::uint32_t modifiers)
{
    CZM_TalvoControlMatUI& canvas = Canvas();
    CZM_TalvoDragState& drag = canvas.GetDragState();
    CZM_PointD p;
    canvas.ViewToDocument(x, y, p.x, p.y);
    if (Shift(modifiers)) {
        p = SnapTo45(drag.start, p);
    }
    EraseLine();
    CZM_DrawContext& overlay = canvas.GetComposedView();
    overlay.Save();
    canvas.ApplyViewTransform(overlay);
    overlay.SetColor(kRed);
    overlay.SetLineWidth(1.0 / canvas.GetZoom());
    overlay.SetDotted(1);
    overlay.MoveTo(drag.start.x * CZM_TalvoControlMatUI::kPixelsPerInch,
                   drag.start.y * CZM_TalvoControlMatUI::kPixelsPerInch);
    overlay.LineTo(p.x * CZM_TalvoControlMatUI::kPixelsPerInch, p.y * CZM_TalvoControlMatUI::kPixelsPerInch);
    overlay.Stroke();
    overlay.Restore();
    drag.current = p;
    drag.moved = true;
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

void CZM_TalvoToolUI_Cut::FinishDrag()
{
    CZM_TalvoControlMatUI& canvas = Canvas();
    const CZM_PointD s = canvas.GetDragState().start;
    const CZM_PointD q = canvas.GetDragState().current;
    EraseLine();
    CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return;
    }
    CZM_TalvoSelection& selection = page->GetSelection();
    selection.Clear();
    const int crossed = (s == q)
        ? 0
        : page->GetRoot().SelectAlongLine(
            s.x, s.y, q.x, q.y, [&](CZM_TalvoObject& object, bool) { selection.Add(&object, false, false); });
    if (crossed > 0) {
        int cut = 0;
        {
            CZM_UndoBracket undo(*workspace, CZM_String(strings::UndoKnife), CZM_UndoMode::WholePage);
            selection.RefreshTopLevelObjects(CZM_TransformFlags::None);
            CZM_TalvoObjectUtilsKnife knife;
            const CZM_ObjectList objects = selection.Objects();
            knife.AddObjects(objects, CZM_LeafFilter::All);
            selection.Clear();
            cut = knife.Cut(s, q);
            if (cut > 0) {
                // Shapes replaced by folders of pieces: a change no setter counted.
                CZM_TalvoObject::AddToChangeCount(1);
            } else {
                undo.Cancel();
            }
        }
        selection.Clear();
        if (cut > 0) {
            workspace->RefreshProperties(false);
            workspace->OnSelectionChanged(&selection, 0);
            canvas.Redraw(0);
            return;
        }
    }
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}
