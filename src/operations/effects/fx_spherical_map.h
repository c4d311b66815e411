// The spherical map effect: the selection's box is bent as if laid on a sphere. A positive strength
// pulls the middles of the box's edges towards the center, a negative one its corners. Every
// mapped coordinate is a whole number of storage units from the box's corner.
#pragma once

#include "operations/effects/fx.h"

class CZM_TalvoFxSphericalMapSettings : public CZM_TalvoFxSettings {
public:
    int GetStrength() const { return strength_; }
    /// Percent, -100..100.
    bool SetStrength(int strength);

private:
    int strength_ = 1;
};

class CZM_TalvoFxSphericalMap;

class CZM_TalvoTranslateCurve_SphericalMap : public CZM_TalvoTranslateCurve {
public:
    explicit CZM_TalvoTranslateCurve_SphericalMap(const CZM_TalvoFxSphericalMap& effect)
        : effect_(effect)
    { }
    void MapPoint(double x, double y, double& outX, double& outY) const override;

private:
    const CZM_TalvoFxSphericalMap& effect_;
};

class CZM_TalvoFxSphericalMap : public CZM_TalvoFx {
public:
    CZM_TalvoFxSphericalMap();
    CZM_TalvoFxSphericalMapSettings& Settings() { return settings_; }
    const CZM_TalvoFxSphericalMapSettings& Settings() const { return settings_; }
    bool Apply() override;

private:
    CZM_TalvoFxSphericalMapSettings settings_;
    CZM_TalvoTranslateCurve_SphericalMap rebuilder_;
};
