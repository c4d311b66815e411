/*
 * Copies the angles into the mapper, which builds one matrix from them and sends each point
 * through it relative to the center. A non-finite angle is refused and the previous one stays.
 */
#include "operations/effects/fx_perspective.h"

#include <cmath>

bool CZM_TalvoFxPerspectiveSettings::Store(double degrees, double& out)
{
    if (!std::isfinite(degrees)) {
        return false;
    }
    out = degrees;
    return true;
}

bool CZM_TalvoTranslateCurve_Perspective::Prepare()
{
    Matrix4Identity(matrix_);
    Matrix4RotateXYZ(matrix_, angleX, angleY, angleZ);
    return true;
}

void CZM_TalvoTranslateCurve_Perspective::MapPoint(double x, double y, double& outX, double& outY) const
{
    double u = x - center_.x;
    double v = y - center_.y;
    // The flat drawing starts at depth 0, and the rotated depth is discarded: 60 degrees about Y
    // alone turns u = 100 into 50.
    double w = 0.0;
    Matrix4TransformPoint(matrix_, u, v, w);
    outX = center_.x + u;
    outY = center_.y + v;
}

bool CZM_TalvoFxPerspective::Apply()
{
    rebuilder_.angleX = settings_.GetAngleX();
    rebuilder_.angleY = settings_.GetAngleY();
    rebuilder_.angleZ = settings_.GetAngleZ();
    return ApplyWith(rebuilder_);
}
