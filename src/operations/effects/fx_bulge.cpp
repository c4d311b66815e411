/*
 * Scales every point's distance from the box's center by how far a guide curve lies from that
 * center at the point's column or row. Apply stores the box in storage units and builds the four
 * guides before it maps anything, because the mapper reads these fields and the settings straight
 * from the effect. The guides also remain as a path list, which the result group shows as an
 * unfilled shape. Linked settings are resolved when they are set, so the mapping sees four
 * independent sides.
 */
#include "operations/effects/fx_bulge.h"

#include "geometry/paths/path_list.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kUnits = CZM_TalvoTranslateCurve::kUnitsPerInch;
// Control points at d x k from the chord put the curve's middle d x 96 from it.
constexpr double kControl = 4.0 / 3.0 * kUnits;
// How far past the outer guide the search segments reach.
constexpr double kReach = 200.0;

/// The first crossing of the guide with the segment, if any.
bool FirstCrossing(const CZM_TalvoBezierSegment& guide, CZM_PointD a, CZM_PointD b, CZM_PointD& out)
{
    std::vector<CZM_PointD> points;
    std::vector<double> parameters;
    if (guide.IntersectLineSegment(a, b, points, parameters) == 0 || points.empty()) {
        return false;
    }
    out = points.front();
    return true;
}

}  // namespace

double CZM_TalvoFxBulgeSettings::Clamp(double percent)
{
    // Infinities and NaN become 0, not the nearest bound; std::clamp alone would let NaN through
    // into the guides.
    return std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
}

void CZM_TalvoFxBulgeSettings::Follow(CZM_BulgeLink link, double amount, double tangent, double& otherAmount,
                                      double& otherTangent)
{
    if (link == CZM_BulgeLink::Independent) {
        return;
    }
    // The tangent is copied in both linked modes and only the amount changes sign. With Mirrored,
    // a top of 0.5 gives a bottom of -0.5, so both sides bend upwards. The link runs one way:
    // setting the second side directly leaves the first alone, and the next change to the first
    // overwrites it.
    otherTangent = tangent;
    otherAmount = link == CZM_BulgeLink::Same ? amount : -amount;
}

void CZM_TalvoFxBulgeSettings::SetTopAmount(double inches)
{
    topAmount_ = inches;
    Follow(topBottomLink_, topAmount_, topTangent_, bottomAmount_, bottomTangent_);
}

void CZM_TalvoFxBulgeSettings::SetTopTangent(double percent)
{
    topTangent_ = Clamp(percent);
    Follow(topBottomLink_, topAmount_, topTangent_, bottomAmount_, bottomTangent_);
}

void CZM_TalvoFxBulgeSettings::SetLeftAmount(double inches)
{
    leftAmount_ = inches;
    Follow(leftRightLink_, leftAmount_, leftTangent_, rightAmount_, rightTangent_);
}

void CZM_TalvoFxBulgeSettings::SetLeftTangent(double percent)
{
    leftTangent_ = Clamp(percent);
    Follow(leftRightLink_, leftAmount_, leftTangent_, rightAmount_, rightTangent_);
}

void CZM_TalvoFxBulgeSettings::SetTopBottomLink(CZM_BulgeLink link)
{
    topBottomLink_ = link;
    Follow(link, topAmount_, topTangent_, bottomAmount_, bottomTangent_);
}

void CZM_TalvoFxBulgeSettings::SetLeftRightLink(CZM_BulgeLink link)
{
    leftRightLink_ = link;
    Follow(link, leftAmount_, leftTangent_, rightAmount_, rightTangent_);
}

CZM_TalvoFxBulge::CZM_TalvoFxBulge()
    : rebuilder_(*this)
{ }

// Defined here, where path_list.h is included, because destroying guide_ needs the complete type.
CZM_TalvoFxBulge::~CZM_TalvoFxBulge() = default;

