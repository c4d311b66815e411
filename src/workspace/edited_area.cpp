/*
 * Measures the objects' reach before and after the edit and redraws the union, so that the places
 * they have left are drawn again too.
 */
#include "workspace/edited_area.h"

#include "objects/draw/paint_reach.h"
#include "workspace/view_host.h"

#include <utility>

CZM_EditedArea::CZM_EditedArea(CZM_ViewHost& view, CZM_ObjectList objects)
    : view_(view)
    , objects_(std::move(objects))
{
    if (view_.CanvasShowsPageAsItIs())
        before_ = PaintReachOf(objects_);
}

void CZM_EditedArea::Redraw() const
{
    std::optional<CZM_Bounds> area = before_;
    // Without a first reach the second is not measured.
    const std::optional<CZM_Bounds> after = area ? PaintReachOf(objects_) : std::nullopt;
    if (!after) {
        view_.RedrawCanvas(false);
        return;
    }
    area->Unite(*after);
    view_.RedrawCanvasArea(*area);
}
