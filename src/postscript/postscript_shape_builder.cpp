#include "postscript/postscript_shape_builder.h"

#include "exchange/dash_style.h"
#include "geometry/paths/path_list.h"
#include "objects/object_shape.h"
#include "postscript/postscript_path.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

/// Internal units per PostScript point.
constexpr double kUnitsPerPoint = CZM_TalvoObject::kUnitsPerInch / 72.0;
/// Outlines past this many internal units from the origin (about 1,000 feet) are dropped.
constexpr double kMaxInternal = 1.2e6;

/// Each component 0 to 1 as a byte, truncated (0.5 gives 127), in the objects' 0x00BBGGRR form.
std::uint32_t PackColor(double red, double green, double blue)
{
    auto byte = [](double c) -> std::uint32_t {
        const double v = std::trunc(c * 255.0);
        return !(v > 0.0) ? 0u : v > 255.0 ? 255u : static_cast<std::uint32_t>(v);
    };
    return 0xFF000000u | byte(blue) << 16 | byte(green) << 8 | byte(red);
}

bool IsSound(double v)
{
    return std::isfinite(v) && std::fabs(v * kUnitsPerPoint) < kMaxInternal;
}

bool IsSoundSubPath(const CZM_PostscriptVM_SubPath& subpath)
{
    return std::all_of(subpath.points.begin(), subpath.points.end(),
                       [](const CZM_PostscriptVM_PathPoint& p) { return IsSound(p.x) && IsSound(p.y); });
}

/// True when a subpath of lines is neither closed nor ends where it starts.
bool HasOpenSubPath(const CZM_PostscriptVM_Path& path)
{
    return std::any_of(path.SubPaths().begin(), path.SubPaths().end(), [](const CZM_PostscriptVM_SubPath& s) {
        return !s.closed && s.points.size() >= 2
            && (s.points.front().x != s.points.back().x || s.points.front().y != s.points.back().y);
    });
}

}  // namespace

CZM_PostscriptShapeBuilder::CZM_PostscriptShapeBuilder(CZM_TalvoStrokeStyleList* strokeStyles)
    : strokeStyles_(strokeStyles)
{ }
CZM_PostscriptShapeBuilder::~CZM_PostscriptShapeBuilder() = default;

void CZM_PostscriptShapeBuilder::SetRgbColor(double red, double green, double blue)
{
    color_ = PackColor(red, green, blue);
}

void CZM_PostscriptShapeBuilder::PaintPathList(const CZM_PostscriptVM_Path& path, double lineWidth)
{
    Paint(path, false, lineWidth);
}

void CZM_PostscriptShapeBuilder::PaintPathList2(const CZM_PostscriptVM_Path& path)
{
    Paint(path, true, 0.0);
}

void CZM_PostscriptShapeBuilder::Finish(CZM_TalvoObject& group)
{
    EndShape();
    for (auto& shape : shapes_) {
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.RecomputeBounds();
        paths.ClassifyContainment();
        shape->SetBoundsFromPathList(paths);
        group.AddChild(std::move(shape));
    }
    shapes_.clear();
}

void CZM_PostscriptShapeBuilder::Paint(const CZM_PostscriptVM_Path& path, bool fill, double lineWidth)
{
    if (pageDone_)
        return;
    // A lone moveto draws nothing, and a path of nothing else gives no shape.
    const bool drawable = std::any_of(path.SubPaths().begin(), path.SubPaths().end(),
                                      [](const CZM_PostscriptVM_SubPath& s) { return s.points.size() >= 2; });
    if (!drawable) {
        last_ = nullptr;
        return;
    }
    // The same outline painted again (a fill and a stroke of one path, or a fill between gsave and
    // grestore and a stroke after it) is one shape, filled and stroked. A fill closes an open
    // outline and its stroke does not: that stroke is a shape of its own, printed but never cut,
    // so the blade goes round the filled outline once, as it would round one shape.
    const bool samePath
        = last_ != nullptr && path.Generation() == lastGeneration_ && path.PointCount() == lastPointCount_;
    const bool openPath = samePath && fill != lastFill_ && HasOpenSubPath(path);
    if (samePath && !openPath) {
        Style(*last_, fill, lineWidth);
        return;
    }
    const std::int32_t counter = path.GetCompoundCounter();
    CZM_TalvoObjectShape* shape = counter >= 2 ? compound_ : nullptr;
    if (shape == nullptr) {
        if (shapes_.size() >= kMaxShapes) {
            overflowed_ = true;
            return;
        }
        auto made = std::make_unique<CZM_TalvoObjectShape>();
        made->SetFillType(CZM_FillType::None);
        made->SetStrokeType(CZM_StrokeType::None);
        shape = made.get();
        shapes_.push_back(std::move(made));
        compound_ = counter >= 1 ? shape : nullptr;
    }
    AppendOutline(*shape, path, fill);
    Style(*shape, fill, lineWidth);
    if (openPath && !fill) {
        shape->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
    }
    last_ = shape;
    lastFill_ = fill;
    lastGeneration_ = path.Generation();
    lastPointCount_ = path.PointCount();
}

