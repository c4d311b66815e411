// The perspective effect: the drawing is rotated in space about its center like the 3-D rotation,
// then flattened back onto the page by dropping the depth (no perspective division), so straight
// lines stay straight and parallel lines parallel.
#pragma once

#include "operations/effects/fx.h"
#include "operations/effects/matrix4.h"

class CZM_TalvoFxPerspectiveSettings : public CZM_TalvoFxSettings {
public:
    /// Degrees; any finite value.
    bool SetAngleX(double degrees) { return Store(degrees, angleX_); }
    bool SetAngleY(double degrees) { return Store(degrees, angleY_); }
    bool SetAngleZ(double degrees) { return Store(degrees, angleZ_); }
    double GetAngleX() const { return angleX_; }
    double GetAngleY() const { return angleY_; }
    double GetAngleZ() const { return angleZ_; }

private:
    static bool Store(double degrees, double& out);

    double angleX_ = 0.0;
    double angleY_ = 0.0;
    double angleZ_ = 0.0;
};

class CZM_TalvoTranslateCurve_Perspective : public CZM_TalvoTranslateCurve {
public:
    void MapPoint(double x, double y, double& outX, double& outY) const override;

    double angleX = 0.0;
    double angleY = 0.0;
    double angleZ = 0.0;

protected:
    bool Prepare() override;

private:
    CZM_Matrix4 matrix_ {};
};

class CZM_TalvoFxPerspective : public CZM_TalvoFx {
public:
    CZM_TalvoFxPerspectiveSettings& Settings() { return settings_; }
    const CZM_TalvoFxPerspectiveSettings& Settings() const { return settings_; }
    bool Apply() override;

private:
    CZM_TalvoFxPerspectiveSettings settings_;
    CZM_TalvoTranslateCurve_Perspective rebuilder_;
};
