// CZM_TalvoToolUI_ShapeCircle: draws an ellipse inside the dragged box; Shift draws a circle.
#pragma once

#include "canvas/tools/shape_drag_tool.h"

class CZM_TalvoToolUI_ShapeCircle : public CZM_TalvoShapeDragTool {
public:
    explicit CZM_TalvoToolUI_ShapeCircle(CZM_TalvoToolCanvas& canvas)
        : CZM_TalvoShapeDragTool(canvas)
    { }

protected:
    void BuildOutline(CZM_TalvoObjectShape& shape) override;
};
