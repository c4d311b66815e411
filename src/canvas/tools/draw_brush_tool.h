// CZM_TalvoToolUI_DrawBrush: paints with a round or square tip. While the button is down the tip
// is stamped along the pointer's path and the stamps are painted solid black over the canvas;
// on release the painted area is traced into one outline shape that takes the whole current style
// and is placed on the page as one undo step. With the button up, the tip's outline follows the
// pointer. The tip's shape and size are the brush settings of the option bar.
#pragma once

#include "canvas/tools/brush_tip_outline.h"
#include "canvas/tools/stroke_tool.h"

#include <memory>

class CZM_TalvoObjectShapeFreehandBrush;

class CZM_TalvoToolUI_DrawBrush : public CZM_TalvoStrokeTool {
public:
    explicit CZM_TalvoToolUI_DrawBrush(CZM_TalvoToolCanvas& canvas);
    ~CZM_TalvoToolUI_DrawBrush();

    void TrackPoint(int x, int y) override;
    void FinishStroke() override;
    bool HasStroke() const override { return stroke_ != nullptr; }

protected:
    void BeginStroke(CZM_PointD point) override;
    void Hover(int x, int y) override;

private:
    /// Paints the stamps not painted yet and moves the tip outline to the point (inches).
    void PaintAndOutline(CZM_PointD point);

    std::unique_ptr<CZM_TalvoObjectShapeFreehandBrush> stroke_;
    CZM_BrushTipOutline outline_;
};