void CZM_PostscriptShapeBuilder::AppendOutline(CZM_TalvoObjectShape& shape, const CZM_PostscriptVM_Path& path,
                                               bool fill)
{
    CZM_TalvoPathList& paths = shape.GetPathList();
    paths.BeginPath();
    const double f = kUnitsPerPoint;
    for (const CZM_PostscriptVM_SubPath& subpath : path.SubPaths()) {
        const auto& points = subpath.points;
        if (points.size() < 2 || !IsSoundSubPath(subpath)) {
            continue;
        }
        paths.MoveTo(points[0].x * f, -points[0].y * f, CZM_PathEnd::CloseIfEndsMeet);
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (!points[i].control) {
                paths.LineTo(points[i].x * f, -points[i].y * f);
                continue;
            }
            if (i + 2 >= points.size()) {
                break;  // a curve cut short
            }
            const auto& a = points[i];
            const auto& b = points[i + 1];
            const auto& c = points[i + 2];
            paths.CurveTo(a.x * f, -a.y * f, b.x * f, -b.y * f, c.x * f, -c.y * f);
            i += 2;
        }
        // A closed subpath ends on its start; a fill closes every subpath; a stroke leaves an
        // open one open unless its ends meet.
        paths.EndPath(subpath.closed || fill ? CZM_PathEnd::Close : CZM_PathEnd::CloseIfEndsMeet);
    }
}

void CZM_PostscriptShapeBuilder::Style(CZM_TalvoObjectShape& shape, bool fill, double lineWidth) const
{
    if (fill) {
        shape.SetFillColor(color_);
        shape.SetFillType(CZM_FillType::Color);
        return;
    }
    shape.SetStrokeColor(color_);
    shape.SetStrokeType(CZM_StrokeType::Color);
    // A zero width is the thinnest line the device shows: one pixel at 96 per inch.
    const double width = lineWidth * kUnitsPerPoint;
    (void)shape.SetStrokeWidth(std::isfinite(width) ? std::clamp(width, 1.0, kMaxInternal) : 1.0);
    // The language's cap and join codes are the objects' own; codes past them draw as the first.
    const auto code = [](std::int32_t value) { return value >= 0 && value <= 2 ? value : 0; };
    shape.SetStrokeCap(static_cast<CZM_LineCap>(code(lineStyle_.cap)));
    shape.SetStrokeJoin(static_cast<CZM_LineJoin>(code(lineStyle_.join)));
    if (std::isfinite(lineStyle_.miterLimit) && lineStyle_.miterLimit >= 1.0)
        (void)shape.SetStrokeMiter(lineStyle_.miterLimit);
    SetDashes(shape);
}

void CZM_PostscriptShapeBuilder::SetDashes(CZM_TalvoObjectShape& shape) const
{
    std::vector<double> lengths;
    for (const double length : lineStyle_.dashes)
        lengths.push_back(length * kUnitsPerPoint);
    ApplyDashLengths(std::move(lengths), strokeStyles_, shape);
}

// ---- Direct drawing

CZM_TalvoPathList* CZM_PostscriptShapeBuilder::DirectPaths()
{
    return direct_ ? &direct_->GetPathList() : nullptr;
}

void CZM_PostscriptShapeBuilder::MoveTo(double x, double y)
{
    if (!IsSound(x) || !IsSound(y)) {
        return;
    }
    if (!direct_) {
        direct_ = std::make_unique<CZM_TalvoObjectShape>();
        direct_->GetPathList().BeginPath();
    }
    direct_->GetPathList().MoveTo(x * kUnitsPerPoint, -y * kUnitsPerPoint, CZM_PathEnd::CloseIfEndsMeet);
    point_ = start_ = {x, y};
}

void CZM_PostscriptShapeBuilder::LineTo(double x, double y)
{
    CZM_TalvoPathList* paths = DirectPaths();
    if (paths && IsSound(x) && IsSound(y)) {
        paths->LineTo(x * kUnitsPerPoint, -y * kUnitsPerPoint);
        point_ = {x, y};
    }
}

void CZM_PostscriptShapeBuilder::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    CZM_TalvoPathList* paths = DirectPaths();
    if (!paths || !std::ranges::all_of(std::array {x1, y1, x2, y2, x3, y3}, IsSound)) {
        return;
    }
    const double f = kUnitsPerPoint;
    paths->CurveTo(x1 * f, -y1 * f, x2 * f, -y2 * f, x3 * f, -y3 * f);
    point_ = {x3, y3};
}

void CZM_PostscriptShapeBuilder::RelativeMoveTo(double dx, double dy)
{
    MoveTo(point_.x + dx, point_.y + dy);
}

void CZM_PostscriptShapeBuilder::RelativeLineTo(double dx, double dy)
{
    LineTo(point_.x + dx, point_.y + dy);
}

void CZM_PostscriptShapeBuilder::RelativeCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3,
                                                 double dy3)
{
    const CZM_PointD p = point_;
    CurveTo(p.x + dx1, p.y + dy1, p.x + dx2, p.y + dy2, p.x + dx3, p.y + dy3);
}

void CZM_PostscriptShapeBuilder::QuadraticCurveTo(double x1, double y1, double x2, double y2)
{
    CurveTo(point_.x, point_.y, x1, y1, x2, y2);
}

void CZM_PostscriptShapeBuilder::ClosePath()
{
    if (CZM_TalvoPathList* paths = DirectPaths(); paths && paths->GetEditPath()) {
        paths->EndPath(CZM_PathEnd::Close);
        point_ = start_;  // a closed subpath leaves the pen at its start
    }
}

void CZM_PostscriptShapeBuilder::EndShape()
{
    if (!direct_) {
        return;
    }
    CZM_TalvoPathList& paths = direct_->GetPathList();
    if (paths.GetEditPath()) {
        paths.EndPath(CZM_PathEnd::CloseIfEndsMeet);
    }
    if (direct_->GetPathCountRaw() == 0 || shapes_.size() >= kMaxShapes) {
        overflowed_ = overflowed_ || direct_->GetPathCountRaw() > 0;
        direct_.reset();
        point_ = start_ = {};
        return;
    }
    last_ = nullptr;
    point_ = start_ = {};
    shapes_.push_back(std::move(direct_));
}
