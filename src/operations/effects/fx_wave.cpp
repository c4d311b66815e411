/*
 * Shifts points vertically by a sine of x. Apply copies the settings into the rebuilder before the
 * run, because MapPoint reads only the rebuilder's own fields.
 */
#include "operations/effects/fx_wave.h"

#include <cmath>

bool CZM_TalvoFxWaveSettings::SetCycles(double cycles)
{
    if (!(cycles >= 0.0) || !std::isfinite(cycles)) {
        return false;
    }
    cycles_ = cycles;
    return true;
}

bool CZM_TalvoFxWaveSettings::SetAmplitude(double amplitude)
{
    if (!std::isfinite(amplitude)) {
        return false;
    }
    amplitude_ = amplitude;
    return true;
}

void CZM_TalvoTranslateCurve_Wave::MapPoint(double x, double y, double& outX, double& outY) const
{
    outX = x;
    // One full wave spans 96 / cycles units of x, so 960 at 0.1.
    outY = y + (amplitude * kUnitsPerInch) * std::sin((360.0 / 96.0) * x * 0.017453292519943295 * cycles);
}

bool CZM_TalvoFxWave::Apply()
{
    rebuilder_.cycles = settings_.GetCycles();
    rebuilder_.amplitude = settings_.GetAmplitude();
    return ApplyWith(rebuilder_);
}
