// The wave effect: bends outlines vertically along a sine wave whose phase is measured from the
// page's left edge (x = 0), so the same object bends differently where it stands.
#pragma once

#include "operations/effects/fx.h"

class CZM_TalvoFxWaveSettings : public CZM_TalvoFxSettings {
public:
    double GetCycles() const { return cycles_; }
    /// Waves per inch; false for a negative value.
    bool SetCycles(double cycles);
    double GetAmplitude() const { return amplitude_; }
    /// Inches; any finite value (a negative one mirrors the wave).
    bool SetAmplitude(double amplitude);

private:
    double cycles_ = 0.1;
    double amplitude_ = 0.2;
};

class CZM_TalvoTranslateCurve_Wave : public CZM_TalvoTranslateCurve {
public:
    void MapPoint(double x, double y, double& outX, double& outY) const override;

    double cycles = 0.1;
    double amplitude = 0.2;
};

class CZM_TalvoFxWave : public CZM_TalvoFx {
public:
    CZM_TalvoFxWaveSettings& Settings() { return settings_; }
    const CZM_TalvoFxWaveSettings& Settings() const { return settings_; }
    bool Apply() override;

private:
    CZM_TalvoFxWaveSettings settings_;
    CZM_TalvoTranslateCurve_Wave rebuilder_;
};
