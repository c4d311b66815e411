/*
 * Turns stroke points into stamp rectangles, held in two lists: painting draws the new ones and
 * moves them to the painted ones, and the finished shape is built from both. SetTip has to accept
 * a size before points arrive, because a rectangle takes its side from the size of that moment,
 * while the tip's kind and a circle's radius are read when the stamp is drawn. One stamp becomes
 * the tip outline itself; several are filled into a bitmap, traced and moved back into place.
 */
#include "imaging/freehand/brush_stamps.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "imaging/trace/trace_bitmap4.h"
#include "objects/draw/draw_context.h"
#include "objects/object_shape.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinStep = 0.5;  // 1/192 inch
constexpr double kStepPerSize = 0.05;

}  // namespace

std::unique_ptr<CZM_TalvoPath> MakeBrushTipPath(CZM_BrushTip tip, double size)
{
    auto path = std::make_unique<CZM_TalvoPath>(CZM_Containment::Outer);
    if (tip == CZM_BrushTip::Square) {
        path->StartAt(0.0, 0.0);
        path->LineTo(size, 0.0);
        path->LineTo(size, size);
        path->LineTo(0.0, size);
        path->Close();
        return path;
    }
    path->AppendCircle({0.0, 0.0, size, size});
    path->Close();
    path->FlattenInPlace(CZM_BrushStamps::kRoundTipStep, 1.0, false);
    return path;
}

CZM_BrushStamps::CZM_BrushStamps() = default;
CZM_BrushStamps::~CZM_BrushStamps() = default;

void CZM_BrushStamps::SetTip(int tip, double sizeInches)
{
    const double size = sizeInches * CZM_TalvoObjectShape::kUnitsPerInch;
    // The negated test also refuses NaN, and an infinite size fails the second one; the earlier
    // tip then stays.
    if (!(size > 0.0) || !std::isfinite(size)) {
        return;
    }
    const CZM_BrushTip kind = tip == 0 ? CZM_BrushTip::Round : CZM_BrushTip::Square;
    if (tipPath_ != nullptr && kind == tip_ && size == size_) {
        return;
    }
    tip_ = kind;
    size_ = size;
    tipPath_ = MakeBrushTipPath(kind, size);
}

double CZM_BrushStamps::Step() const
{
    // Tips up to 10 units use the floor, since 10 × 0.05 = 0.5; a 40-unit tip steps 2 units.
    return std::max(kMinStep, kStepPerSize * size_);
}

void CZM_BrushStamps::Stamp(CZM_PointD centre)
{
    const double half = size_ / 2.0;
    const CZM_Bounds stamp {centre.x - half, centre.y - half, centre.x + half, centre.y + half};
    // The first stamp replaces the bounds instead of joining them, so the initial rectangle never
    // stretches the union.
    if (hasBounds_) {
        bounds_.Unite(stamp);
    } else {
        bounds_ = stamp;
        hasBounds_ = true;
    }
    newStamps_.push_back(stamp);
}

void CZM_BrushStamps::AddPoint(CZM_PointD point, std::optional<CZM_PointD> previous)
{
    if (!previous) {
        Stamp(point);
        return;
    }
    const CZM_PointD from = *previous;
    const double distance = std::hypot(point.x - from.x, point.y - from.y);
    // A repeated point adds nothing, as its earlier stamp covers it already.
    if (distance <= 0.0) {
        return;
    }
    const double step = Step();
    if (distance > step) {
        // A fast move: stamps every step from the previous point, so no gap opens between events.
        const CZM_PointD direction = (point - from) * (1.0 / distance);
        // With a step of 2, a move of 5 stamps at 0, 2 and 4, and the call after the loop adds the
        // end at 5. A move of one step or less stamps just its end.
        for (double along = 0.0; along < distance; along += step) {
            Stamp(from + direction * along);
        }
    }
    Stamp(point);
}

void CZM_BrushStamps::AddStampToPath(const CZM_Bounds& stamp, CZM_DrawContext& context) const
{
    if (tip_ == CZM_BrushTip::Square) {
        context.AddRect(stamp.left, stamp.top, stamp.Width(), stamp.Height());
    } else {
        context.AddCircle((stamp.left + stamp.right) / 2.0, (stamp.top + stamp.bottom) / 2.0, size_ / 2.0);
    }
}

