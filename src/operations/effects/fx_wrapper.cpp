/*
 * Unrolls a truncated cone into a flat band and bends the design into it. ComputeCone turns
 * diameters and side length into radii and a sweep angle; MapPoint and BuildTemplate both read
 * that cone, so it has to be computed before either runs. Curved results and band share one
 * coordinate system with the cone's apex at the origin, while a cylinder, marked by a sweep of 0,
 * is laid out around its own middle. The band is held in template_ until CreateResultGroup or
 * Commit uses it up.
 */
#include "operations/effects/fx_wrapper.h"

#include "geometry/math/bezier_segment.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kUnits = CZM_TalvoTranslateCurve::kUnitsPerInch;
constexpr double kPi = 3.141592653589793;
constexpr double kKappa = 0.5522847498;

bool Positive(double value)
{
    return value > 0.0 && std::isfinite(value);
}

/// The arc of radius r from its top point clockwise to the crossing at quarter `quarter`,
/// parameter t of that quarter.
std::vector<CZM_TalvoBezierSegment> ArcPieces(double r, int quarter, double t)
{
    // Cubic approximations of two quarter circles around the origin with y pointing down: top to
    // right, then right to bottom. Keeping the left part of the split means t = 1 gives the whole
    // quarter.
    const CZM_TalvoBezierSegment first {{0, -r}, {kKappa * r, -r}, {r, -kKappa * r}, {r, 0}};
    const CZM_TalvoBezierSegment second {{r, 0}, {r, kKappa * r}, {kKappa * r, r}, {0, r}};
    std::vector<CZM_TalvoBezierSegment> pieces;
    if (quarter == 1) {
        pieces.push_back(first);
    }
    CZM_TalvoBezierSegment left;
    CZM_TalvoBezierSegment right;
    (quarter == 0 ? first : second).SplitAt(left, right, t);
    pieces.push_back(left);
    return pieces;
}

CZM_TalvoBezierSegment Mirrored(const CZM_TalvoBezierSegment& c)
{
    return {{-c.p0.x, c.p0.y}, {-c.p1.x, c.p1.y}, {-c.p2.x, c.p2.y}, {-c.p3.x, c.p3.y}};
}

}  // namespace

double CZM_TalvoFxWrapperSettings::InForm(double diameter, CZM_RimForm form)
{
    switch (form) {
    case CZM_RimForm::Radius:
        return diameter * 0.5;
    case CZM_RimForm::Circumference:
        return diameter * kPi;
    case CZM_RimForm::Diameter:
        break;
    }
    return diameter;
}

// Converts a typed rim dimension to the stored diameter: a radius of 1.5 gives 3. A refused value
// leaves the diameter untouched.
bool CZM_TalvoFxWrapperSettings::FromForm(double value, CZM_RimForm form, double& diameter)
{
    if (!Positive(value)) {
        return false;
    }
    diameter = form == CZM_RimForm::Radius   ? value + value
        : form == CZM_RimForm::Circumference ? value / 6.283185307179586 * 2.0
                                             : value;
    return true;
}

double CZM_TalvoFxWrapperSettings::RadiusDifference() const
{
    return std::abs(bottom_ * 0.5 - top_ * 0.5);
}

bool CZM_TalvoFxWrapperSettings::SetSideLength(double inches)
{
    if (!Positive(inches)) {
        return false;
    }
    side_ = inches;
    return true;
}

double CZM_TalvoFxWrapperSettings::GetHeight() const
{
    const double d = RadiusDifference();
    // Pythagoras on the cut through the cup: the side is the hypotenuse, the radius difference the
    // short leg.
    return std::sqrt(side_ * side_ - d * d);
}

bool CZM_TalvoFxWrapperSettings::SetHeight(double inches)
{
    if (!Positive(inches)) {
        return false;
    }
    const double d = RadiusDifference();
    // Only the side is stored, so changing a rim later changes the height. With rims 2.25 and 1.5
    // the difference is 0.375, and a height of 2 stores a side of about 2.035.
    side_ = std::sqrt(inches * inches + d * d);
    return true;
}

bool CZM_TalvoFxWrapperSettings::SetHorizontalOffset(double inches)
{
    if (!std::isfinite(inches)) {
        return false;
    }
    offsetX_ = inches;
    return true;
}

bool CZM_TalvoFxWrapperSettings::SetVerticalOffset(double inches)
{
    if (!std::isfinite(inches)) {
        return false;
    }
    offsetY_ = inches;
    return true;
}

bool CZM_TalvoFxWrapperSettings::SetHorizontalScale(double factor)
{
    if (!Positive(factor)) {
        return false;
    }
    scaleX_ = factor;
    // Both factors become equal; an earlier ratio is not kept. From 1 and 2, setting 3 gives 3 and
    // 3.
    if (keepProportions_) {
        scaleY_ = factor;
    }
    return true;
}

