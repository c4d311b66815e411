/*
 * Turns a lasso stroke into one closed polygon of straight sides, without the curve fitting of the
 * base stroke.
 */
#include "objects/object_shape_freehand_lasso.h"

#include "geometry/paths/curve_fitter.h"

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectShapeFreehandLasso::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectShapeFreehandLasso>();
}

std::unique_ptr<CZM_TalvoObjectShape> CZM_TalvoObjectShapeFreehandLasso::ToShape() const
{
    // Unlike the base version this has no null result: an empty stroke or a lone click still gives
    // a shape.
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    std::vector<CZM_PointD> reduced;
    ReducePolylineCopy(GetPoints(), kReduceTolerance, reduced);
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.BeginPath();
    for (const CZM_PointD& point : reduced) {
        paths.LineTo(point.x, point.y);
    }
    paths.EndPath(CZM_PathEnd::Close);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}
