// The random edge effect: every emitted point moves by a random whole number of storage units on
// each axis, from -3 to n - 4 with n the maximum cut to a whole number; each committed shape is
// cleaned of the self-intersections this makes. The edge is decided by the effect's seed, which
// starts from the program's generator and is drawn again for each new preview: every apply runs
// from it, so the edge OK makes is the one the last preview showed.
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
    CZM_TalvoFxRandomEdge();
    /// The seed every apply runs from, until the next DrawNewNumbers.
    void Seed(std::uint32_t seed) { seed_ = seed; }
    bool Apply() override;
    /// A new seed from the program's generator.
    void DrawNewNumbers() override;
    void PostProcessShape(CZM_TalvoObjectShape& shape) override;

private:
    CZM_TalvoFxRandomEdgeSettings settings_;
    CZM_TalvoTranslateCurve_Random rebuilder_;
    std::uint32_t seed_;
};
