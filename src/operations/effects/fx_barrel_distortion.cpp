/*
 * Shifts each point by a factor that falls off linearly along one axis, times a sine across the
 * other. The box comes from the frame in inches and is scaled to storage units around the center.
 * The mapper holds a reference to the effect and reads the amount on every call, so Apply has no
 * settings to copy first.
 */
#include "operations/effects/fx_barrel_distortion.h"

#include "objects/groups/object_group.h"

#include <algorithm>
#include <cmath>
#include <numbers>

bool CZM_TalvoFxBarrelDistortionSettings::SetAmount(int amount)
{
    if (amount < -100 || amount > 100) {
        return false;
    }
    amount_ = amount;
    return true;
}

void CZM_TalvoTranslateCurve_BarrelDistortion::MapPoint(double x, double y, double& outX, double& outY) const
{
    const int amount = effect_.Settings().GetAmount();
    const double width = kUnitsPerInch * frame_.Width();
    const double height = kUnitsPerInch * frame_.Height();
    const double left = center_.x - width / 2.0;
    const double top = center_.y - height / 2.0;
    // The height alone sets the largest shift for both axes: 1000 units give min(501, 999) - 2 =
    // 499, so amount 10 moves the middle of a side by 49.9.
    const double depth = std::trunc(height) <= 0.0
        ? -2.0
        : std::min(std::ceil(height / 2.0) + 1.0, std::trunc(height) - 1.0) - 2.0;
    const double strength = std::clamp(amount / 100.0, -1.0, 1.0) * depth;
    const double u = x - left;
    const double v = y - top;
    // A box without width (or height) has no profile across it: that axis stays as it is.
    outX = x;
    outY = y;
    if (width > 0.0) {
        const double ax = strength * (width / 2.0 - u) / (width / 2.0);
        const double across = height > 0.0 ? std::sin(std::numbers::pi * v / height) : 0.0;
        // ax is strongest at the left edge, 0 at the center and reversed at the right. Subtracting
        // it for negative amounts cancels the shift at mid-height, where the sine is 1, and leaves
        // it whole at the corners.
        outX = left + u + ax * across - (amount < 0 ? ax : 0.0);
    }
    if (height > 0.0) {
        const double ay = strength * (height / 2.0 - v) / (height / 2.0);
        const double across = width > 0.0 ? std::sin(std::numbers::pi * u / width) : 0.0;
        outY = top + v + ay * across - (amount < 0 ? ay : 0.0);
    }
}

CZM_TalvoFxBarrelDistortion::CZM_TalvoFxBarrelDistortion()
    : rebuilder_(*this)
{ }

bool CZM_TalvoFxBarrelDistortion::Apply()
{
    return ApplyWith(rebuilder_);
}

std::unique_ptr<CZM_TalvoObjectGroup> CZM_TalvoFxBarrelDistortion::CreateResultGroup()
{
    std::unique_ptr<CZM_TalvoObjectGroup> group = CZM_TalvoFx::CreateResultGroup();
    CenterOnFrame(*group);
    return group;
}

bool CZM_TalvoFxBarrelDistortion::Commit()
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->SetName(kGroupName);
    return CommitIntoGroup(std::move(group), true, nullptr);
}
