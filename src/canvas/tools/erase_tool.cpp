/*
 * Carries one drag of the eraser tip from the press to the cut in the page. BeginStroke creates
 * the stroke, TrackPoint feeds it points and paints the result on the composed view, and
 * FinishStroke hands the stroke to the page as a shape and chooses how much of the canvas to
 * redraw. While the tip moves, the outline helper holds the pixels beneath the tip outline: they
 * go back before new stamps are painted, and are saved again before the outline is drawn at its
 * next place.
 */
#include "canvas/tools/erase_tool.h"

#include "canvas/tools/tool_canvas.h"
#include "document/page.h"
#include "foundation/preferences/preferences.h"
#include "imaging/freehand/object_shape_freehand_erase.h"
#include "string_ids/freehand_tools.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <optional>

namespace {

constexpr std::uint32_t kBlack = 0xFF000000;

}  // namespace

CZM_TalvoToolUI_Erase::CZM_TalvoToolUI_Erase(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoStrokeTool(canvas, kModeStroke)
    , outline_(canvas)
{ }

CZM_TalvoToolUI_Erase::~CZM_TalvoToolUI_Erase() = default;

void CZM_TalvoToolUI_Erase::BeginStroke(CZM_PointD point)
{
    stroke_ = std::make_unique<CZM_TalvoObjectShapeFreehandErase>();
    stroke_->SetTip(ThePreferences().eraseShape, ThePreferences().eraseThickness);
    stroke_->AddPoint(point.x, point.y);
    // Takes off the outline left by hovering. After RevealMat this would put old pixels back over
    // the mat just shown.
    outline_.RestoreSavedArea();
    RevealMat();
    MoveOutline(point);
}

void CZM_TalvoToolUI_Erase::RevealMat()
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_DrawContext& overlay = canvas.GetComposedView();
    // Stamps along a stroke overlap. Under the winding rule overlaps of the same direction add up,
    // where an even-odd rule would leave holes in them.
    overlay.SetFillRule(CZM_FillRule::Winding);
    // Two states are saved: the inner one holds the view transform while the stamps are added to
    // the path, the outer one is there to take the clip off again once the mat is painted.
    overlay.Save();
    overlay.Save();
    canvas.ApplyViewTransform(overlay);
    stroke_->AddNewStampsToPath(overlay);
    overlay.Restore();
    overlay.Clip();
    canvas.PaintMatLayer(overlay);
    overlay.Restore();
}

void CZM_TalvoToolUI_Erase::MoveOutline(CZM_PointD point)
{
    const double size = ThePreferences().eraseThickness;
    // Saving comes before drawing, or the outline itself would be among the saved pixels and stay
    // behind as a trail.
    outline_.SaveAreaAround(point.x, point.y, size);
    outline_.DrawTipOutline(point.x, point.y, ThePreferences().eraseShape, size);
    Canvas().DrawRulerMarkers(false);
    Canvas().Invalidate();
}

void CZM_TalvoToolUI_Erase::TrackPoint(int x, int y)
{
    const CZM_PointD point = ToDocument(x, y);
    // Read before the new point is added, because the step drawn below runs from the old last
    // point to the new one. Without an old point there is no step, so the point is just stored.
    const std::optional<CZM_PointD> last = stroke_->GetLastPoint();
    if (!last) {
        stroke_->AddPoint(point.x, point.y);
        return;
    }
    outline_.RestoreSavedArea();
    stroke_->AddPoint(point.x, point.y);
    DrawStrokeStep(*last, *stroke_->GetLastPoint(), kBlack);
    RevealMat();
    MoveOutline(point);
}

void CZM_TalvoToolUI_Erase::Hover(int x, int y)
{
    outline_.RestoreFromCanvas();
    const CZM_PointD point = ToDocument(x, y);
    const double size = ThePreferences().eraseThickness;
    outline_.SaveAreaAround(point.x, point.y, size);
    outline_.DrawTipOutline(point.x, point.y, ThePreferences().eraseShape, size);
    Canvas().Invalidate();
}

void CZM_TalvoToolUI_Erase::FinishStroke()
{
    outline_.Clear();
    // Moving the stroke out makes HasStroke false from here on, whichever way the rest of the
    // method goes.
    std::unique_ptr<CZM_TalvoObjectShapeFreehandErase> stroke = std::move(stroke_);
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    // Where the page changed, when the canvas showed it as it was: the mat the stamps revealed is
    // composed over again with the rest of the view.
    std::optional<CZM_Bounds> changed;
    bool unchanged = false;
    if (stroke != nullptr && page != nullptr) {
        if (std::unique_ptr<CZM_TalvoObjectShape> eraser = stroke->ToShape()) {
            // Asked before the selection and the objects change: it tells whether the canvas
            // matched the page at the start, which is what allows the smaller redraws below.
            const bool shown = workspace->CanvasShowsPageAsItIs();
            page->ClearSelection();
            // Only the layers near the stroke are asked whether it touches them.
            std::optional<CZM_ObjectList> near;
            if (const CZM_ObjectList* found
                = Canvas().RootChildrenNear(page->GetRoot(), eraser->GetTightBox()))
                near = *found;
            const CZM_ObjectList* layers = near ? &*near : nullptr;
            // The step holds what the eraser cuts or sweeps away and the pieces it leaves.
            CZM_UndoBracket undo(*workspace, CZM_String(strings::UndoErase), CZM_UndoMode::Items);
            const CZM_ObjectList touched = page->LayersErasedBy(*eraser, layers);
            // Recorded before EraseWith alters the objects, so that the step holds them as they
            // were.
            undo.RecordObjects(*page, page->ObjectsErasedBy(touched));
            if (page->EraseWith(*eraser, touched, ThePreferences().eraseKeepClosed, nullptr) == 0) {
                undo.Cancel();
                unchanged = shown;
            } else if (undo.Commit() && shown) {
                changed = undo.ChangedArea();
            }
        }
    }
    // Both values stay unset without a page or an eraser shape, when the canvas did not match the
    // page, or when Commit returns false; all of these end in the full redraw.
    if (changed) {
        workspace->RedrawCanvasArea(*changed);
        ShowPointerPosition();
    } else if (unchanged) {
        // The page still looks as the canvas shows it: the view is only composed over again, which
        // takes away the mat the stamps revealed.
        workspace->RedrawCanvasPreview();
        ShowPointerPosition();
    } else {
        RedrawAndShowPointer();
    }
    if (workspace != nullptr) {
        workspace->RefreshProperties(false);
        if (page != nullptr) {
            workspace->OnSelectionChanged(&page->GetSelection(), 0);
        }
    }
}
