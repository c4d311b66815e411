// The tuna can effect: outlines wrapped around a short cylinder of a given diameter, seen tilted
// by an angle, so horizontal lines become parts of ellipses. The preview adds the can's outline.
#pragma once

#include "operations/effects/fx.h"

class CZM_TalvoFxTunaCanSettings : public CZM_TalvoFxSettings {
public:
    double GetAngle() const { return angle_; }
    /// Degrees, by whole turns into -360..360; never refused (but for a value that is no number).
    bool SetAngle(double degrees);
    double GetDiameter() const { return diameter_; }
    /// Inches, greater than 0.
    bool SetDiameter(double inches);

private:
    double angle_ = -10.0;
    double diameter_ = 3.0;
};

class CZM_TalvoFxTunaCan;

class CZM_TalvoTranslateCurve_TunaCan : public CZM_TalvoTranslateCurve {
public:
    explicit CZM_TalvoTranslateCurve_TunaCan(const CZM_TalvoFxTunaCan& effect)
        : effect_(effect)
    { }
    void MapPoint(double x, double y, double& outX, double& outY) const override;

private:
    const CZM_TalvoFxTunaCan& effect_;
};

class CZM_TalvoFxTunaCan : public CZM_TalvoFx {
public:
    CZM_TalvoFxTunaCan();
    ~CZM_TalvoFxTunaCan() override;
    CZM_TalvoFxTunaCanSettings& Settings() { return settings_; }
    const CZM_TalvoFxTunaCanSettings& Settings() const { return settings_; }
    bool Apply() override;
    /// The results and, once per apply, the can's rims and silhouettes.
    std::unique_ptr<CZM_TalvoObjectGroup> CreateResultGroup() override;

private:
    std::unique_ptr<CZM_TalvoPathList> BuildGuide() const;

    CZM_TalvoFxTunaCanSettings settings_;
    CZM_TalvoTranslateCurve_TunaCan rebuilder_;
    std::unique_ptr<CZM_TalvoPathList> guide_;
};
