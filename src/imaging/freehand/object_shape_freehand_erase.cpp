/*
 * Feeds eraser points, scaled from inches to 1/96 inch, to the stamps and the stored stroke.
 */
#include "imaging/freehand/object_shape_freehand_erase.h"

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectShapeFreehandErase::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectShapeFreehandErase>();
}

std::unique_ptr<CZM_TalvoObjectShape> CZM_TalvoObjectShapeFreehandErase::ToShape() const
{
    return stamps_.ToShape();
}

void CZM_TalvoObjectShapeFreehandErase::AddPoint(double x, double y)
{
    const CZM_PointD point {x * kUnitsPerInch, y * kUnitsPerInch};
    // Stamped before it is stored, so that the last point is still the previous one.
    stamps_.AddPoint(point, GetLastPoint());
    StorePoint(point);
}
