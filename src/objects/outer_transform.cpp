#include "objects/outer_transform.h"

#include "geometry/math/matrix.h"
#include "objects/object.h"

#include <cmath>

namespace {

void SnapWholeCells(CZM_TalvoObject& object)
{
    CZM_Matrix m = object.GetMatrix();
    for (auto& row : m.m)
        for (double& cell : row)
            if (const double whole = std::round(cell); std::fabs(cell - whole) < 1e-9)
                cell = whole == 0.0 ? 0.0 : whole;  // never -0, which a file writes as such
    object.StoreMatrix(m);
    for (const auto& child : object.Children())
        SnapWholeCells(*child);
}

}  // namespace

void TakeOffOuterTransform(CZM_TalvoObject& object, const CZM_Matrix& outer)
{
    CZM_Matrix inverse;
    if (CZM_Matrix::IsIdentity(outer) || !CZM_Matrix::InvertAffine(outer, inverse))
        return;
    object.Transform(inverse, CZM_TransformFlags::StoreNoPropagate);
    SnapWholeCells(object);
    // Shown through again as the container shows it: the outline stands where it stood.
    object.Transform(outer, CZM_TransformFlags::NoPropagate);
}

void TakeOffOuterTransformBeforeLayout(CZM_TalvoObject& object, const CZM_Matrix& outer)
{
    CZM_Matrix inverse;
    if (CZM_Matrix::IsIdentity(outer) || !object.MovesAlone() || !CZM_Matrix::InvertAffine(outer, inverse)) {
        TakeOffOuterTransform(object, outer);
        return;
    }
    // The matrix TakeOffOuterTransform stores, without the two mappings of the outline that leave
    // it where it stands.
    object.SetModified();
    object.StoreMatrix(CZM_Matrix::Product(object.GetMatrix(), inverse));
    SnapWholeCells(object);
}
