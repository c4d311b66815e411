/*
 * Feeds pointer positions into one stroke object that lives from press to release, and paints over
 * the composed view as it grows. BeginStroke and TrackPoint both end in PaintAndOutline;
 * FinishStroke takes the stroke away and places its shape. Stamps and tip outline share the same
 * pixels, so their order is fixed: restore the saved area, paint, save, draw the outline.
 */
#include "canvas/tools/draw_brush_tool.h"

#include "canvas/tools/tool_canvas.h"
#include "foundation/preferences/preferences.h"
#include "imaging/freehand/object_shape_freehand_brush.h"
#include "objects/styles/style_record.h"
#include "workspace/workspace_ui.h"

namespace {

constexpr std::uint32_t kBlack = 0xFF000000;

}  // namespace

CZM_TalvoToolUI_DrawBrush::CZM_TalvoToolUI_DrawBrush(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoStrokeTool(canvas, kModeStroke)
    , outline_(canvas)
{ }

CZM_TalvoToolUI_DrawBrush::~CZM_TalvoToolUI_DrawBrush() = default;

void CZM_TalvoToolUI_DrawBrush::BeginStroke(CZM_PointD point)
{
    stroke_ = std::make_unique<CZM_TalvoObjectShapeFreehandBrush>();
    stroke_->SetTip(ThePreferences().brushShape, ThePreferences().brushThickness);
    stroke_->AddPoint(point.x, point.y);
    // The hover outline goes before the first stamp; restoring its area later would wipe that
    // stamp.
    outline_.RestoreSavedArea();
    PaintAndOutline(point);
}

void CZM_TalvoToolUI_DrawBrush::TrackPoint(int x, int y)
{
    const CZM_PointD point = ToDocument(x, y);
    if (!stroke_->GetLastPoint()) {
        stroke_->AddPoint(point.x, point.y);
        return;
    }
    outline_.RestoreSavedArea();
    stroke_->AddPoint(point.x, point.y);
    PaintAndOutline(point);
}

void CZM_TalvoToolUI_DrawBrush::PaintAndOutline(CZM_PointD point)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_DrawContext& overlay = canvas.GetComposedView();
    overlay.Save();
    overlay.SetColor(kBlack);
    canvas.ApplyViewTransform(overlay);
    stroke_->PaintNewStamps(overlay);
    overlay.Restore();
    const double size = ThePreferences().brushThickness;
    // Saved after the stamps and before the outline, so the next restore removes the outline and
    // keeps the paint.
    outline_.SaveAreaAround(point.x, point.y, size);
    outline_.DrawTipOutline(point.x, point.y, ThePreferences().brushShape, size);
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

void CZM_TalvoToolUI_DrawBrush::Hover(int x, int y)
{
    // The old outline must be gone before the new area is saved, or it would be saved as picture.
    outline_.RestoreFromCanvas();
    const CZM_PointD point = ToDocument(x, y);
    const double size = ThePreferences().brushThickness;
    outline_.SaveAreaAround(point.x, point.y, size);
    outline_.DrawTipOutline(point.x, point.y, ThePreferences().brushShape, size);
    Canvas().Invalidate();
}

void CZM_TalvoToolUI_DrawBrush::FinishStroke()
{
    outline_.Clear();
    // Moving the stroke out makes HasStroke false before the shape is placed.
    std::unique_ptr<CZM_TalvoObjectShapeFreehandBrush> stroke = std::move(stroke_);
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (stroke != nullptr && workspace != nullptr) {
        if (std::unique_ptr<CZM_TalvoObjectShape> shape = stroke->ToShape()) {
            CurrentStyleRecord().ApplyTo(*shape);
            static_cast<void>(workspace->PlaceObject(std::move(shape), CZM_PlaceFlags::None, 0.0, 0.0));
        }
    }
    RedrawAndShowPointer();
}
