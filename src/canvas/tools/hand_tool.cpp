/*
 * Scrolls the canvas by the pointer's travel. Begin notes the pointer's place and starts the drag
 * mode, ScrollTo works out each step from that place and moves it on, and a release ends the mode.
 * Both mouse buttons use this path.
 */
#include "canvas/tools/hand_tool.h"

#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/tool_canvas.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "ui/dialogs/dialog.h"

CZM_TalvoToolUI_Hand::CZM_TalvoToolUI_Hand(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoToolUI(canvas)
{ }

void CZM_TalvoToolUI_Hand::Begin(int x, int y)
{
    // Kept in view pixels because scrolling changes which document point lies under the pointer.
    last_ = {double(x), double(y)};
    double dx = 0.0;
    double dy = 0.0;
    Canvas().ViewToDocument(x, y, dx, dy);
    Canvas().BeginDragTracking(dx, dy, kModeScroll, nullptr);
}

void CZM_TalvoToolUI_Hand::ScrollTo(int x, int y)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    const int moveX = static_cast<int>(x - last_.x);
    const int moveY = static_cast<int>(y - last_.y);
    if (moveX == 0 && moveY == 0) {
        return;
    }
    // The scroll position moves against the pointer so that the page moves with it: from (200,
    // 150) to (210, 145) the scroll x falls by 10 and the scroll y rises by 5.
    canvas.SetScrollPosition(canvas.GetScrollX() - moveX, canvas.GetScrollY() - moveY);
    canvas.UpdateAfterScroll();
    // The page moved under the pointer: the pointer's view point stays where it is.
    last_ = {double(x), double(y)};
}

bool CZM_TalvoToolUI_Hand::OnMouseDown(int x, int y, std::uint32_t)
{
    Begin(x, y);
    return false;
}

bool CZM_TalvoToolUI_Hand::OnMouseMoved(int x, int y, std::uint32_t)
{
    if (Canvas().GetDragState().mode == kModeScroll) {
        ScrollTo(x, y);
    }
    return false;
}

bool CZM_TalvoToolUI_Hand::OnMouseReleased(int, int, std::uint32_t)
{
    if (Canvas().GetDragState().mode == kModeScroll) {
        Canvas().EndDragTracking(false);
    }
    return true;
}

bool CZM_TalvoToolUI_Hand::OnOtherMouseDown(int x, int y, std::uint32_t)
{
    Begin(x, y);
    return true;
}

bool CZM_TalvoToolUI_Hand::OnOtherMouseDragged(int x, int y, std::uint32_t)
{
    ScrollTo(x, y);
    return true;
}

bool CZM_TalvoToolUI_Hand::OnOtherMouseUp(int x, int y, std::uint32_t modifiers)
{
    return OnMouseReleased(x, y, modifiers);
}

bool CZM_TalvoToolUI_Hand::OnModifiersChanged(std::uint32_t modifiers)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    // Acts only while Command is held. With no temporary tool on the canvas the arrow is selected;
    // with one, the zoom tool is, provided that the tool beneath is the arrow or node tool.
    if ((modifiers & KeyModifier::Command) == 0) {
        return false;
    }
    if (!canvas.HasTemporaryTool()) {
        canvas.SelectArrowTool();
        return true;
    }
    const CZM_ToolKind base = canvas.GetBaseToolKind();
    if (base == CZM_ToolKind::Arrow || base == CZM_ToolKind::ArrowNode) {
        canvas.SelectZoomTool();
        return true;
    }
    return false;
}
