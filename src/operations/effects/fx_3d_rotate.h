// The 3-D rotation effect: the drawing is taken as the plane z = 0 around the selection's center,
// rotated about the x, y and z axes and projected back, with an optional perspective whose eye
// stands between 1.5 and 0.5 times the drawing's size in front of it.
#pragma once

#include "operations/effects/fx.h"
#include "operations/effects/matrix4.h"

class CZM_TalvoFx3dRotateSettings : public CZM_TalvoFxSettings {
public:
    /// Degrees, wrapped into -360..360; never refused (but for a value that is no number).
    bool SetAngleX(double degrees) { return Wrap(degrees, angleX_); }
    bool SetAngleY(double degrees) { return Wrap(degrees, angleY_); }
    bool SetAngleZ(double degrees) { return Wrap(degrees, angleZ_); }
    /// Percent, 0..100.
    bool SetPerspective(double percent);
    double GetAngleX() const { return angleX_; }
    double GetAngleY() const { return angleY_; }
    double GetAngleZ() const { return angleZ_; }
    double GetPerspective() const { return perspective_; }

    /// Brings the angle into -360..360 by whole turns.
    static double WrapAngle(double degrees);

private:
    static bool Wrap(double degrees, double& out);

    double angleX_ = 0.0;
    double angleY_ = 0.0;
    double angleZ_ = 0.0;
    double perspective_ = 0.0;
};

class CZM_TalvoTranslateCurve_3dRotate : public CZM_TalvoTranslateCurve {
public:
    void MapPoint(double x, double y, double& outX, double& outY) const override;

    double angleX = 0.0;
    double angleY = 0.0;
    double angleZ = 0.0;
    double perspective = 0.0;

protected:
    /// The rotation and the eye distance, once per run.
    bool Prepare() override;

private:
    CZM_Matrix4 matrix_ {};
    double eye_ = 0.0;
};

class CZM_TalvoFx3dRotate : public CZM_TalvoFx {
public:
    CZM_TalvoFx3dRotateSettings& Settings() { return settings_; }
    const CZM_TalvoFx3dRotateSettings& Settings() const { return settings_; }
    bool Apply() override;

private:
    CZM_TalvoFx3dRotateSettings settings_;
    CZM_TalvoTranslateCurve_3dRotate rebuilder_;
};
