// The runs of shapes of a drawing context: shapes that look alike and lie apart, gathered into one
// path and filled and stroked once.
#include "objects/draw/draw_context.h"

#include "objects/draw/cairo_line_style.h"
#include "objects/draw/coverage_runs.h"
#include "objects/draw/path_batches.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

/// The most shapes one run holds: cairo sorts a run's boxes before it fills or strokes them, which
/// costs more a box in a long run than the fill and stroke of each saves.
constexpr int kMostShapesInARun = 64;

}  // namespace

void CZM_DrawContext::BeginRuns()
{
    ++runsBegun_;
}

void CZM_DrawContext::EndRuns()
{
    (void)Cairo();
    runsBegun_ = std::max(runsBegun_ - 1, 0);
}

bool CZM_DrawContext::BeginRunShape(const CZM_RunLook& look, const CZM_Bounds& box, double reach)
{
    if (runsBegun_ == 0 || saveDepth_ >= unevenClipFrom_)
        return false;
    if (batchedShapes_ > 0)
        PaintBatches();
    cairo_t* cr = context_.get();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0.0 || m.yx != 0.0 || m.xx == 0.0 || m.yy == 0.0) {
        (void)Cairo();
        return false;
    }
    // The pixels the shape may paint: those its box and its stroke's reach cover a part of, the
    // box rounded out to whole pixels. cairo places edges at 1/256 of a pixel; a little more is
    // kept.
    constexpr double kPlacing = 1.0 / 64.0;
    const double padX = reach * std::abs(m.xx) + kPlacing;
    const double padY = reach * std::abs(m.yy) + kPlacing;
    const double x1 = m.xx * box.left + m.x0;
    const double x2 = m.xx * box.right + m.x0;
    const double y1 = m.yy * box.top + m.y0;
    const double y2 = m.yy * box.bottom + m.y0;
    const double left = std::floor(std::min(x1, x2) - padX);
    const double right = std::ceil(std::max(x1, x2) + padX);
    const double top = std::floor(std::min(y1, y2) - padY);
    const double bottom = std::ceil(std::max(y1, y2) + padY);
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom)) {
        (void)Cairo();
        return false;
    }
    const bool opaque = (!look.fill || look.fillAlpha == 1.0) && (!look.stroke || look.strokeAlpha == 1.0);
    const double devicePixels = (right - left) * (bottom - top) * deviceScale_ * deviceScale_;
    if (opaque && devicePixels <= static_cast<double>(CZM_CoverageRuns::kMostShapePixels)) {
        // In device pixels, kept within a pixel past the surface: the whole scale keeps them whole.
        const auto device = [this](double v, int most) {
            return static_cast<int>(std::clamp(v * deviceScale_, -1.0, static_cast<double>(most) + 1.0));
        };
        if (BeginCoverageShape(look, m, device(left, pixelWidth_), device(top, pixelHeight_),
                               device(right, pixelWidth_), device(bottom, pixelHeight_)))
            return true;
    }
    if (coverageShapes_ > 0)
        LayCoverage();
    const CZM_Bounds pixels {left, top, right, bottom};
    // Pixel boxes that share an edge hold no pixel in common.
    const auto meets = [&pixels](const CZM_Bounds& other) {
        return pixels.left < other.right && other.left < pixels.right && pixels.top < other.bottom
            && other.top < pixels.bottom;
    };
    if (runShapes_ > 0
        && (runShapes_ >= kMostShapesInARun || !(look == runLook_) || meets(runRow_)
            || (runHasAbove_ && meets(runAbove_))))
        PaintRun();
    if (runShapes_ == 0) {
        runLook_ = look;
        runRow_ = pixels;
        runHasAbove_ = false;
    } else if (pixels.top >= runRow_.bottom && (!runHasAbove_ || pixels.top >= runAbove_.bottom)) {
        // Below all the run holds: the row before joins those above, and this one begins.
        if (runHasAbove_)
            runAbove_.Unite(runRow_);
        else
            runAbove_ = runRow_;
        runHasAbove_ = true;
        runRow_ = pixels;
    } else {
        runRow_.Unite(pixels);
    }
    ++runShapes_;
    addingToRun_ = true;
    return true;
}

CZM_LineCap CZM_DrawContext::StrokeCap() const
{
    if (!context_)
        return CZM_LineCap::Butt;
    const int cap = underRun_.source ? underRun_.cap : cairo_get_line_cap(context_.get());
    switch (cap) {
    case CAIRO_LINE_CAP_ROUND:
        return CZM_LineCap::Round;
    case CAIRO_LINE_CAP_SQUARE:
        return CZM_LineCap::Square;
    default:
        return CZM_LineCap::Butt;
    }
}

