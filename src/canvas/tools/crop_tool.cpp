/*
 * Runs the crop frame from press to crop. A press picks a drag mode: a handle, the inside of the
 * frame, or a new frame when none exists. Moves then read that mode from the canvas drag state and
 * rewrite frame_, and a release ends the drag but leaves the frame standing. The press must come
 * first, because it stores the grab offset and the anchor edges that the moves rely on. Enter
 * takes the frame, cuts the objects to it inside one undo bracket and uses the frame up. Positions
 * arrive in view pixels and are converted to document inches before they touch the frame.
 */
#include "canvas/tools/crop_tool.h"

#include "canvas/tools/canvas_tools.h"
#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/tool_canvas.h"
#include "document/operations/object_utils_chop.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "string_ids/freehand_tools.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr double kZoomInFactor = 1.2;

/// Which edges each handle moves, in handle order 1 to 8.
struct HandleEdges {
    bool left, top, right, bottom;
};
// Indexed by handle number minus one, in the same order as the cases of HandlePosition. The two
// must change together, or a handle would be drawn in one place and move the edges of another.
constexpr std::array<HandleEdges, 8> kEdges {{
    {true, true, false, false},  // top-left
    {false, true, false, false},  // top-middle
    {false, true, true, false},  // top-right
    {false, false, true, false},  // right-middle
    {false, false, true, true},  // bottom-right
    {false, false, false, true},  // bottom-middle
    {true, false, false, true},  // bottom-left
    {true, false, false, false},  // left-middle
}};

}  // namespace

CZM_TalvoToolUI_Crop::CZM_TalvoToolUI_Crop(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoZoomGestureTool(canvas)
{ }

// Restores left <= right and top <= bottom after a frame was built from two arbitrary points. The
// inside test in OnMouseDown and the width and height in MoveFrameTo depend on that order.
void CZM_TalvoToolUI_Crop::Normalise()
{
    if (frame_.left > frame_.right) {
        std::swap(frame_.left, frame_.right);
    }
    if (frame_.top > frame_.bottom) {
        std::swap(frame_.top, frame_.bottom);
    }
}

// Handles 1, 3, 5 and 7 are corners and the even ones sit at the middle of a side. Handle 8 falls
// under default, so any number outside 1 to 7 also gives the left-middle position.
CZM_PointD CZM_TalvoToolUI_Crop::HandlePosition(int handle) const
{
    const double cx = (frame_.left + frame_.right) / 2.0;
    const double cy = (frame_.top + frame_.bottom) / 2.0;
    switch (handle) {
    case 1:
        return {frame_.left, frame_.top};
    case 2:
        return {cx, frame_.top};
    case 3:
        return {frame_.right, frame_.top};
    case 4:
        return {frame_.right, cy};
    case 5:
        return {frame_.right, frame_.bottom};
    case 6:
        return {cx, frame_.bottom};
    case 7:
        return {frame_.left, frame_.bottom};
    default:
        return {frame_.left, cy};
    }
}

void CZM_TalvoToolUI_Crop::DrawFrame()
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    // DrawCropFrame is passed the frame alone; handle size and hovered handle travel through the
    // shared canvas tool state, so they are stored before the call.
    CZM_CanvasTools::Of(canvas).cropHandles = {handleSize_, hovered_};
    canvas.DrawCropFrame(canvas.GetComposedView(), frame_);
    canvas.DrawRulerMarkers(false);
    canvas.Invalidate();
}

// Tests the handles in ascending order and takes the first hit, so where boxes overlap on a tiny
// frame the lower number wins. A hit also stores the offset and anchor that DragHandle needs.
bool CZM_TalvoToolUI_Crop::HitHandle(CZM_PointD point)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (workspace == nullptr || workspace->GetCurrentPage() == nullptr) {
        return false;
    }
    constexpr double k = CZM_TalvoToolCanvas::kPixelsPerInch;
    // Dividing by the zoom keeps the box the same size on screen: 8 pixels at zoom 2 become a side
    // of 4 units, so the point may lie 2 units from the handle's centre in either direction.
    const double side = handleSize_ / Canvas().GetZoom();  // 1/96 inch
    const double half = side / 2.0;
    for (int handle = 1; handle <= 8; ++handle) {
        const CZM_PointD h = HandlePosition(handle);
        const bool inX = h.x * k - half <= point.x * k && point.x * k <= h.x * k - half + side;
        const bool inY = h.y * k - half <= point.y * k && point.y * k <= h.y * k - half + side;
        if (!inX || !inY) {
            continue;
        }
        // The grab offset is measured from the corner the handle's drag starts from.
        const HandleEdges& edges = kEdges[handle - 1];
        // For a middle handle one coordinate of this corner belongs to an edge that does not move.
        // DragHandle ignores that axis, so the large offset it leaves there has no effect.
        const CZM_PointD corner {edges.left ? frame_.left : frame_.right,
                                 edges.bottom ? frame_.bottom : frame_.top};
        grabOffset_ = point - corner;
        anchor_ = frame_;
        Canvas().BeginDragTracking(point.x, point.y, kModeFirstHandle + handle - 1, nullptr);
        return true;
    }
    return false;
}

