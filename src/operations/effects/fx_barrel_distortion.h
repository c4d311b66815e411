// The barrel distortion effect: sine profiles across the selection's box pinch the middles of its
// sides inwards (positive amount) or pull its corners in (negative amount). All results gather in
// one new group "<barreldistort>" centered where the selection was.
#pragma once

#include "operations/effects/fx.h"

class CZM_TalvoFxBarrelDistortionSettings : public CZM_TalvoFxSettings {
public:
    int GetAmount() const { return amount_; }
    /// -100..100.
    bool SetAmount(int amount);

private:
    int amount_ = 10;
};

class CZM_TalvoFxBarrelDistortion;

class CZM_TalvoTranslateCurve_BarrelDistortion : public CZM_TalvoTranslateCurve {
public:
    explicit CZM_TalvoTranslateCurve_BarrelDistortion(const CZM_TalvoFxBarrelDistortion& effect)
        : effect_(effect)
    { }
    void MapPoint(double x, double y, double& outX, double& outY) const override;

private:
    const CZM_TalvoFxBarrelDistortion& effect_;
};

class CZM_TalvoFxBarrelDistortion : public CZM_TalvoFx {
public:
    static constexpr const char* kGroupName = "<barreldistort>";

    CZM_TalvoFxBarrelDistortion();
    CZM_TalvoFxBarrelDistortionSettings& Settings() { return settings_; }
    const CZM_TalvoFxBarrelDistortionSettings& Settings() const { return settings_; }
    bool Apply() override;
    /// Centered where the commit will put the result.
    std::unique_ptr<CZM_TalvoObjectGroup> CreateResultGroup() override;
    bool Commit() override;

private:
    CZM_TalvoFxBarrelDistortionSettings settings_;
    CZM_TalvoTranslateCurve_BarrelDistortion rebuilder_;
};
