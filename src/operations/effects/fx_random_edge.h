// The random edge effect: every emitted point moves by a random whole number of storage units on
// each axis, from -3 to n - 4 with n the maximum cut to a whole number; each committed shape is
// cleaned of the self-intersections this makes. The generator is the effect's own, so a test can
// seed it; it starts from the program's generator.
#pragma once

#include "operations/effects/fx.h"

#include <cstdint>
#include <random>

class CZM_TalvoFxRandomEdgeSettings : public CZM_TalvoFxSettings {
public:
    double GetMaximum() const { return maximum_; }
    /// Storage units; false for a negative value. Below 1 nothing moves.
    bool SetMaximum(double maximum);

private:
    double maximum_ = 10.0;
};

class CZM_TalvoTranslateCurve_Random : public CZM_TalvoTranslateCurve {
public:
    CZM_TalvoTranslateCurve_Random();
    void MapPoint(double x, double y, double& outX, double& outY) const override;
    void Seed(std::uint32_t seed) { generator_.seed(seed); }

    double maximum = 10.0;

private:
    mutable std::mt19937 generator_;
};

class CZM_TalvoFxRandomEdge : public CZM_TalvoFx {
public:
    CZM_TalvoFxRandomEdgeSettings& Settings() { return settings_; }
    const CZM_TalvoFxRandomEdgeSettings& Settings() const { return settings_; }
    void Seed(std::uint32_t seed) { rebuilder_.Seed(seed); }
    bool Apply() override;
    void PostProcessShape(CZM_TalvoObjectShape& shape) override;

private:
    CZM_TalvoFxRandomEdgeSettings settings_;
    CZM_TalvoTranslateCurve_Random rebuilder_;
};
