// The title crawl effect: outlines recede on a tilted plane. A central projection with the eye on
// the vertical line through the selection's center shrinks the part above the center towards a
// vanishing line and widens the part below it.
#pragma once

#include "operations/effects/fx.h"

class CZM_TalvoFxTitleCrawlSettings : public CZM_TalvoFxSettings {
public:
    double GetAngle() const { return angle_; }
    /// Degrees, brought strictly inside -360..360 by whole turns; never refused (but for a value
    /// that is no number).
    bool SetAngle(double degrees);
    double GetDistance() const { return distance_; }
    /// Inches, greater than 0.
    bool SetDistance(double inches);

    /// The angle rule shared with the tuna can.
    static double WrapAngle(double degrees);

private:
    double angle_ = -45.0;
    double distance_ = 3.0;
};

class CZM_TalvoTranslateCurve_TitleCrawl : public CZM_TalvoTranslateCurve {
public:
    /// Points on or beyond the horizon have no image on the plane: they come out as no number,
    /// which refuses the whole run.
    void MapPoint(double x, double y, double& outX, double& outY) const override;

    double angle = -40.0;
    double distance = 3.0;

protected:
    bool Prepare() override;

private:
    double k_ = 0.0;
};

class CZM_TalvoFxTitleCrawl : public CZM_TalvoFx {
public:
    CZM_TalvoFxTitleCrawlSettings& Settings() { return settings_; }
    const CZM_TalvoFxTitleCrawlSettings& Settings() const { return settings_; }
    bool Apply() override;

private:
    CZM_TalvoFxTitleCrawlSettings settings_;
    CZM_TalvoTranslateCurve_TitleCrawl rebuilder_;
};
