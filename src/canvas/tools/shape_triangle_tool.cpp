/*
 * Draws a triangle in a 96-unit square, which the base class then fits to the dragged box.
 */
#include "canvas/tools/shape_triangle_tool.h"

#include "objects/object_shape.h"

void CZM_TalvoToolUI_ShapeTriangle::BuildOutline(CZM_TalvoObjectShape& shape)
{
    CZM_TalvoPathList& paths = shape.GetPathList();
    paths.BeginPath();
    paths.MoveTo(48.0, 0.0, CZM_PathEnd::CloseIfEndsMeet);
    paths.LineTo(96.0, 96.0);
    paths.LineTo(0.0, 96.0);
    paths.EndPath(CZM_PathEnd::Close);
}