// Handles are tested before the inside of the frame, because their boxes reach into it and would
// otherwise start a move. With a frame present, the main button cannot begin a new one.
bool CZM_TalvoToolUI_Crop::OnMouseDown(int x, int y, std::uint32_t)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_PointD p;
    canvas.ViewToDocument(x, y, p.x, p.y);
    if (hasFrame_) {
        if (HitHandle(p)) {
            return true;
        }
        if (frame_.left <= p.x && p.x <= frame_.right && frame_.top <= p.y && p.y <= frame_.bottom) {
            grabOffset_ = p - CZM_PointD {frame_.left, frame_.top};
            canvas.BeginDragTracking(p.x, p.y, kModeMove, nullptr);
            return true;
        }
        return false;  // a press outside the frame leaves it as it is
    }
    canvas.BeginDragTracking(p.x, p.y, kModeNewFrame, nullptr);
    return true;
}

// The mode has to be read before EndDragTracking closes the drag. The frame stays after the
// release, ready for further adjustment or for Enter.
bool CZM_TalvoToolUI_Crop::OnMouseReleased(int, int, std::uint32_t)
{
    if (Canvas().GetDragState().mode == kModeNewFrame) {
        FinishNewFrame();
    }
    hovered_ = 0;
    Canvas().EndDragTracking(false);
    return true;
}

// Dispatches on the mode chosen at the press. Without a matching drag the move only updates the
// hover highlight, and the frame is redrawn when HoverHandle asks for it.
bool CZM_TalvoToolUI_Crop::OnMouseMoved(int x, int y, std::uint32_t)
{
    const int mode = Canvas().GetDragState().mode;
    if (mode >= kModeFirstHandle && mode <= kModeLastHandle) {
        if (hasFrame_) {
            DragHandle(mode - kModeFirstHandle + 1, x, y);
        }
    } else if (mode == kModeNewFrame) {
        DragNewFrame(x, y);
    } else if (mode == kModeMove) {
        if (hasFrame_) {
            MoveFrameTo(x, y);
        }
    } else if (hasFrame_ && HoverHandle(x, y)) {
        DrawFrame();
    }
    return true;
}

// Compares in view pixels, so the zoom needs no correction here: with a size of 8 the pointer may
// be up to 4 pixels from the handle's centre.
bool CZM_TalvoToolUI_Crop::HoverHandle(int x, int y)
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    if (workspace == nullptr || workspace->GetCurrentPage() == nullptr) {
        return false;
    }
    const double half = handleSize_ / 2.0;
    for (int handle = 1; handle <= 8; ++handle) {
        const CZM_PointD h = HandlePosition(handle);
        double hx = 0.0;
        double hy = 0.0;
        Canvas().DocumentToView(h.x, h.y, hx, hy);
        if (hx - half <= x && x <= hx + half && hy - half <= y && y <= hy + half) {
            hovered_ = handle;
            return true;
        }
    }
    // Leaving a handle returns true once, so the highlight is erased; later moves away from the
    // handles return false and cost no redraw.
    const bool was = hovered_ != 0;
    hovered_ = 0;
    return was;
}

// Subtracting the grab offset keeps the edge from jumping to the pointer when the handle was
// caught off centre. A corner handle runs both blocks below, a middle handle one.
void CZM_TalvoToolUI_Crop::DragHandle(int handle, int x, int y)
{
    CZM_PointD q;
    Canvas().ViewToDocument(x, y, q.x, q.y);
    q = q - grabOffset_;
    // Each moving edge spans from the pointer to the opposite edge as it was at the press, so a
    // handle dragged past that edge turns the frame over it and the edge stays put.
    const HandleEdges& edges = kEdges[handle - 1];
    if (edges.left || edges.right) {
        // The fixed edge comes from anchor_, since frame_ changes during the drag. With edges 2
        // and 5 at the press, dragging the left handle to 6 gives left 5 and right 6; dragging
        // back to 3 gives 3 and 5 again.
        const double fixed = edges.left ? anchor_.right : anchor_.left;
        frame_.left = std::min(q.x, fixed);
        frame_.right = std::max(q.x, fixed);
    }
    if (edges.top || edges.bottom) {
        const double fixed = edges.top ? anchor_.bottom : anchor_.top;
        frame_.top = std::min(q.y, fixed);
        frame_.bottom = std::max(q.y, fixed);
    }
    DrawFrame();
}

void CZM_TalvoToolUI_Crop::DragNewFrame(int x, int y)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    CZM_TalvoMatDragState& drag = canvas.GetDragState();
    // The distance is checked only until a frame exists, so a started frame may shrink below it
    // again. Both axes must stay within 5 pixels to be ignored: a move of 6 along one axis is
    // enough to start.
    if (!hasFrame_) {
        double sx = 0.0;
        double sy = 0.0;
        canvas.DocumentToView(drag.start.x, drag.start.y, sx, sy);
        if (std::abs(x - static_cast<int>(std::lround(sx))) <= kStartDistance
            && std::abs(y - static_cast<int>(std::lround(sy))) <= kStartDistance) {
            return;
        }
    }
    CZM_PointD c;
    canvas.ViewToDocument(x, y, c.x, c.y);
    frame_ = {drag.start.x, drag.start.y, c.x, c.y};
    Normalise();
    hasFrame_ = true;
    drag.current = c;
    DrawFrame();
}

