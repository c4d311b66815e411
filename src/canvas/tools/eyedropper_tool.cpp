/*
 * Turns a held button into previews and its release into one applied pick. The mouse handlers
 * convert the position to a document point and call PickAt, which finds the object and passes it
 * to the workspace in preview or apply mode. The canvas's drag mode ties the calls together:
 * OnMouseDown starts it, and moves, releases and cancels that find another mode do nothing.
 */
#include "canvas/tools/eyedropper_tool.h"

#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/node_finder.h"
#include "canvas/tools/tool_canvas.h"
#include "document/page.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/string.h"
#include "objects/object.h"
#include "string_ids/node_tools.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

namespace {

/// The topmost visible, unlocked object whose box and outline hold the point.
CZM_TalvoObject* PaintedObjectAt(CZM_TalvoPage& page, double x, double y)
{
    // Walks the root's children from last to first, as later ones lie on top, and stops at the
    // first hit.
    const auto& layers = page.GetRoot().Children();
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (CZM_TalvoObject* found
            = CZM_TalvoNodeFinder::FindObjectInLayer(x, y, **it, NodeFinderFlag::OutlineOfLayers)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

CZM_TalvoToolUI_EyeDropper::CZM_TalvoToolUI_EyeDropper(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoToolUI(canvas)
{ }

CZM_PointD CZM_TalvoToolUI_EyeDropper::TipOf(int x, int y) const
{
    CZM_PointD point;
    Canvas().ViewToDocument(x, y, point.x, point.y);
    return point;
}

bool CZM_TalvoToolUI_EyeDropper::PickAt(double x, double y, bool commit)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (page == nullptr) {
        return false;
    }
    const DropperSample sample = ThePreferences().dropperSample;
    // Each flag excludes just the opposite sample: Fill gives fill without stroke, Stroke gives
    // stroke without fill, and a value that is neither sets both.
    const bool fill = sample != DropperSample::Stroke;
    const bool stroke = sample != DropperSample::Fill;
    picked_ = PaintedObjectAt(*page, x, y);
    // Kept for OnCancel, which has no pointer position of its own but must pass a point when it
    // resets the fill preview.
    last_ = {x, y};
    // Over empty mat a null object takes the preview back. This holds for a commit too: releasing
    // there applies nothing and opens no undo step, yet the result is true, since false is kept
    // for a missing page.
    if (picked_ == nullptr) {
        // The panel shows the selection's own paint again.
        if (stroke) {
            (void)workspace->PickStrokeFromObject(nullptr, CZM_PickMode::Preview, nullptr);
        }
        (void)workspace->PickFillFromObject(nullptr, x, y, CZM_PickMode::Preview, nullptr);
        return true;
    }
    if (!commit) {
        if (fill) {
            (void)workspace->PickFillFromObject(picked_, x, y, CZM_PickMode::Preview, nullptr);
        }
        if (stroke) {
            (void)workspace->PickStrokeFromObject(picked_, CZM_PickMode::Preview, nullptr);
        }
        return true;
    }
    // Fill and stroke share one recorder, so taking both is undone together. Canvas and panel are
    // refreshed only if Commit reports a step.
    CZM_UndoBracket undo(*workspace, CZM_String(strings::UndoEyedropper));
    if (fill) {
        (void)workspace->PickFillFromObject(picked_, x, y, CZM_PickMode::Apply, undo.Recorder());
    }
    if (stroke) {
        (void)workspace->PickStrokeFromObject(picked_, CZM_PickMode::Apply, undo.Recorder());
    }
    if (undo.Commit()) {
        workspace->RedrawCanvas(false);
        workspace->RefreshProperties(false);
    }
    return true;
}

bool CZM_TalvoToolUI_EyeDropper::OnMouseDown(int x, int y, std::uint32_t /*modifiers*/)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace();
    // Without a page no drag mode is set, so the moves and the release that follow are ignored as
    // well.
    if (workspace == nullptr || workspace->GetCurrentPage() == nullptr) {
        return false;
    }
    const CZM_PointD point = TipOf(x, y);
    canvas.BeginDragTracking(point.x, point.y, kModePick, nullptr);
    (void)PickAt(point.x, point.y, false);
    return false;
}

bool CZM_TalvoToolUI_EyeDropper::OnMouseMoved(int x, int y, std::uint32_t /*modifiers*/)
{
    if (Canvas().GetDragState().mode == kModePick) {
        const CZM_PointD point = TipOf(x, y);
        (void)PickAt(point.x, point.y, false);
    }
    return false;
}

bool CZM_TalvoToolUI_EyeDropper::OnMouseReleased(int x, int y, std::uint32_t /*modifiers*/)
{
    if (Canvas().GetDragState().mode != kModePick) {
        return false;
    }
    // The object is looked up again at the release point, so what gets applied is what lies there
    // and not the last preview.
    const CZM_PointD point = TipOf(x, y);
    const bool picked = PickAt(point.x, point.y, true);
    // The drag ends whatever PickAt returned; otherwise later moves would go on previewing with
    // the button up.
    Canvas().EndDragTracking(false);
    return picked;
}

bool CZM_TalvoToolUI_EyeDropper::OnCancel()
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    // Both previews are reset whichever sample the preference names.
    if (Canvas().GetDragState().mode != kModePick || workspace == nullptr) {
        return false;
    }
    (void)workspace->PickStrokeFromObject(nullptr, CZM_PickMode::Preview, nullptr);
    (void)workspace->PickFillFromObject(nullptr, last_.x, last_.y, CZM_PickMode::Preview, nullptr);
    // Nothing is applied when the button then goes up.
    Canvas().EndDragTracking(false);
    return true;
}
