/*
 * Collects pointer positions in a stroke object and draws each new piece straight onto the view.
 * The stroke exists from BeginStroke until FinishStroke moves it out, and TrackPoint needs it in
 * between. On release it is fitted, styled and handed to the workspace, and the view is redrawn
 * whether or not a shape resulted.
 */
#include "canvas/tools/draw_freehand_tool.h"

#include "canvas/tools/tool_canvas.h"
#include "foundation/preferences/preferences.h"
#include "objects/object_shape_freehand.h"
#include "objects/styles/style_record.h"
#include "workspace/workspace_ui.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kBlack = 0xFF000000;

}  // namespace

CZM_TalvoToolUI_DrawFreehand::CZM_TalvoToolUI_DrawFreehand(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoStrokeTool(canvas, kModeStroke)
{ }

CZM_TalvoToolUI_DrawFreehand::~CZM_TalvoToolUI_DrawFreehand() = default;

void CZM_TalvoToolUI_DrawFreehand::BeginStroke(CZM_PointD point)
{
    stroke_ = std::make_unique<CZM_TalvoObjectShapeFreehand>();
    stroke_->AddPoint(point.x, point.y);
}

void CZM_TalvoToolUI_DrawFreehand::TrackPoint(int x, int y)
{
    const CZM_PointD point = ToDocument(x, y);
    // Read before the new point joins, since it is where the next piece starts.
    const std::optional<CZM_PointD> last = stroke_->GetLastPoint();
    stroke_->AddPoint(point.x, point.y);
    if (!last) {
        return;
    }
    // The end is read back from the stroke, so the line shows what the stroke holds.
    DrawStrokeStep(*last, *stroke_->GetLastPoint(), kBlack);
    CZM_TalvoToolCanvas& canvas = Canvas();
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

void CZM_TalvoToolUI_DrawFreehand::FinishStroke()
{
    std::unique_ptr<CZM_TalvoObjectShapeFreehand> stroke = std::move(stroke_);
    if (stroke != nullptr) {
        // The smoothing of the option bar, 0 to 100: the squared distance in 1/96 inch a fitted
        // cubic may keep from the reduced points.
        stroke->SetFittingError(std::clamp(ThePreferences().freehandSmooth, 0.0, 100.0));
        std::unique_ptr<CZM_TalvoObjectShape> shape = stroke->ToShape();
        CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
        if (shape != nullptr && workspace != nullptr) {
            CurrentStyleRecord().ApplyStrokeTo(*shape);
            // Cleared after the style is applied, so the style cannot bring a fill back.
            shape->SetFillType(CZM_FillType::None);
            static_cast<void>(workspace->PlaceObject(std::move(shape), CZM_PlaceFlags::None, 0.0, 0.0));
        }
    }
    RedrawAndShowPointer();
}
