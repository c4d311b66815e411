// CZM_TalvoToolUI_DrawFreehand: draws a stroke by dragging. While the button is down each pointer
// position joins the stroke and the new piece is drawn as a thin black line over the canvas; on
// release the points are reduced and fitted with cubics as smooth as the option bar's smoothing
// asks, and the shape, with the current stroke style and no fill, is placed on the page as one
// undo step and selected. A click, or a press that never leaves its point, places nothing.
#pragma once

#include "canvas/tools/stroke_tool.h"

#include <memory>

class CZM_TalvoObjectShapeFreehand;

class CZM_TalvoToolUI_DrawFreehand : public CZM_TalvoStrokeTool {
public:
    explicit CZM_TalvoToolUI_DrawFreehand(CZM_TalvoToolCanvas& canvas);
    ~CZM_TalvoToolUI_DrawFreehand();

    void TrackPoint(int x, int y) override;
    void FinishStroke() override;
    bool HasStroke() const override { return stroke_ != nullptr; }

protected:
    void BeginStroke(CZM_PointD point) override;

private:
    std::unique_ptr<CZM_TalvoObjectShapeFreehand> stroke_;
};