void CZM_BrushStamps::AddNewStampsToPath(CZM_DrawContext& context)
{
    for (const CZM_Bounds& stamp : newStamps_) {
        AddStampToPath(stamp, context);
    }
    // Painted stamps are kept, since ToShape needs the whole stroke; clearing the new list keeps a
    // later call from drawing them twice.
    paintedStamps_.insert(paintedStamps_.end(), newStamps_.begin(), newStamps_.end());
    newStamps_.clear();
}

void CZM_BrushStamps::PaintNewStamps(CZM_DrawContext& context)
{
    // Stamps overlap within one path, and an even-odd fill would leave holes where two of them
    // meet.
    context.SetFillRule(CZM_FillRule::Winding);
    AddNewStampsToPath(context);
    context.Fill();
}

std::vector<CZM_Bounds> CZM_BrushStamps::AllStamps() const
{
    std::vector<CZM_Bounds> all = paintedStamps_;
    all.insert(all.end(), newStamps_.begin(), newStamps_.end());
    return all;
}

std::unique_ptr<CZM_TalvoObjectShape> CZM_BrushStamps::ToShape() const
{
    const std::size_t count = GetStampCount();
    if (count == 0 || tipPath_ == nullptr) {
        return nullptr;
    }
    if (count > 1) {
        return TraceStamps();
    }
    const CZM_Bounds stamp = AllStamps().front();
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    // The shape takes over the path it is given, so it gets one of its own and tipPath_ stays
    // here.
    std::unique_ptr<CZM_TalvoPath> tip = MakeBrushTipPath(tip_, size_);
    tip->Translate(stamp.left, stamp.top);
    shape->GetPathList().AddPath(std::move(tip));
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}

std::unique_ptr<CZM_TalvoObjectShape> CZM_BrushStamps::TraceStamps() const
{
    // One pixel per 1/96 inch, with a margin so that no outline touches the bitmap's edge.
    const double width = bounds_.Width() + 2 * kBitmapMargin;
    const double height = bounds_.Height() + 2 * kBitmapMargin;
    // Tested before the conversions to int, which have no defined result for a value out of range;
    // NaN fails too.
    if (!(width < CZM_DrawContext::kMaxSide && height < CZM_DrawContext::kMaxSide)) {
        return nullptr;
    }
    CZM_DrawContext coverage;
    // Cutting the fraction costs under a pixel of the margin: bounds 40.6 wide give 60 columns,
    // and the stamps end at 50.6.
    const int columns = static_cast<int>(width);
    const int rows = static_cast<int>(height);
    if (!coverage.Create(columns, rows, CZM_SurfaceKind::Mask8)) {
        return nullptr;
    }
    const CZM_PointD origin {bounds_.left - kBitmapMargin, bounds_.top - kBitmapMargin};
    coverage.Save();
    coverage.Translate(-origin.x, -origin.y);
    coverage.SetColor(0xFF000000);
    coverage.SetFillRule(CZM_FillRule::Winding);  // overlapping stamps stay covered
    for (const CZM_Bounds& stamp : AllStamps()) {
        AddStampToPath(stamp, coverage);
    }
    coverage.Fill();
    coverage.Restore();
    coverage.Flush();

    // Every pixel with any coverage is ink.
    CZM_TraceSettings settings;
    settings.exactMatch = 1;
    settings.sourceRect = {0, 0, columns, rows};
    CZM_TraceBitmap4 tracer;
    const CZM_TraceStatus status = tracer.Trace(coverage.GetPixels(), columns, rows, 8, coverage.GetStride(),
                                                std::filesystem::path(), settings);
    std::unique_ptr<CZM_TalvoPathList> outline = tracer.TakeResult();
    if (status != CZM_TraceStatus::Ok || outline == nullptr || outline->GetPathCount() == 0) {
        return nullptr;
    }
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    static_cast<void>(shape->GetPathList().AppendCopies(outline.get(), CZM_PathCopy::BakeCurrent));
    shape->RefreshGeometry(CZM_TransformFlags::None);
    // The trace is in bitmap pixels, so the origin is added back, in inches: 96 units move it by
    // 1.
    shape->Translate(origin.x / CZM_TalvoObjectShape::kUnitsPerInch,
                     origin.y / CZM_TalvoObjectShape::kUnitsPerInch, CZM_TransformFlags::Store);
    return shape;
}