bool CZM_TalvoFxWrapperSettings::SetVerticalScale(double factor)
{
    if (!Positive(factor)) {
        return false;
    }
    scaleY_ = factor;
    if (keepProportions_) {
        scaleX_ = factor;
    }
    return true;
}

CZM_TalvoFxWrapper::CZM_TalvoFxWrapper()
    : rebuilder_(*this)
{ }

CZM_TalvoFxWrapper::~CZM_TalvoFxWrapper() = default;

bool CZM_TalvoFxWrapper::ComputeCone()
{
    const double big = std::max(settings_.GetTopDiameter(), settings_.GetBottomDiameter()) / 2.0;
    const double small = std::min(settings_.GetTopDiameter(), settings_.GetBottomDiameter()) / 2.0;
    const double side = settings_.GetSideLength();
    // Tested before anything is written, so a refused cup leaves the previous cone in place. It
    // also keeps the root below real and above zero.
    if (!(side > big - small)) {
        return false;
    }
    cone_.height = std::sqrt(side * side - (big - small) * (big - small));
    const double alpha = std::atan((big - small) / cone_.height);
    if (alpha != 0.0) {
        // Default sizes: big 1.125, small 0.75 and side 2.25 give sin(alpha) = 0.375 / 2.25 = 1/6,
        // so the outer radius is 6.75, the inner 4.5 and the sweep 360 / 6 = 60 degrees.
        cone_.outerRadius = big / std::sin(alpha);
        cone_.apexHeight = small * cone_.height / (big - small);
        cone_.innerRadius = cone_.outerRadius - side;
    } else {
        // For equal rims the apex is infinitely far away. These fields then hold the
        // circumference, not an arc radius, and users of the cone must test sweep first.
        cone_.outerRadius = settings_.GetTopDiameter() * kPi;
        cone_.innerRadius = cone_.outerRadius;
        cone_.apexHeight = 0.0;
    }
    cone_.sweep = 6.283185307179586 * std::sin(alpha) * 57.29577951308232;
    return true;
}

void CZM_TalvoTranslateCurve_Wrapper::MapPoint(double x, double y, double& outX, double& outY) const
{
    const CZM_TalvoFxWrapperSettings& s = effect_.Settings();
    const CZM_WrapperCone& cone = effect_.Cone();
    const double dx = (x - center_.x) * s.GetHorizontalScale();
    const double dy = (y - center_.y) * s.GetVerticalScale();
    if (cone.sweep == 0.0) {
        outX = dx + kUnits * s.GetHorizontalOffset();
        outY = dy + kUnits * s.GetVerticalOffset();
        return;
    }
    const double along = center_.y + dy;
    // Half of the side length the design leaves free. It puts the selection's centre at the middle
    // of the band, at radius innerRadius + side / 2, when the vertical offset is 0.
    const double centring = 0.5 * kUnits * (s.GetSideLength() - frame_.Height());
    // With the wider rim at the bottom the band lies below the apex instead of above it, so the
    // inner arc is measured from the frame's top edge.
    const bool flip = s.GetBottomDiameter() > s.GetTopDiameter();
    const double rim = flip ? kUnits * frame_.y1 - kUnits * cone.innerRadius - centring
                            : kUnits * frame_.y2 + kUnits * cone.innerRadius + centring;
    double u = dx + kUnits * s.GetHorizontalOffset();
    double v = (along - rim) + kUnits * s.GetVerticalOffset();
    if (flip) {
        // Negating both keeps the design upright and unmirrored, since the flipped band uses the
        // opposite starting angle.
        u = -u;
        v = -v;
    }
    // Dividing by the middle radius keeps horizontal lengths true halfway along the side; they
    // grow towards the outer arc and shrink towards the inner one. At u = 0 the point lies
    // straight above the apex, or straight below when flipped.
    const double phi = (flip ? 4.71238898038469 : -4.71238898038469)
        + u / (kUnits * (cone.innerRadius + s.GetSideLength() * 0.5));
    outX = v * std::cos(phi);
    outY = v * std::sin(phi);
}

