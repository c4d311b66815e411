#include "operations/effects/fx_title_crawl.h"

#include <cmath>
#include <limits>

double CZM_TalvoFxTitleCrawlSettings::WrapAngle(double degrees)
{
    if (degrees > 0.0 && degrees >= 360.0) {
        degrees -= 360.0 * std::floor(degrees / 360.0);
    } else if (degrees < 0.0 && degrees <= -360.0) {
        degrees += 360.0 * std::floor(-degrees / 360.0);
    }
    return degrees;
}

bool CZM_TalvoFxTitleCrawlSettings::SetAngle(double degrees)
{
    if (!std::isfinite(degrees)) {
        return false;
    }
    angle_ = WrapAngle(degrees);
    return true;
}

bool CZM_TalvoFxTitleCrawlSettings::SetDistance(double inches)
{
    if (!(inches > 0.0) || !std::isfinite(inches)) {
        return false;
    }
    distance_ = inches;
    return true;
}

bool CZM_TalvoTranslateCurve_TitleCrawl::Prepare()
{
    k_ = (distance * kUnitsPerInch) * std::tan(angle * 0.017453292519943295);
    return true;
}

void CZM_TalvoTranslateCurve_TitleCrawl::MapPoint(double x, double y, double& outX, double& outY) const
{
    const double dy = y - center_.y;
    const double denominator = k_ + dy;
    // k = 0 (a flat plane) collapses everything onto the center, and a point at or past the
    // horizon (k + dy of the other sign than k, or 0) would land mirrored or at infinity.
    if (k_ == 0.0 || denominator == 0.0 || std::signbit(denominator) != std::signbit(k_)) {
        outX = outY = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    outX = center_.x + (x - center_.x) * k_ / denominator;
    outY = center_.y + dy * k_ / denominator;
}

bool CZM_TalvoFxTitleCrawl::Apply()
{
    rebuilder_.angle = settings_.GetAngle();
    rebuilder_.distance = settings_.GetDistance();
    return ApplyWith(rebuilder_);
}
