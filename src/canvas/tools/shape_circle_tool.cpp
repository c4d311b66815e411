/*
 * Supplies a 96 by 96 ellipse that the drag resizes.
 */
#include "canvas/tools/shape_circle_tool.h"

#include "objects/object_shape.h"

void CZM_TalvoToolUI_ShapeCircle::BuildOutline(CZM_TalvoObjectShape& shape)
{
    shape.GetPathList().AddEllipse({0.0, 0.0, 96.0, 96.0});
}