void CZM_TalvoFxWrapper::BuildTemplate()
{
    template_ = std::make_unique<CZM_TalvoPathList>();
    if (cone_.sweep == 0.0) {
        const double w = kUnits * settings_.GetTopDiameter() * kPi;
        const double h = kUnits * settings_.GetSideLength();
        template_->AddRectangle({-w / 2.0, -h / 2.0, w / 2.0, h / 2.0});
        return;
    }
    const double outer = kUnits * cone_.outerRadius;
    const double inner = kUnits * cone_.innerRadius;
    const double edge = (cone_.sweep * 0.5 - 90.0) * kPi / 180.0;
    // A ray from the apex along the band's right edge, twice the outer radius long so that it
    // crosses the arc. A sweep of 60 degrees puts the edge 30 degrees right of the top, in the
    // first quarter.
    const CZM_PointD far {2.0 * outer * std::cos(edge), 2.0 * outer * std::sin(edge)};
    int quarter = 1;
    double t = 1.0;
    // Two quarters are enough: the sweep stays below 360 degrees, so half of it stays below 180.
    for (int q = 0; q < 2; ++q) {
        const std::vector<CZM_TalvoBezierSegment> whole = ArcPieces(outer, q, 1.0);
        std::vector<CZM_PointD> points;
        std::vector<double> parameters;
        if (whole.back().IntersectLineSegment({0, 0}, far, points, parameters) > 0 && !parameters.empty()) {
            quarter = q;
            t = parameters.front();
            break;
        }
    }
    const std::vector<CZM_TalvoBezierSegment> outerArc = ArcPieces(outer, quarter, t);
    // The inner arc is the outer one scaled about the apex, so the same quarter and t cut it on
    // the same ray.
    const std::vector<CZM_TalvoBezierSegment> innerArc = ArcPieces(inner, quarter, t);
    const double sign = settings_.GetBottomDiameter() > settings_.GetTopDiameter() ? -1.0 : 1.0;
    CZM_TalvoPathList& out = *template_;
    const auto forward = [&out, sign](const CZM_TalvoBezierSegment& c) {
        out.CurveTo(c.p1.x, c.p1.y * sign, c.p2.x, c.p2.y * sign, c.p3.x, c.p3.y * sign);
    };
    const auto backward = [&out, sign](const CZM_TalvoBezierSegment& c) {
        out.CurveTo(c.p2.x, c.p2.y * sign, c.p1.x, c.p1.y * sign, c.p0.x, c.p0.y * sign);
    };
    (void)out.MoveTo(0.0, -outer * sign, CZM_PathEnd::CloseIfEndsMeet);
    // The outline runs from the middle of the outer arc to its right end, across to the inner arc,
    // along that to the left and back over the mirrored outer half. Each piece must begin where
    // the last one ended, hence the reversed loops.
    for (const CZM_TalvoBezierSegment& c : outerArc) {
        forward(c);
    }
    out.LineTo(innerArc.back().p3.x, innerArc.back().p3.y * sign);
    for (auto c = innerArc.rbegin(); c != innerArc.rend(); ++c) {
        backward(*c);
    }
    for (const CZM_TalvoBezierSegment& c : innerArc) {
        forward(Mirrored(c));
    }
    out.LineTo(-outerArc.back().p3.x, outerArc.back().p3.y * sign);
    for (auto c = outerArc.rbegin(); c != outerArc.rend(); ++c) {
        backward(Mirrored(*c));
    }
    (void)out.EndPath(CZM_PathEnd::AsIs);
}

bool CZM_TalvoFxWrapper::Apply()
{
    // Old results and band go first, so a refused cone leaves neither behind.
    ClearResults();
    template_.reset();
    if (!ComputeCone()) {
        return false;
    }
    const bool finite = ApplyWith(rebuilder_);
    BuildTemplate();
    return finite;
}

std::unique_ptr<CZM_TalvoObjectGroup> CZM_TalvoFxWrapper::CreateResultGroup()
{
    std::unique_ptr<CZM_TalvoObjectGroup> group = CZM_TalvoFx::CreateResultGroup();
    // OK centres the results on the selection, with the band when it keeps it: the preview shows
    // them there, and the band, kept or not, moves along.
    CZM_TalvoPathList reference;
    for (const CZM_TalvoFxSource& record : Records()) {
        if (record.result) {
            (void)reference.AppendCopies(record.result.get(), CZM_PathCopy::Plain);
        }
    }
    if (template_) {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->SetPaths(template_.get(), CZM_PathCopy::BakeCurrent);
        shape->SetFillType(CZM_FillType::None);
        (void)group->AddChild(std::move(shape));
        // The band joins the group either way, but counts towards the centring only when it will
        // be kept. It has to be copied before the reset below.
        if (settings_.GetAddTemplate()) {
            (void)reference.AppendCopies(template_.get(), CZM_PathCopy::Plain);
        }
        template_.reset();
    }
    reference.RecomputeBounds();
    if (reference.GetPathCount() > 0) {
        CenterOn(*group, reference);
    }
    group->SetFillType(CZM_FillType::None);
    return group;
}

bool CZM_TalvoFxWrapper::Commit()
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->SetName(kGroupName);
    // Taken out even when no template is wanted. The local owner keeps the band alive during the
    // call, which gets a plain pointer.
    const std::unique_ptr<CZM_TalvoPathList> band = std::move(template_);
    return CommitIntoGroup(std::move(group), true, settings_.GetAddTemplate() ? band.get() : nullptr);
}
