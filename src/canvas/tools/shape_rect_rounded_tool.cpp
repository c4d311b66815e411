#include "canvas/tools/shape_rect_rounded_tool.h"

#include "canvas/view/control_mat_ui.h"
#include "document/page.h"
#include "foundation/preferences/preferences.h"
#include "objects/object_shape.h"
#include "string_ids/canvas_shapes.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <cmath>

namespace {

/// Inches; a negative or non-finite setting draws square corners.
double CornerRadius()
{
    const double radius = ThePreferences().shapeRoundRectRadius;
    return std::isfinite(radius) && radius > 0.0 ? radius : 0.0;
}

}  // namespace

void CZM_TalvoToolUI_ShapeRectRounded::Rebuild(CZM_TalvoObjectShape& shape)
{
    shape.ClearPaths();
    shape.GetPathList().AddRoundedRectangle(rect_, CZM_TalvoObject::kUnitsPerInch * CornerRadius());
    shape.RefreshGeometry(CZM_TransformFlags::None);
}

void CZM_TalvoToolUI_ShapeRectRounded::BuildOutline(CZM_TalvoObjectShape& shape)
{
    placedId_ = 0;
    rect_ = {0.0, 0.0, 0.96, 0.96};
    Rebuild(shape);
}

void CZM_TalvoToolUI_ShapeRectRounded::FitToBox(CZM_TalvoObjectShape& shape, const CZM_Bounds& box)
{
    // The outline is drawn where the box is; the shape's transform stays the identity.
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    rect_ = {box.left * k, box.top * k, box.right * k, box.bottom * k};
    Rebuild(shape);
}

bool CZM_TalvoToolUI_ShapeRectRounded::KeepsShape(const CZM_TalvoObjectShape&, const CZM_PointD& start,
                                                  const CZM_PointD& last) const
{
    return std::abs(start.x - last.x) >= kMinTravel || std::abs(start.y - last.y) >= kMinTravel;
}

void CZM_TalvoToolUI_ShapeRectRounded::OnPlaced(int objectId)
{
    placedId_ = objectId;
}

void CZM_TalvoToolUI_ShapeRectRounded::FinishPendingWork()
{
    placedId_ = 0;
}

void CZM_TalvoToolUI_ShapeRectRounded::OnOptionsChanged()
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (placedId_ == 0 || page == nullptr) {
        return;
    }
    auto* shape = dynamic_cast<CZM_TalvoObjectShape*>(page->FindObjectById(placedId_));
    if (shape == nullptr) {
        placedId_ = 0;
        return;
    }
    {
        CZM_UndoBracket undo(*workspace, CZM_String(strings::UndoCornerRadius), CZM_UndoMode::WholePage);
        Rebuild(*shape);
        // A new outline is a change the step must keep, though no object setter counted it.
        CZM_TalvoObject::AddToChangeCount(1);
    }
    Canvas().Redraw(0);
}
