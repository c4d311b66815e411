/*
 * Maps points around a tilted cylinder centred on the selection and sends the can's outline
 * through the same mapping. The rebuilder refers back to its effect and reads diameter and angle
 * at each point, so changed settings need no copying step. Apply transforms the sources first and
 * the guide second; CreateResultGroup then uses up the guide.
 */
#include "operations/effects/fx_tuna_can.h"

#include "geometry/paths/path_list.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "operations/effects/fx_title_crawl.h"

#include <cmath>
#include <numbers>

bool CZM_TalvoFxTunaCanSettings::SetAngle(double degrees)
{
    if (!std::isfinite(degrees)) {
        return false;
    }
    angle_ = CZM_TalvoFxTitleCrawlSettings::WrapAngle(degrees);
    return true;
}

bool CZM_TalvoFxTunaCanSettings::SetDiameter(double inches)
{
    // Written as a negated > so that NaN is refused too. Zero must stay out because MapPoint
    // divides by the diameter.
    if (!(inches > 0.0) || !std::isfinite(inches)) {
        return false;
    }
    diameter_ = inches;
    return true;
}

void CZM_TalvoTranslateCurve_TunaCan::MapPoint(double x, double y, double& outX, double& outY) const
{
    const double diameter = effect_.Settings().GetDiameter() * kUnitsPerInch;
    const double radius = 0.5 * diameter;
    // One radius along the design is (almost exactly) one radian around the can.
    const double theta = (x - center_.x) * 1.999990243152822 / diameter;
    outX = center_.x + radius * std::sin(theta);
    // The tilt shifts a point by its depth: fully at the middle, not at all a quarter turn away,
    // and the other way on the back. At -10 degrees and 3 inches the middle shifts by sin(10) *
    // 1.5, about 0.26 inch.
    outY = center_.y + (y - center_.y)
        + std::sin(effect_.Settings().GetAngle() * -0.017453292519943295) * radius * std::cos(theta);
}

CZM_TalvoFxTunaCan::CZM_TalvoFxTunaCan()
    : rebuilder_(*this)
{ }

CZM_TalvoFxTunaCan::~CZM_TalvoFxTunaCan() = default;

std::unique_ptr<CZM_TalvoPathList> CZM_TalvoFxTunaCan::BuildGuide() const
{
    constexpr double k = CZM_TalvoTranslateCurve::kUnitsPerInch;
    const CZM_FxFrame& frame = GetFrame();
    const double circumference = settings_.GetDiameter() * std::numbers::pi * k;
    const double middle = k * frame.Center().x;
    const double top = k * frame.y1 - 20.0;
    const double bottom = k * frame.y2 + 20.0;
    auto guide = std::make_unique<CZM_TalvoPathList>();
    const auto line = [&guide](double x1, double y1, double x2, double y2) {
        (void)guide->MoveTo(x1, y1, CZM_PathEnd::CloseIfEndsMeet);
        guide->LineTo(x2, y2);
    };
    // A full circumference spans theta from about -pi to pi, so each rim becomes a whole ellipse.
    // The quarter points land at about 90 degrees either side, the can's visible edges.
    line(middle - circumference / 2.0, top, middle + circumference / 2.0, top);
    line(middle - circumference / 2.0, bottom, middle + circumference / 2.0, bottom);
    line(middle - circumference / 4.0, top, middle - circumference / 4.0, bottom);
    line(middle + circumference / 4.0, top, middle + circumference / 4.0, bottom);
    (void)guide->EndPath(CZM_PathEnd::AsIs);
    guide->FlattenAll(5.0, 1.0, false);
    return guide;
}

bool CZM_TalvoFxTunaCan::Apply()
{
    const bool finite = ApplyWith(rebuilder_);
    const std::unique_ptr<CZM_TalvoPathList> plain = BuildGuide();
    // Null when a guide point has no finite image; CreateResultGroup then adds no outline.
    guide_ = rebuilder_.TranslatePathList(plain.get(), GetFrame());
    return finite;
}

std::unique_ptr<CZM_TalvoObjectGroup> CZM_TalvoFxTunaCan::CreateResultGroup()
{
    std::unique_ptr<CZM_TalvoObjectGroup> group = CZM_TalvoFx::CreateResultGroup();
    if (guide_) {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->SetPaths(guide_.get(), CZM_PathCopy::BakeCurrent);
        shape->SetFillType(CZM_FillType::None);
        (void)group->AddChild(std::move(shape));
        guide_.reset();
    }
    return group;
}
