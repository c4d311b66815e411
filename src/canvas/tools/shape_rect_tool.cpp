/*
 * Supplies a one-inch square for the base class to fit.
 */
#include "canvas/tools/shape_rect_tool.h"

#include "objects/object_shape.h"

void CZM_TalvoToolUI_ShapeRect::BuildOutline(CZM_TalvoObjectShape& shape)
{
    shape.GetPathList().AddRectangle({0.0, 0.0, 96.0, 96.0});
}
