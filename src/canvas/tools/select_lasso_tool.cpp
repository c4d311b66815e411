/*
 * Collects the pointer's path in a lasso object and, when the stroke ends, turns it into an
 * outline that the page selects by. The lasso exists only during a stroke, and its presence is
 * what HasStroke reports.
 */
#include "canvas/tools/select_lasso_tool.h"

#include "canvas/tools/tool_canvas.h"
#include "document/page.h"
#include "objects/object_shape_freehand_lasso.h"
#include "ui/dialogs/dialog.h"
#include "workspace/workspace_ui.h"

namespace {

constexpr std::uint32_t kBlue = 0xFFFF0000;  // packed 0xAABBGGRR

}  // namespace

CZM_TalvoToolUI_SelectLasso::CZM_TalvoToolUI_SelectLasso(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoStrokeTool(canvas, kModeLasso)
{ }

CZM_TalvoToolUI_SelectLasso::~CZM_TalvoToolUI_SelectLasso() = default;

void CZM_TalvoToolUI_SelectLasso::BeginStroke(CZM_PointD point)
{
    lasso_ = std::make_unique<CZM_TalvoObjectShapeFreehandLasso>();
    lasso_->AddPoint(point.x, point.y);
    Canvas().DrawRulerMarkers(false);
    Canvas().Invalidate();
}

void CZM_TalvoToolUI_SelectLasso::TrackPoint(int x, int y)
{
    const CZM_PointD point = ToDocument(x, y);
    // Read before AddPoint, since afterwards the lasso's last point is the end of the new step,
    // not its beginning.
    const std::optional<CZM_PointD> last = lasso_->GetLastPoint();
    lasso_->AddPoint(point.x, point.y);
    if (!last) {
        return;
    }
    DrawStrokeStep(*last, *lasso_->GetLastPoint(), kBlue, true);
    CZM_TalvoToolCanvas& canvas = Canvas();
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

void CZM_TalvoToolUI_SelectLasso::FinishStroke()
{
    // Moved out first, so that HasStroke is false again whichever return is taken.
    std::unique_ptr<CZM_TalvoObjectShapeFreehandLasso> lasso = std::move(lasso_);
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (lasso == nullptr || page == nullptr) {
        return;
    }
    const std::unique_ptr<CZM_TalvoObjectShape> loop = lasso->ToShape();
    const CZM_TalvoPath* outline = loop != nullptr ? loop->GetPathList().GetPath(0) : nullptr;
    // Without an outline the earlier selection stays as it was.
    if (outline == nullptr) {
        return;
    }
    const bool touching
        = (ReleaseModifiers() & KeyModifier::Shift) != 0 || CZM_TalvoToolCanvas::IsShiftKeyDown();
    // Emptied first, so the loop replaces the selection instead of adding to it.
    page->ClearSelection();
    page->SelectInsidePath(*outline, &page->GetSelection(),
                           touching ? CZM_PickFlags::Touching : CZM_PickFlags::None);

    // The loop goes; the selection is drawn over the objects as they are.
    canvas.ClearFeedback();
    canvas.DrawSelection(canvas.GetComposedView());
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
    // The workspace needs no test here: a page was found, and it can only have come from the
    // workspace.
    workspace->OnSelectionChanged(&page->GetSelection(), 0);
}