bool CZM_DrawContext::StrokeJoinsMitred() const
{
    if (!context_)
        return false;
    const int join = underRun_.source ? underRun_.join : cairo_get_line_join(context_.get());
    return join == CAIRO_LINE_JOIN_MITER;
}

bool CZM_DrawContext::BeginCoverageShape(const CZM_RunLook& look, const cairo_matrix_t& m, int left, int top,
                                         int right, int bottom)
{
    cairo_t* cr = context_.get();
    const ZM_ImageRect pixels {left, top, right, bottom};
    // A shape past a window of the rows read moves it: what is gathered is laid first.
    if (coverageShapes_ > 0 && coverage_->Windowed() && !coverage_->Takes(pixels))
        LayCoverage();
    if (coverageShapes_ == 0) {
        // Pixels are mixed as cairo mixes them into 32-bit surfaces it paints directly, at a scale
        // of whole device pixels, where it paints with its usual operator and smoothing.
        if ((bitsPerPixel_ != 24 && bitsPerPixel_ != 32) || deviceScale_ != std::floor(deviceScale_)
            || cairo_get_group_target(cr) != surface_.get() || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER
            || cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT)
            return false;
        // The clip is of whole pixels here (a clip through parts of pixels takes no runs).
        const ZM_ImageRect clip = WholeClipPixels();
        // Only the pixels read back are laid, on masks of about them (a band's, however many rows
        // its surface holds) or of a window of their rows.
        if (!coverage_)
            coverage_ = std::make_unique<CZM_CoverageRuns>();
        if (!coverage_->Begin(surface_.get(), pixelWidth_, pixelHeight_,
                              cairo_image_surface_get_format(surface_.get()), deviceScale_,
                              cairo_get_fill_rule(cr), clip, readBack_, pixels))
            return false;
    }
    if (!coverage_->Takes(pixels))
        return false;
    if (runShapes_ > 0)
        PaintRun();
    coverage_->Add(look, m, pixels);
    ++coverageShapes_;
    addingToRun_ = true;
    addingCoverage_ = true;
    return true;
}

bool CZM_DrawContext::EndCoverageShape()
{
    using Gathered = CZM_CoverageRuns::Gathered;
    Gathered gathered = coverage_->End();
    if (gathered == Gathered::Full) {
        // Every layer holds a shape on one of its pixels, or the sheet is full or flattens
        // otherwise: those gathered before it are laid first, and it takes the first layer or
        // the sheet's first rows.
        LayCoverage();
        coverageShapes_ = 1;
        gathered = coverage_->End();
    }
    if (gathered != Gathered::No)
        return true;
    // A shape the sheet cannot take is painted by cairo in its turn, its path added to cairo's
    // after what is gathered before it is laid.
    addingToRun_ = false;
    addingCoverage_ = false;
    --coverageShapes_;
    if (coverageShapes_ > 0)
        LayCoverage();
    coverage_->AddPendingPath(Cairo());
    return false;
}

bool CZM_DrawContext::BeginCurvedShape(const CZM_RunLook& look, const CZM_Bounds& hull)
{
    if (runsBegun_ == 0 || saveDepth_ >= unevenClipFrom_ || deviceScale_ != 1.0 || !look.fill || look.stroke
        || look.fillAlpha != 1.0)
        return false;
    if (batchedShapes_ > 0)
        PaintBatches();
    cairo_t* cr = context_.get();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The clip is read as the pixels its extents cover: under a turn they are not its own.
    if (m.xy != 0.0 || m.yx != 0.0)
        return false;
    // The pixels the hull's corners cover a part of, and one more on each side.
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    for (int corner = 0; corner < 4; ++corner) {
        const double x = corner % 2 == 0 ? hull.left : hull.right;
        const double y = corner < 2 ? hull.top : hull.bottom;
        const double dx = m.xx * x + m.xy * y + m.x0;
        const double dy = m.yx * x + m.yy * y + m.y0;
        left = corner == 0 ? dx : std::min(left, dx);
        right = corner == 0 ? dx : std::max(right, dx);
        top = corner == 0 ? dy : std::min(top, dy);
        bottom = corner == 0 ? dy : std::max(bottom, dy);
    }
    left = std::floor(left) - 1.0;
    top = std::floor(top) - 1.0;
    right = std::ceil(right) + 1.0;
    bottom = std::ceil(bottom) + 1.0;
    constexpr double kMostSide = CZM_CoverageRuns::kMostCurvedSide;
    if (!(left >= 0.0 && top >= 0.0 && right <= pixelWidth_ && bottom <= pixelHeight_)
        || right - left > kMostSide || bottom - top > kMostSide)
        return false;
    if (!BeginCoverageShape(look, m, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                            static_cast<int>(bottom)))
        return false;
    coverage_->SendToSheet(cairo_get_tolerance(cr));
    return true;
}

