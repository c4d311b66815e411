/*
 * Zooms the view by a pinch, scaling the zoom stored when the gesture began.
 */
#include "canvas/tools/zoom_gesture_tool.h"

#include "canvas/tools/tool_canvas.h"
#include "workspace/workspace_ui.h"

bool CZM_TalvoZoomGestureTool::OnMagnifyGestureBegin(int, int, double, std::uint32_t)
{
    gestureStartZoom_ = Canvas().GetZoom();
    return true;
}

bool CZM_TalvoZoomGestureTool::OnMagnifyGesture(int, int, double amount, std::uint32_t)
{
    double x = 0.0;
    double y = 0.0;
    Canvas().GetVisibleMatCenter(x, y);
    if (CZM_TalvoWorkspaceUI* workspace = Canvas().GetWorkspace()) {
        // The stored zoom keeps steps from compounding: from 2.0, amounts 1.1 and 1.2 give 2.2 and
        // 2.4.
        workspace->SetZoomAt(amount * gestureStartZoom_, x, y);
    }
    return true;
}
