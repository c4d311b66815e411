/*
 * Zooms out one step about the clicked document point and shows that point as the pointer
 * position.
 */
#include "canvas/tools/zoom_out_tool.h"

#include "canvas/tools/tool_canvas.h"
#include "workspace/workspace_ui.h"

#include <algorithm>

CZM_TalvoToolUI_ZoomOut::CZM_TalvoToolUI_ZoomOut(CZM_TalvoToolCanvas& canvas)
    : CZM_TalvoToolUI(canvas)
{ }

bool CZM_TalvoToolUI_ZoomOut::OnMouseDown(int x, int y, std::uint32_t)
{
    CZM_TalvoToolCanvas& canvas = Canvas();
    double dx = 0.0;
    double dy = 0.0;
    canvas.ViewToDocument(x, y, dx, dy);
    // Below the floor already (zoomed there another way), a click must not zoom in.
    const double zoom = std::max(canvas.GetZoom() * kFactor, std::min(canvas.GetZoom(), kMinZoom));
    // At zoom 0.22 the product 0.176 is raised to 0.2; at 0.15 the limit is the current zoom
    // itself, so it stays 0.15.
    if (CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace()) {
        workspace->SetZoomAt(zoom, dx, dy);
        const double factor = canvas.GetUnitFactor();
        workspace->ShowPointerPosition(dx * factor, dy * factor);
    }
    return true;
}

bool CZM_TalvoToolUI_ZoomOut::OnDoubleClick(int x, int y, std::uint32_t modifiers)
{
    // A double click takes one more zoom step, then redraws.
    OnMouseDown(x, y, modifiers);
    Canvas().Redraw(0);
    return true;
}