void CZM_TalvoFxBulge::BuildGuide()
{
    const CZM_TalvoFxBulgeSettings& s = settings_;
    const double w = x2_ - x1_;
    const double h = y2_ - y1_;
    // y grows downwards, so a positive amount lifts the top's control points. A cubic's middle
    // takes 3/4 of their offset, hence the 4/3: one inch puts them 128 units out and the middle
    // 96. A tangent of 0 places them level with the corners, 50 brings both to the middle of the
    // side and 100 swaps them over.
    top_ = {{x1_, y1_},
            {x1_ + w * s.GetTopTangent() / 100.0, y1_ - kControl * s.GetTopAmount()},
            {x2_ - w * s.GetTopTangent() / 100.0, y1_ - kControl * s.GetTopAmount()},
            {x2_, y1_}};
    right_ = {{x2_, y1_},
              {x2_ + kControl * s.GetRightAmount(), y1_ + h * s.GetRightTangent() / 100.0},
              {x2_ + kControl * s.GetRightAmount(), y2_ - h * s.GetRightTangent() / 100.0},
              {x2_, y2_}};
    bottom_ = {{x1_, y2_},
               {x1_ + w * s.GetBottomTangent() / 100.0, y2_ + kControl * s.GetBottomAmount()},
               {x2_ - w * s.GetBottomTangent() / 100.0, y2_ + kControl * s.GetBottomAmount()},
               {x2_, y2_}};
    left_ = {{x1_, y1_},
             {x1_ - kControl * s.GetLeftAmount(), y1_ + h * s.GetLeftTangent() / 100.0},
             {x1_ - kControl * s.GetLeftAmount(), y2_ - h * s.GetLeftTangent() / 100.0},
             {x1_, y2_}};
    guide_ = std::make_unique<CZM_TalvoPathList>();
    // Top and bottom both run left to right, and left and right both run downwards, so the
    // segments do not chain into one outline; each needs its own MoveTo.
    for (const CZM_TalvoBezierSegment* segment : {&top_, &right_, &bottom_, &left_}) {
        (void)guide_->MoveTo(segment->p0.x, segment->p0.y, CZM_PathEnd::CloseIfEndsMeet);
        guide_->CurveTo(segment->p1.x, segment->p1.y, segment->p2.x, segment->p2.y, segment->p3.x,
                        segment->p3.y);
    }
    (void)guide_->EndPath(CZM_PathEnd::AsIs);
}

bool CZM_TalvoFxBulge::Apply()
{
    ClearResults();
    const CZM_FxFrame& frame = GetFrame();
    x1_ = kUnits * frame.x1;
    y1_ = kUnits * frame.y1;
    x2_ = kUnits * frame.x2;
    y2_ = kUnits * frame.y2;
    halfWidth_ = (x2_ - x1_) / 2.0;
    halfHeight_ = (y2_ - y1_) / 2.0;
    center_ = {(x1_ + x2_) / 2.0, (y1_ + y2_) / 2.0};
    // Needs the corners set above, and must come before ApplyWith, since the mapper intersects
    // with these segments.
    BuildGuide();
    return ApplyWith(rebuilder_);
}

void CZM_TalvoTranslateCurve_Bulge::MapPoint(double x, double y, double& outX, double& outY) const
{
    const CZM_TalvoFxBulge& e = effect_;
    const CZM_TalvoFxBulgeSettings& s = e.settings_;
    const double cx = e.center_.x;
    const double cy = e.center_.y;
    outX = x;
    outY = y;
    CZM_PointD hit;
    // A box without height (or width) has no guide to follow on that axis.
    if (e.halfHeight_ > 0.0 && y != cy) {
        const bool above = y < cy;
        // The search runs from the center line through the point's own column. It uses the
        // original x, as the other axis uses the original y, so neither result influences the
        // other.
        const CZM_PointD far = above ? CZM_PointD {x, e.y1_ - s.GetTopAmount() * kUnits - kReach}
                                     : CZM_PointD {x, e.y2_ + s.GetBottomAmount() * kUnits + kReach};
        if (FirstCrossing(above ? e.top_ : e.bottom_, {x, cy}, far, hit)) {
            // A point on the box's edge lands on the guide and one nearer the center moves in
            // proportion. With a half height of 100 and the guide 196 above the center, a point 50
            // above it goes to 98. Without a crossing, as for a column outside the box, y stays as
            // it was.
            outY = cy + (std::abs(y - cy) / e.halfHeight_) * (hit.y - cy);
        }
    }
    if (e.halfWidth_ > 0.0 && x != cx) {
        const bool leftSide = x < cx;
        const CZM_PointD far = leftSide ? CZM_PointD {e.x1_ - s.GetLeftAmount() * kUnits - kReach, y}
                                        : CZM_PointD {e.x2_ + s.GetRightAmount() * kUnits + kReach, y};
        if (FirstCrossing(leftSide ? e.left_ : e.right_, {cx, y}, far, hit)) {
            outX = cx + (std::abs(x - cx) / e.halfWidth_) * (hit.x - cx);
        }
    }
}

std::unique_ptr<CZM_TalvoObjectGroup> CZM_TalvoFxBulge::CreateResultGroup()
{
    std::unique_ptr<CZM_TalvoObjectGroup> group = CZM_TalvoFx::CreateResultGroup();
    // There is no guide until Apply has run once.
    if (guide_) {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->SetPaths(guide_.get(), CZM_PathCopy::BakeCurrent);
        shape->SetFillType(CZM_FillType::None);
        (void)group->AddChild(std::move(shape));
    }
    return group;
}
