#include "operations/effects/fx_arch.h"

#include "geometry/paths/path_list.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"

#include <cmath>

namespace {

constexpr double kUnits = CZM_TalvoTranslateCurve::kUnitsPerInch;
constexpr double kKappa = 0.5522847498;
constexpr float kStep = 0.02F;

/// Signs of the outward normal per quarter: upper left, upper right, lower right, lower left.
constexpr std::array<CZM_PointD, 4> kNormalSigns {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};

}  // namespace

bool CZM_TalvoFxArchSettings::SetXDiameter(double inches)
{
    if (!(inches > 0.0) || !std::isfinite(inches)) {
        return false;
    }
    xDiameter_ = inches;
    return true;
}

bool CZM_TalvoFxArchSettings::SetYDiameter(double inches)
{
    if (!(inches > 0.0) || !std::isfinite(inches)) {
        return false;
    }
    yDiameter_ = inches;
    return true;
}

bool CZM_TalvoFxArchSettings::SetOffset(double inches)
{
    if (!std::isfinite(inches)) {
        return false;
    }
    offset_ = inches;
    return true;
}

void CZM_ArchQuarter::Measure()
{
    length = 0.0F;
    for (int i = 0; i < kChords; ++i) {
        const double t0 = static_cast<float>(i) * kStep;
        const double t1 = static_cast<float>(i + 1) * kStep;
        const CZM_PointD a = curve.PointAt(t0);
        const CZM_PointD b = curve.PointAt(t1);
        forward[i] = static_cast<float>(std::hypot(b.x - a.x, b.y - a.y));
        const CZM_PointD ra = curve.PointAt(t0, true);
        const CZM_PointD rb = curve.PointAt(t1, true);
        backward[i] = static_cast<float>(std::hypot(rb.x - ra.x, rb.y - ra.y));
        length += forward[i];
    }
}

CZM_TalvoFxArch::CZM_TalvoFxArch()
    : rebuilder_(*this)
{ }

CZM_TalvoFxArch::~CZM_TalvoFxArch() = default;

bool CZM_TalvoFxArch::Apply()
{
    ClearResults();
    const double rx = settings_.GetXDiameter() * kUnits / 2.0;
    const double ry = settings_.GetYDiameter() * kUnits / 2.0;
    ry_ = ry;
    quarters_[0].curve = {{-rx, 0}, {-rx, -kKappa * ry}, {-kKappa * rx, -ry}, {0, -ry}};
    quarters_[1].curve = {{0, -ry}, {kKappa * rx, -ry}, {rx, -kKappa * ry}, {rx, 0}};
    quarters_[2].curve = {{rx, 0}, {rx, kKappa * ry}, {kKappa * rx, ry}, {0, ry}};
    quarters_[3].curve = {{0, ry}, {-kKappa * rx, ry}, {-rx, kKappa * ry}, {-rx, 0}};
    perimeter_ = 0.0;
    for (CZM_ArchQuarter& quarter : quarters_) {
        quarter.Measure();
        perimeter_ += quarter.length;
    }
    const bool finite = ApplyWith(rebuilder_);
    // The guide is the ellipse the outlines were laid on: centred on the middle of the frame's
    // bottom edge, as the mapping has it.
    const double mx = GetFrame().Center().x * kUnits;
    const double my = GetFrame().y2 * kUnits;
    guide_ = std::make_unique<CZM_TalvoPathList>();
    const CZM_TalvoBezierSegment& first = quarters_[0].curve;
    (void)guide_->MoveTo(first.p0.x + mx, first.p0.y + my, CZM_PathEnd::CloseIfEndsMeet);
    for (const CZM_ArchQuarter& quarter : quarters_) {
        const CZM_TalvoBezierSegment& c = quarter.curve;
        guide_->CurveTo(c.p1.x + mx, c.p1.y + my, c.p2.x + mx, c.p2.y + my, c.p3.x + mx, c.p3.y + my);
    }
    (void)guide_->EndPath(CZM_PathEnd::AsIs);
    return finite;
}

