/*
 * Scales stroke points from inches to 1/96 inch, then stamps and stores each one.
 */
#include "imaging/freehand/object_shape_freehand_brush.h"

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectShapeFreehandBrush::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectShapeFreehandBrush>();
}

std::unique_ptr<CZM_TalvoObjectShape> CZM_TalvoObjectShapeFreehandBrush::ToShape() const
{
    return stamps_.ToShape();
}

void CZM_TalvoObjectShapeFreehandBrush::AddPoint(double x, double y)
{
    const CZM_PointD point {x * kUnitsPerInch, y * kUnitsPerInch};
    // StorePoint comes after this, so GetLastPoint still gives the point before.
    stamps_.AddPoint(point, GetLastPoint());
    StorePoint(point);
}
