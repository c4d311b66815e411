/*
 * Tilts a flat drawing in space and projects it back onto the page. Apply copies the checked
 * settings into the rebuilder, whose Prepare fixes the matrix and eye distance that MapPoint then
 * reads for each point. Prepare must therefore run before mapping.
 */
#include "operations/effects/fx_3d_rotate.h"

#include <algorithm>
#include <cmath>

double CZM_TalvoFx3dRotateSettings::WrapAngle(double degrees)
{
    if (degrees > 360.0) {
        // Ceil takes off just enough turns: 800 loses two and gives 80, while 720 loses one and
        // stays at 360.
        degrees -= 360.0 * std::ceil((degrees - 360.0) / 360.0);
    } else if (degrees < -360.0) {
        degrees += 360.0 * std::ceil((-360.0 - degrees) / 360.0);
    }
    return degrees;
}

bool CZM_TalvoFx3dRotateSettings::Wrap(double degrees, double& out)
{
    if (!std::isfinite(degrees)) {
        return false;
    }
    out = WrapAngle(degrees);
    return true;
}

bool CZM_TalvoFx3dRotateSettings::SetPerspective(double percent)
{
    // The negated test also refuses NaN.
    if (!(percent >= 0.0 && percent <= 100.0)) {
        return false;
    }
    perspective_ = percent;
    return true;
}

bool CZM_TalvoTranslateCurve_3dRotate::Prepare()
{
    Matrix4Identity(matrix_);
    Matrix4RotateXYZ(matrix_, angleX, angleY, angleZ);
    // Above 100 the eye distance would shrink further, reaching zero at 150.
    perspective = std::min(perspective, 100.0);
    const double size = std::max(kUnitsPerInch * frame_.Width(), kUnitsPerInch * frame_.Height());
    eye_ = (100.0 - perspective) / 100.0 * size + 0.5 * size;
    return true;
}

void CZM_TalvoTranslateCurve_3dRotate::MapPoint(double x, double y, double& outX, double& outY) const
{
    double u = x - center_.x;
    double v = y - center_.y;
    double w = 0.0;
    Matrix4TransformPoint(matrix_, u, v, w);
    // Zero means parallel projection: depth is dropped and eye_ goes unused.
    if (perspective != 0.0) {
        // A point rotated onto the eye (w = -d) has no image: the run is then refused.
        u = u * eye_ / (w + eye_);
        v = v * eye_ / (w + eye_);
    }
    outX = center_.x + u;
    outY = center_.y + v;
}

bool CZM_TalvoFx3dRotate::Apply()
{
    rebuilder_.angleX = settings_.GetAngleX();
    rebuilder_.angleY = settings_.GetAngleY();
    rebuilder_.angleZ = settings_.GetAngleZ();
    rebuilder_.perspective = settings_.GetPerspective();
    return ApplyWith(rebuilder_);
}
