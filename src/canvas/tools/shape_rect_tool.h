// CZM_TalvoToolUI_ShapeRect: draws a rectangle by dragging its box; Shift draws a square.
#pragma once

#include "canvas/tools/shape_drag_tool.h"

class CZM_TalvoToolUI_ShapeRect : public CZM_TalvoShapeDragTool {
public:
    explicit CZM_TalvoToolUI_ShapeRect(CZM_TalvoToolCanvas& canvas)
        : CZM_TalvoShapeDragTool(canvas)
    { }

protected:
    void BuildOutline(CZM_TalvoObjectShape& shape) override;
};