bool CZM_TalvoFxArch::PointAtArcLength(double s, bool clockwise, CZM_PointD& point, CZM_PointD& normal) const
{
    // Clockwise on screen from the top: quarters 2, 3, 4, 1 from their starts; the other way
    // 1, 4, 3, 2 from their ends. Whole turns come off first.
    static constexpr std::array<int, 4> kClockwise {1, 2, 3, 0};
    static constexpr std::array<int, 4> kCounter {0, 3, 2, 1};
    if (perimeter_ <= 0.0) {
        return false;
    }
    if (s >= perimeter_) {
        s = std::fmod(s, perimeter_);
        if (s == 0.0) {
            return false;
        }
    }
    const std::array<int, 4>& order = clockwise ? kClockwise : kCounter;
    for (const int index : order) {
        const CZM_ArchQuarter& quarter = quarters_[index];
        const std::array<float, CZM_ArchQuarter::kChords>& chords
            = clockwise ? quarter.forward : quarter.backward;
        float sum = 0.0F;
        for (int i = 0; i < CZM_ArchQuarter::kChords; ++i) {
            const float before = sum;
            sum += chords[i];
            if (sum > s) {
                const double within = chords[i] > 0.0F ? (s - before) / chords[i] : 0.0;
                const double t = (static_cast<float>(i) * kStep) + within * kStep;
                CZM_PointD derivative;
                quarter.curve.PointAndDerivative(t, point, derivative, !clockwise);
                const CZM_PointD sign = kNormalSigns[index];
                normal = {sign.x * std::abs(derivative.y), sign.y * std::abs(derivative.x)};
                return true;
            }
        }
        s -= quarter.length;
    }
    return false;
}

void CZM_TalvoTranslateCurve_Arch::ComputeCenter()
{
    center_ = {kUnitsPerInch * frame_.Center().x, kUnitsPerInch * frame_.y2};
}

double CZM_TalvoFxArch::ArcLengthToPosition() const
{
    // Clockwise from the top: the right point after one quarter, the bottom after two, the left
    // after three (the drop list's order is top, bottom, left, right).
    static constexpr std::array<int, 4> kQuartersFromTop {0, 2, 3, 1};
    static constexpr std::array<int, 4> kClockwise {1, 2, 3, 0};
    const int position = settings_.GetPosition();
    const int quarters = position >= 0 && position < 4 ? kQuartersFromTop[std::size_t(position)] : 0;
    double length = 0.0;
    for (int i = 0; i < quarters; ++i) {
        length += quarters_[std::size_t(kClockwise[std::size_t(i)])].length;
    }
    return length;
}

void CZM_TalvoTranslateCurve_Arch::MapPoint(double x, double y, double& outX, double& outY) const
{
    const CZM_TalvoFxArchSettings& settings = effect_.settings_;
    double u = x - center_.x;
    double v = y - center_.y;
    // Inside, the design hangs from the ellipse towards its centre, turned half round, so it reads
    // the same way along the inner side; the offset moves it further from the ellipse either way.
    const bool inside = settings.GetAlignment() == 1;
    if (inside) {
        u = -u;
        v = -v;
    }
    v += (inside ? 1.0 : -1.0) * settings.GetOffset() * kUnitsPerInch;
    const double along = u + effect_.ArcLengthToPosition();
    outX = x;
    outY = y;
    if (along == 0.0) {
        outX = center_.x;
        outY = center_.y + v - effect_.ry_;
        return;
    }
    CZM_PointD point;
    CZM_PointD normal;
    if (!effect_.PointAtArcLength(std::abs(along), along > 0.0, point, normal)) {
        return;
    }
    const double length = std::hypot(normal.x, normal.y);
    if (length > 0.0) {
        point = {point.x - v * normal.x / length, point.y - v * normal.y / length};
    }
    outX = point.x + center_.x;
    outY = point.y + center_.y;
}

std::unique_ptr<CZM_TalvoObjectGroup> CZM_TalvoFxArch::CreateResultGroup()
{
    std::unique_ptr<CZM_TalvoObjectGroup> group = CZM_TalvoFx::CreateResultGroup();
    if (guide_) {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->SetPaths(guide_.get(), CZM_PathCopy::BakeCurrent);
        (void)group->AddChild(std::move(shape));
    }
    // OK centres the results on the selection: the preview shows them there, and the ellipse
    // moves with them, so that they still sit on it.
    if (const std::optional<CZM_PointD> shift = ResultsShiftToFrameCenter()) {
        group->Translate(shift->x, shift->y, CZM_TransformFlags::Store);
    }
    group->SetFillType(CZM_FillType::None);
    return group;
}

bool CZM_TalvoFxArch::Commit()
{
    guide_.reset();
    return CommitIntoGroup(std::make_unique<CZM_TalvoObjectGroup>(), false, nullptr);
}
