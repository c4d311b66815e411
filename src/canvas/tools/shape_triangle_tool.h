// CZM_TalvoToolUI_ShapeTriangle: draws an isosceles triangle in the dragged box: its apex at the
// middle of the top edge, its base along the bottom, whichever way the drag went.
#pragma once

#include "canvas/tools/shape_drag_tool.h"

class CZM_TalvoToolUI_ShapeTriangle : public CZM_TalvoShapeDragTool {
public:
    explicit CZM_TalvoToolUI_ShapeTriangle(CZM_TalvoToolCanvas& canvas)
        : CZM_TalvoShapeDragTool(canvas)
    { }

protected:
    void BuildOutline(CZM_TalvoObjectShape& shape) override;
};