void CZM_DrawContext::LayCoverage()
{
    coverageShapes_ = 0;
    addingCoverage_ = false;
    cairo_surface_flush(surface_.get());
    unsigned char* data = cairo_image_surface_get_data(surface_.get());
    // Marked only where pixels were laid: cairo keeps a surface it painted nothing onto clear.
    if (coverage_->Lay(data, cairo_image_surface_get_stride(surface_.get())))
        cairo_surface_mark_dirty(surface_.get());
}

void CZM_DrawContext::PaintRun()
{
    runShapes_ = 0;
    addingToRun_ = false;
    KeepUnderRun();
    PaintInLook(context_.get(), runLook_,
                [this](std::uint32_t packed, double alpha) { return SolidPattern(packed, alpha); });
}

void CZM_DrawContext::KeepUnderRun()
{
    if (underRun_.source)
        return;
    cairo_t* cr = context_.get();
    underRun_.source.reset(cairo_pattern_reference(cairo_get_source(cr)));
    underRun_.lineWidth = cairo_get_line_width(cr);
    underRun_.miterLimit = cairo_get_miter_limit(cr);
    underRun_.cap = cairo_get_line_cap(cr);
    underRun_.join = cairo_get_line_join(cr);
}

ZM_ImageRect CZM_DrawContext::WholeClipPixels()
{
    cairo_t* cr = context_.get();
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    const auto whole = [this](double v, int most) {
        return static_cast<int>(std::clamp(std::round(v * deviceScale_), 0.0, static_cast<double>(most)));
    };
    return {whole(std::min(x1, x2), pixelWidth_), whole(std::min(y1, y2), pixelHeight_),
            whole(std::max(x1, x2), pixelWidth_), whole(std::max(y1, y2), pixelHeight_)};
}

void CZM_DrawContext::GiveBackUnderRun()
{
    cairo_t* cr = context_.get();
    cairo_set_line_width(cr, underRun_.lineWidth);
    cairo_set_miter_limit(cr, underRun_.miterLimit);
    cairo_set_line_cap(cr, static_cast<cairo_line_cap_t>(underRun_.cap));
    cairo_set_line_join(cr, static_cast<cairo_line_join_t>(underRun_.join));
    cairo_set_source(cr, underRun_.source.get());
    underRun_.source.reset();
}

bool CZM_DrawContext::BeginBatchedShape(const CZM_RunLook& look)
{
    if (runsBegun_ == 0 || saveDepth_ >= unevenClipFrom_)
        return false;
    cairo_t* cr = context_.get();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The clip is read as the pixels its extents cover: under a turn they are not its own.
    if (m.xy != 0.0 || m.yx != 0.0)
        return false;
    if (batchedShapes_ > 0 && (!batches_->Takes(m) || batches_->Full()))
        PaintBatches();
    if (batchedShapes_ == 0) {
        // Bounded painting of cairo's usual smoothing, solid lines, straight onto the surface.
        if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER
            || cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT || cairo_get_dash_count(cr) != 0
            || cairo_get_group_target(cr) != surface_.get())
            return false;
        if (runShapes_ > 0)
            PaintRun();
        if (coverageShapes_ > 0)
            LayCoverage();
        // The clip is of whole pixels here (a clip through parts of pixels takes no batches).
        const ZM_ImageRect clip = WholeClipPixels();
        if (!batches_)
            batches_ = std::make_unique<CZM_PathBatches>();
        batches_->Begin(pixelWidth_, pixelHeight_, deviceScale_, clip, m);
    }
    batches_->Add(look);
    ++batchedShapes_;
    addingToRun_ = true;
    addingBatch_ = true;
    return true;
}

void CZM_DrawContext::EndBatchedShape()
{
    batches_->End();
    addingToRun_ = false;
    addingBatch_ = false;
}

void CZM_DrawContext::PaintBatches()
{
    batchedShapes_ = 0;
    addingToRun_ = false;
    addingBatch_ = false;
    KeepUnderRun();
    batches_->Paint(context_.get(),
                    [this](std::uint32_t packed, double alpha) { return SolidPattern(packed, alpha); });
}
