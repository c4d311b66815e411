/*
 * Bends each axis by a linear falloff times a sine across the other axis. Both use the point's
 * unmapped offsets from the box's corner, so the order of the two axes does not matter. The
 * strength is read from the effect on every call, and an out-of-range one is refused, keeping the
 * old value.
 */
#include "operations/effects/fx_spherical_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>

bool CZM_TalvoFxSphericalMapSettings::SetStrength(int strength)
{
    if (strength < -100 || strength > 100) {
        return false;
    }
    strength_ = strength;
    return true;
}

void CZM_TalvoTranslateCurve_SphericalMap::MapPoint(double x, double y, double& outX, double& outY) const
{
    const double width = frame_.Width() * kUnitsPerInch;
    const double height = frame_.Height() * kUnitsPerInch;
    const double ox = center_.x - 0.5 * width;
    const double oy = center_.y - 0.5 * height;
    const double dx = x - ox;
    const double dy = y - oy;
    const double base = std::trunc(height) >= 1.0
        ? std::min(std::ceil(height / 2.0) - 1.0, std::trunc(height) - 3.0)
        : -2.0;
    const double s = effect_.Settings().GetStrength() / 100.0;
    const double amplitude = (s < -1.0 ? -1.0 : std::min(1.0, s)) * base;
    // A box without width (or height) has nothing to bend across: that axis stays as it is.
    outX = x;
    outY = y;
    if (height > 0.0) {
        const double fy = (0.5 * height - dy) / (0.5 * height) * amplitude;
        const double along = width > 0.0 ? std::sin(dx * std::numbers::pi / width) : 0.0;
        // Truncation applies even at strength 0, where an offset of 10.7 becomes 10. At strength
        // 50 and height 1000 the amplitude is 249.5, so the top edge's middle moves down 249
        // units.
        outY = oy + std::trunc(fy * along + dy + (s < 0.0 ? -fy : 0.0));
    }
    if (width > 0.0) {
        const double fx = (0.5 * width - dx) / (0.5 * width) * amplitude;
        const double along = height > 0.0 ? std::sin(std::numbers::pi * dy / height) : 0.0;
        outX = ox + std::trunc(fx * along + dx + (s < 0.0 ? -fx : 0.0));
    }
}

CZM_TalvoFxSphericalMap::CZM_TalvoFxSphericalMap()
    : rebuilder_(*this)
{ }

bool CZM_TalvoFxSphericalMap::Apply()
{
    return ApplyWith(rebuilder_);
}
