#include "objects/object_shape_freehand.h"

#include "geometry/paths/curve_fitter.h"
#include "geometry/paths/path.h"

#include <algorithm>

CZM_TalvoObjectShapeFreehand::CZM_TalvoObjectShapeFreehand() = default;

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectShapeFreehand::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectShapeFreehand>();
}

void CZM_TalvoObjectShapeFreehand::AddPoint(double x, double y)
{
    StorePoint({x * kUnitsPerInch, y * kUnitsPerInch});
}

std::optional<CZM_PointD> CZM_TalvoObjectShapeFreehand::GetLastPoint() const
{
    if (points_.empty()) {
        return std::nullopt;
    }
    return points_.back();
}

std::unique_ptr<CZM_TalvoObjectShape> CZM_TalvoObjectShapeFreehand::ToShape() const
{
    // A click, or a press that never left its point, draws nothing: a shape of one point is
    // invisible on the mat and has nothing to cut.
    const bool hasLength
        = std::ranges::any_of(points_, [this](CZM_PointD p) { return p != points_.front(); });
    if (!hasLength) {
        return nullptr;
    }
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    std::vector<CZM_PointD> reduced;
    ReducePolylineCopy(points_, kReduceTolerance, reduced);
    if (std::unique_ptr<CZM_TalvoPath> fitted = FitCurveToPoints(reduced, fittingError_)) {
        shape->GetPathList().AddPath(std::move(fitted));
    }
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}
