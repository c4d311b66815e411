#include "canvas/tools/cut_tool.h"

#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/tool_canvas.h"
#include "document/operations/object_utils_knife.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "string_ids/freehand_tools.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint32_t kRed = 0xFF0000FF;  // packed 0xAABBGGRR

/// Selects the objects whose boxes the line from `s` to `q` (inches) meets, front to back, as
/// the root's line walker does; on a canvas with an index of the page's boxes only those near
/// the line are asked. The number selected.
int SelectCrossed(CZM_TalvoToolCanvas& canvas, CZM_TalvoObject& root, CZM_PointD s, CZM_PointD q,
                  CZM_TalvoSelection& selection)
{
    const auto select = [&selection](CZM_TalvoObject& object, bool) { selection.Add(&object, false, false); };
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    const CZM_Bounds line {std::min(s.x, q.x) * k, std::min(s.y, q.y) * k, std::max(s.x, q.x) * k,
                           std::max(s.y, q.y) * k};
    if (const std::vector<CZM_TalvoObject*>* near = canvas.RootChildrenNear(root, line))
        return root.SelectAlongLine(s.x, s.y, q.x, q.y, *near, select);
    return root.SelectAlongLine(s.x, s.y, q.x, q.y, select);
}

}  // namespace

CZM_TalvoToolUI_Cut::CZM_TalvoToolUI_Cut(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoLineDragTool(canvas, kModeKnife)
{ }

bool CZM_TalvoToolUI_Cut::OnCancel()
{
    return OnMouseReleased(0, 0, 0);  // a cancelled drag still cuts
}

void CZM_TalvoToolUI_Cut::DrawPreview(CZM_PointD start, CZM_PointD end)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    constexpr double k = CZM_TalvoToolCanvas::kPixelsPerInch;
    CZM_DrawContext& overlay = canvas.GetComposedView();
    overlay.Save();
    canvas.ApplyViewTransform(overlay);
    overlay.SetColor(kRed);
    overlay.SetLineWidth(1.0 / canvas.GetZoom());
    overlay.SetDotted(1);
    overlay.MoveTo(start.x * k, start.y * k);
    overlay.LineTo(end.x * k, end.y * k);
    overlay.Stroke();
    overlay.Restore();
}
void CZM_TalvoToolUI_Cut::FinishDrag()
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
    // Drawn again only where the crossed objects were and their pieces are, when the canvas
    // showed the page as it was before the cut.
    const bool showedPage = workspace->CanvasShowsPageAsItIs();
    // The step opens before the crossed objects are picked: its undo gives back the selection the
    // drag began with. It holds the crossed objects and the pieces that take their places.
    CZM_UndoBracket undo(*workspace, CZM_String(strings::UndoKnife), CZM_UndoMode::Items);
    CZM_TalvoSelection& selection = page->GetSelection();
    selection.Clear();
    const int crossed = (s == q) ? 0 : SelectCrossed(canvas, page->GetRoot(), s, q, selection);
    int cut = 0;
    if (crossed > 0) {
        const CZM_ObjectList objects = selection.Objects();
        undo.RecordObjects(*page, objects);
        selection.RefreshEditedTopLevelObjects(CZM_TransformFlags::None);
        CZM_TalvoObjectUtilsKnife knife;
        knife.AddObjects(objects, CZM_LeafFilter::All);
        selection.Clear();
        cut = knife.Cut(s, q);
        selection.Clear();
    }
    if (cut == 0) {
        undo.Cancel();
    } else {
        // Shapes replaced by folders of pieces: a change no setter counted.
        CZM_TalvoObject::AddToChangeCount(1);
        (void)undo.Commit();
        if (showedPage && undo.ChangedArea())
            workspace->RedrawCanvasArea(*undo.ChangedArea());
        else
            canvas.Redraw(0);
        workspace->RefreshProperties(false);
        workspace->OnSelectionChanged(&selection, 0);
        return;
    }
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}