// Works from the offset to the top-left corner taken at the press. A frame from (1, 1) to (4, 3)
// grabbed at (2, 2) has offset (1, 1); with the pointer at (5, 4) it becomes (4, 3) to (7, 5).
void CZM_TalvoToolUI_Crop::MoveFrameTo(int x, int y)
{
    CZM_PointD p;
    Canvas().ViewToDocument(x, y, p.x, p.y);
    const CZM_PointD topLeft = p - grabOffset_;
    const double width = frame_.right - frame_.left;
    const double height = frame_.bottom - frame_.top;
    frame_ = {topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height};
    Normalise();
    DrawFrame();
}

bool CZM_TalvoToolUI_Crop::OnDoubleClick(int x, int y, std::uint32_t)
{
    CZM_PointD p;
    Canvas().ViewToDocument(x, y, p.x, p.y);
    if (CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace()) {
        workspace->SetZoomAt(Canvas().GetZoom() * kZoomInFactor, p.x, p.y);
    }
    Canvas().Redraw(0);
    return true;
}

// Skips the handle and inside tests of OnMouseDown, so this button draws a new frame even over an
// existing one. In that case the first drag step replaces the old frame without waiting for the
// start distance.
bool CZM_TalvoToolUI_Crop::OnOtherMouseDown(int x, int y, std::uint32_t)
{
    CZM_PointD p;
    Canvas().ViewToDocument(x, y, p.x, p.y);
    Canvas().BeginDragTracking(p.x, p.y, kModeOtherButton, nullptr);
    return true;
}

bool CZM_TalvoToolUI_Crop::OnOtherMouseDragged(int x, int y, std::uint32_t)
{
    if (Canvas().GetDragState().mode == kModeOtherButton) {
        DragNewFrame(x, y);
        return false;
    }
    return true;
}

bool CZM_TalvoToolUI_Crop::OnOtherMouseUp(int, int, std::uint32_t)
{
    if (Canvas().GetDragState().mode == kModeOtherButton) {
        FinishNewFrame();
    }
    Canvas().EndDragTracking(false);
    return true;
}

// Clearing hasFrame_ would not be enough during a new-frame drag: DragNewFrame would set it again
// on the next move. The drag is therefore closed as well.
bool CZM_TalvoToolUI_Crop::OnCancel()
{
    hasFrame_ = false;
    hovered_ = 0;
    // Whatever drag was running ends with the frame, so later moves change nothing.
    if (Canvas().GetDragState().mode != 0) {
        if (Canvas().GetDragState().mode == kModeNewFrame) {
            FinishNewFrame();
        }
        Canvas().EndDragTracking(false);
    }
    Canvas().Redraw(0);
    return true;
}

// Returns true whether or not anything was cropped. Without a frame or a page it leaves before any
// state changes, so a frame survives an Enter pressed while there is no page.
bool CZM_TalvoToolUI_Crop::OnEnterKey()
{
    CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace();
    CZM_TalvoPage* page = workspace != nullptr ? workspace->GetCurrentPage() : nullptr;
    if (!hasFrame_ || page == nullptr) {
        return true;
    }
    hasFrame_ = false;  // a frame crops once
    hovered_ = 0;
    CZM_TalvoObjectUtilsChop chop;
    if (ThePreferences().cropSelection) {
        chop.AddObjects(page->GetSelection().Objects(), CZM_LeafFilter::All);
    } else {
        chop.AddPageObjects(page->GetRoot(), CZM_LeafFilter::All);
    }
    {
        // The step holds the objects the crop cuts or deletes: the selected ones, or every layer
        // of the page that holds something to cut.
        CZM_UndoBracket undo(*workspace, CZM_String(strings::UndoCrop), CZM_UndoMode::Items);
        undo.RecordObjects(
            *page, ThePreferences().cropSelection ? page->GetSelection().Objects() : chop.GetInputObjects());
        // Comes after RecordObjects, which may read the selection for its list, and before the
        // cut, so the selection holds no objects that the chop replaces or deletes.
        page->ClearSelection();
        if (chop.Chop(frame_) == 0) {
            undo.Cancel();
        } else {
            // Outlines cut in place are a change the step must keep, though no setter counted it.
            CZM_TalvoObject::AddToChangeCount(1);
        }
    }
    // Placed after the inner scope, so the undo bracket has already been destroyed when the panels
    // and the canvas are brought up to date.
    workspace->RefreshProperties(false);
    workspace->OnSelectionChanged(&page->GetSelection(), 0);
    Canvas().Redraw(0);
    return true;
}
