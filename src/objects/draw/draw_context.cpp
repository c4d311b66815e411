/*
 * Draws paths, text, gradients, layers and pictures through cairo onto an in-memory surface, and
 * hands the result on as raw pixels, images or PNG data. Create makes the pixel memory and
 * CreateWindowOnto borrows another object's; both finish in Adopt, and a failure leaves an inert
 * context that takes calls and paints nothing. Colour, line and font settings stay in the context,
 * path calls build a shape, and Fill, Stroke or Clip uses it up. Save and BeginLayer both deepen
 * saveDepth_, so each needs its own closing call, in nested order. Direct pixel access goes
 * through Flush first, and direct writes must be followed by MarkDirty.
 */
#include "objects/draw/draw_context.h"

#include "foundation/files/safe_file_writer.h"
#include "foundation/images/image_limits.h"
#include "foundation/images/packed_image.h"
#include "foundation/images/png_image.h"
#include "objects/draw/cairo_line_style.h"
#include "objects/draw/coverage_runs.h"
#include "objects/draw/image_sharpen.h"
#include "objects/draw/path_batches.h"
#include "objects/styles/gradient.h"

#include <cairo.h>
#include <utf8.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <utility>

namespace {

/// Cairo's operator for each mode: the separable modes and the four that mix hue, saturation and
/// luminosity map one to one.
cairo_operator_t OperatorOf(CZM_BlendMode mode)
{
    switch (mode) {
    case CZM_BlendMode::Normal:
        return CAIRO_OPERATOR_OVER;
    case CZM_BlendMode::Multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case CZM_BlendMode::Screen:
        return CAIRO_OPERATOR_SCREEN;
    case CZM_BlendMode::Overlay:
        return CAIRO_OPERATOR_OVERLAY;
    case CZM_BlendMode::Darken:
        return CAIRO_OPERATOR_DARKEN;
    case CZM_BlendMode::Lighten:
        return CAIRO_OPERATOR_LIGHTEN;
    case CZM_BlendMode::ColorDodge:
        return CAIRO_OPERATOR_COLOR_DODGE;
    case CZM_BlendMode::ColorBurn:
        return CAIRO_OPERATOR_COLOR_BURN;
    case CZM_BlendMode::HardLight:
        return CAIRO_OPERATOR_HARD_LIGHT;
    case CZM_BlendMode::SoftLight:
        return CAIRO_OPERATOR_SOFT_LIGHT;
    case CZM_BlendMode::Difference:
        return CAIRO_OPERATOR_DIFFERENCE;
    case CZM_BlendMode::Exclusion:
        return CAIRO_OPERATOR_EXCLUSION;
    case CZM_BlendMode::Hue:
        return CAIRO_OPERATOR_HSL_HUE;
    case CZM_BlendMode::Saturation:
        return CAIRO_OPERATOR_HSL_SATURATION;
    case CZM_BlendMode::Color:
        return CAIRO_OPERATOR_HSL_COLOR;
    case CZM_BlendMode::Luminosity:
        return CAIRO_OPERATOR_HSL_LUMINOSITY;
    }
    // Reached only by a value outside the named modes, which then paints as Normal does.
    return CAIRO_OPERATOR_OVER;
}

// Red sits in the lowest byte, green in the next and blue in the third; the top byte is ignored.
// For 0x336699 red is 0x99 = 153, giving 0.6, green is 0x66, giving 0.4, and blue is 0x33, giving
// 0.2.
double Red(std::uint32_t packed)
{
    return (packed & 0xFF) / 255.0;
}
double Green(std::uint32_t packed)
{
    return (packed >> 8 & 0xFF) / 255.0;
}
double Blue(std::uint32_t packed)
{
    return (packed >> 16 & 0xFF) / 255.0;
}

// Pairs cairo's pixel format with the depth this class reports. The depth counts meaningful bits,
// not storage: an RGB24 pixel is 24 here, yet cairo keeps it in four bytes, so the pixel loops
// below step by 4 for both colour formats.
struct KindFormat {
    cairo_format_t format;
    int bitsPerPixel;
};

// Gives no format for None, which is what makes Create refuse that kind. The two Argb32 kinds
// share one format here.
std::optional<KindFormat> FormatOf(CZM_SurfaceKind kind)
{
    switch (kind) {
    case CZM_SurfaceKind::Argb32:
    case CZM_SurfaceKind::Argb32Screen:
        return KindFormat {CAIRO_FORMAT_ARGB32, 32};
    case CZM_SurfaceKind::Rgb24Screen:
        return KindFormat {CAIRO_FORMAT_RGB24, 24};
    case CZM_SurfaceKind::Mask8:
        return KindFormat {CAIRO_FORMAT_A8, 8};
    case CZM_SurfaceKind::None:
        break;
    }
    return std::nullopt;
}

// Cairo hands over the PNG in pieces, in order, so each is appended to the vector passed as the
// closure. Returning success tells cairo to go on.
cairo_status_t AppendToVector(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Texts reach cairo only as valid UTF-8: anything else would put the context in error for good.
std::string ValidUtf8(std::string_view text)
{
    std::string valid;
    if (utf8::is_valid(text.begin(), text.end()))
        return std::string(text);
    // Each malformed sequence becomes U+FFFD, the replacement character, so the readable rest of
    // the text is still drawn.
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid), 0xFFFD);
    return valid;
}

}  // namespace

void CZM_DrawContext::ContextDeleter::operator()(_cairo* context) const
{
    cairo_destroy(context);
}

void CZM_DrawContext::SurfaceDeleter::operator()(_cairo_surface* surface) const
{
    cairo_surface_destroy(surface);
}

void CZM_DrawContext::PatternDeleter::operator()(_cairo_pattern* pattern) const
{
    cairo_pattern_destroy(pattern);
}

// Even a new object gets a context, the inert one, so drawing calls made before Create have
// something to act on.
CZM_DrawContext::CZM_DrawContext()
{
    BecomeInert();
}

// The members' deleters destroy the context, then the surface.
CZM_DrawContext::~CZM_DrawContext() = default;

// Sizes the surface in drawing units and multiplies by the device scale, rounding up so that a
// partial last unit still has a pixel: 101 units at scale 1.5 need 151.5 pixels and get 152. Sizes
// below 1 become 1, and a scale that is not finite or is below 1 becomes 1. On failure the
// previous surface is already gone and the object is inert.
bool CZM_DrawContext::Create(int width, int height, CZM_SurfaceKind kind, double deviceScale)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!std::isfinite(deviceScale) || deviceScale < 1.0)
        deviceScale = 1.0;
    // An equal request keeps the present surface as it is, so its pixels, transform, clip and
    // other settings survive. A caller that wants an empty surface must clear it.
    if (surface_ && kind == kind_ && width == GetWidth() && height == GetHeight()
        && deviceScale == deviceScale_)
        return true;

    Release();
    kind_ = kind;
    const std::optional<KindFormat> format = FormatOf(kind);
    // No surface holds more pixels than a picture may, nor more than cairo can address.
    const double scaledWidth = std::ceil(width * deviceScale);
    const double scaledHeight = std::ceil(height * deviceScale);
    // The sides are compared while still doubles, because converting a double too large for an int
    // is undefined behaviour.
    if (!format || scaledWidth > kMaxSide || scaledHeight > kMaxSide)
        return false;
    const int pixelWidth = static_cast<int>(scaledWidth);
    const int pixelHeight = static_cast<int>(scaledHeight);
    if (!marlo::images::ImageByteCount(pixelWidth, pixelHeight, 4))
        return false;
    context_.reset();

    return Adopt(cairo_image_surface_create(format->format, pixelWidth, pixelHeight), format->bitsPerPixel,
                 {0, 0, width, height}, deviceScale);
}

void CZM_DrawContext::Swap(CZM_DrawContext& other) noexcept
{
    using std::swap;
    swap(solids_, other.solids_);
    swap(nextSolid_, other.nextSolid_);
    swap(surface_, other.surface_);
    swap(context_, other.context_);
    swap(bounds_, other.bounds_);
    swap(bitsPerPixel_, other.bitsPerPixel_);
    swap(pixelWidth_, other.pixelWidth_);
    swap(pixelHeight_, other.pixelHeight_);
    swap(readBack_, other.readBack_);
    swap(deviceScale_, other.deviceScale_);
    swap(saveDepth_, other.saveDepth_);
    swap(unevenClipFrom_, other.unevenClipFrom_);
    swap(runsBegun_, other.runsBegun_);
    swap(addingToRun_, other.addingToRun_);
    swap(runShapes_, other.runShapes_);
    swap(coverage_, other.coverage_);
    swap(coverageShapes_, other.coverageShapes_);
    swap(addingCoverage_, other.addingCoverage_);
    swap(batches_, other.batches_);
    swap(batchedShapes_, other.batchedShapes_);
    swap(addingBatch_, other.addingBatch_);
    swap(runLook_, other.runLook_);
    swap(runAbove_, other.runAbove_);
    swap(runRow_, other.runRow_);
    swap(runHasAbove_, other.runHasAbove_);
    swap(underRun_, other.underRun_);
    swap(resolutionX_, other.resolutionX_);
    swap(resolutionY_, other.resolutionY_);
    swap(scale_, other.scale_);
    swap(kind_, other.kind_);
}

// Takes ownership of the surface, even when it fails, and builds the context on it. Cairo's create
// functions return an object in an error state rather than null, so the status is what tells
// success. Both callers release the old state first, which is why the fields of gathered shapes
// are not all reset again here.
bool CZM_DrawContext::Adopt(_cairo_surface* surface, int bitsPerPixel, const ZM_ImageRect& bounds,
                            double deviceScale)
{
    surface_.reset(surface);
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
        Release();
        return false;
    }
    // Set before the context is made, so that drawing is in units from the start: with scale 2, a
    // line to x = 50 ends at pixel 100.
    cairo_surface_set_device_scale(surface_.get(), deviceScale, deviceScale);
    context_.reset(cairo_create(surface_.get()));
    if (cairo_status(context_.get()) != CAIRO_STATUS_SUCCESS) {
        Release();
        return false;
    }
    bitsPerPixel_ = bitsPerPixel;
    bounds_ = bounds;
    // bounds_ keeps the size in drawing units, while these keep it in real pixels; at scale 2 a
    // width of 100 goes with a pixelWidth_ of 200. Pixel loops must use the pixel sizes.
    pixelWidth_ = cairo_image_surface_get_width(surface_.get());
    pixelHeight_ = cairo_image_surface_get_height(surface_.get());
    readBack_ = {0, 0, pixelWidth_, pixelHeight_};
    deviceScale_ = deviceScale;
    saveDepth_ = 0;
    unevenClipFrom_ = kNoUnevenClip;
    runShapes_ = 0;
    // Cairo itself starts with the winding rule, so every adopted surface is switched to even-odd
    // here, and callers that need winding must ask for it after Create.
    cairo_set_fill_rule(context_.get(), CAIRO_FILL_RULE_EVEN_ODD);
    return true;
}

// Makes this object draw straight into a rectangle of the target's pixels, with its own origin at
// the rectangle's corner. Nothing is copied and cairo does not own the memory, so the target's
// surface must outlive this one. The rectangle must lie wholly inside the target, since it is
// refused rather than trimmed.
bool CZM_DrawContext::CreateWindowOnto(CZM_DrawContext& target, const ZM_ImageRect& rect)
{
    Release();
    const double scale = target.deviceScale_;
    const int left = static_cast<int>(std::lround(rect.left * scale));
    const int top = static_cast<int>(std::lround(rect.top * scale));
    const int pixelWidth = static_cast<int>(std::lround(rect.Width() * scale));
    const int pixelHeight = static_cast<int>(std::lround(rect.Height() * scale));
    if (!target.surface_ || (target.bitsPerPixel_ != 32 && target.bitsPerPixel_ != 24) || left < 0 || top < 0
        || pixelWidth < 1 || pixelHeight < 1 || left + pixelWidth > target.pixelWidth_
        || top + pixelHeight > target.pixelHeight_)
        return false;
    unsigned char* data = cairo_image_surface_get_data(target.surface_.get());
    if (!data)
        return false;
    const int stride = target.GetStride();
    // Steps to the window's first pixel, four bytes each: at scale 2 a left edge of 10 units is
    // pixel 20, or 80 bytes into the row. The window keeps the target's stride, so moving down one
    // row skips the pixels on either side.
    data += static_cast<std::ptrdiff_t>(top) * stride + static_cast<std::ptrdiff_t>(left) * 4;
    kind_ = target.kind_;
    return Adopt(cairo_image_surface_create_for_data(data,
                                                     cairo_image_surface_get_format(target.surface_.get()),
                                                     pixelWidth, pixelHeight, stride),
                 target.bitsPerPixel_, {0, 0, rect.Width(), rect.Height()}, scale);
}

void CZM_DrawContext::Release()
{
    BecomeInert();
}

// Returns every tracking field to its starting value and leaves surface_ null, which is how the
// other methods recognise an object without pixels. kind_ is not touched, nor are the kept solid
// colours, which do not depend on a surface.
void CZM_DrawContext::BecomeInert()
{
    context_.reset();
    surface_.reset();
    bounds_ = {};
    bitsPerPixel_ = 0;
    pixelWidth_ = 0;
    pixelHeight_ = 0;
    readBack_ = {};
    deviceScale_ = 1.0;
    saveDepth_ = 0;
    unevenClipFrom_ = kNoUnevenClip;
    runShapes_ = 0;
    addingToRun_ = false;
    underRun_.source.reset();
    if (coverageShapes_ > 0) {
        // Dropped with the surface; the masks are left clear for the next.
        (void)coverage_->Lay(nullptr, 0);
        coverageShapes_ = 0;
    }
    addingCoverage_ = false;
    if (batchedShapes_ > 0) {
        batches_->Clear();
        batchedShapes_ = 0;
    }
    addingBatch_ = false;
    // Callers that ignore a failed Create keep drawing; a context on an empty surface takes every
    // call and paints nothing, where a missing one would crash. It holds the only reference.
    cairo_surface_t* nothing = cairo_image_surface_create(CAIRO_FORMAT_A8, 0, 0);
    context_.reset(cairo_create(nothing));
    cairo_surface_destroy(nothing);
}

// Transform and state ----------------------------------------------------------------------------

void CZM_DrawContext::Translate(double dx, double dy)
{
    cairo_translate(Cairo(), dx, dy);
}

void CZM_DrawContext::Scale(double sx, double sy)
{
    cairo_scale(Cairo(), sx, sy);
}

// Cairo expects radians, so 90 becomes about 1.571. A positive angle turns the x axis towards the
// y axis, which looks clockwise where y runs down.
void CZM_DrawContext::Rotate(double degrees)
{
    cairo_rotate(Cairo(), degrees * std::numbers::pi / 180.0);
}

void CZM_DrawContext::Save()
{
    cairo_save(Cairo());
    ++saveDepth_;
}

// Must match an earlier Save: cairo puts a context in a lasting error state for a restore too
// many. The depth is lowered before ForgetClipsBelow, because the restore has just brought back
// the clip of the outer level.
void CZM_DrawContext::Restore()
{
    cairo_restore(Cairo());
    --saveDepth_;
    ForgetClipsBelow();
}

void CZM_DrawContext::SetFillRule(CZM_FillRule rule)
{
    switch (rule) {
    case CZM_FillRule::EvenOdd:
        cairo_set_fill_rule(Cairo(), CAIRO_FILL_RULE_EVEN_ODD);
        break;
    case CZM_FillRule::Winding:
        cairo_set_fill_rule(Cairo(), CAIRO_FILL_RULE_WINDING);
        break;
    }
}

// Colour -----------------------------------------------------------------------------------------

void CZM_DrawContext::SetSolidSource(double red, double green, double blue, double alpha)
{
    // The run gathered so far is painted first: it may take a kept pattern's place.
    cairo_t* cr = Cairo();
    cairo_set_source(cr, SolidPattern(red, green, blue, alpha));
}

// Returns a pattern for the colour from a small ring of kept ones, making it only when no equal
// one is there. The pointer is borrowed: the slot keeps ownership and may be refilled by a later
// colour, so a caller that holds on to it needs its own reference, as cairo_set_source takes one.
cairo_pattern_t* CZM_DrawContext::SolidPattern(double red, double green, double blue, double alpha)
{
    // As cairo keeps a colour: each part within 0 and 1.
    red = std::clamp(red, 0.0, 1.0);
    green = std::clamp(green, 0.0, 1.0);
    blue = std::clamp(blue, 0.0, 1.0);
    alpha = std::clamp(alpha, 0.0, 1.0);
    for (const SolidSource& kept : solids_) {
        // A slot not yet filled has no pattern, and must not match on its numbers alone. The
        // values compared were clamped before being stored, so an alpha of 1.7 finds the pattern
        // kept for 1.0.
        if (kept.pattern && kept.red == red && kept.green == green && kept.blue == blue
            && kept.alpha == alpha) {
            return kept.pattern.get();
        }
    }
    // Slots are reused in turn, so the pattern made longest ago gives way, however recently it was
    // used.
    SolidSource& slot = solids_[nextSolid_];
    nextSolid_ = (nextSolid_ + 1) % solids_.size();
    slot = {
        red, green, blue, alpha,
        std::unique_ptr<_cairo_pattern, PatternDeleter>(cairo_pattern_create_rgba(red, green, blue, alpha))};
    return slot.pattern.get();
}

cairo_pattern_t* CZM_DrawContext::SolidPattern(std::uint32_t packed, double alpha)
{
    return SolidPattern(Red(packed), Green(packed), Blue(packed), alpha);
}

void CZM_DrawContext::SetColor(std::uint32_t packed)
{
    SetSolidSource(Red(packed), Green(packed), Blue(packed), 1.0);
}

void CZM_DrawContext::SetColorAlpha(std::uint32_t packed, double alpha)
{
    SetSolidSource(Red(packed), Green(packed), Blue(packed), alpha);
}

// Only the low byte counts: 255 is white, and 256 wraps round to black.
void CZM_DrawContext::SetGray(int level)
{
    const double grey = (level & 0xFF) / 255.0;
    SetSolidSource(grey, grey, grey, 1.0);
}

// Covers everything inside the current clip, whatever the transform or path, and leaves this
// colour as the source.
void CZM_DrawContext::PaintColor(std::uint32_t packed)
{
    SetColor(packed);
    cairo_paint(Cairo());
}

// Makes the pixels inside the current clip fully transparent, or black where the surface has no
// alpha. The save and restore bring the operator back; they balance within the method, so
// saveDepth_ need not follow them.
void CZM_DrawContext::ClearAll()
{
    cairo_save(Cairo());
    cairo_set_operator(Cairo(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(Cairo());
    cairo_restore(Cairo());
}

// Line state -------------------------------------------------------------------------------------

void CZM_DrawContext::SetLineWidth(double width)
{
    cairo_set_line_width(Cairo(), width);
}

void CZM_DrawContext::SetMiterLimit(double limit)
{
    cairo_set_miter_limit(Cairo(), limit);
}

void CZM_DrawContext::SetLineCap(CZM_LineCap cap)
{
    cairo_set_line_cap(Cairo(), CairoLineCap(cap));
}

void CZM_DrawContext::SetLineJoin(CZM_LineJoin join)
{
    cairo_set_line_join(Cairo(), CairoLineJoin(join));
}

// Cairo puts the context in a lasting error state for a negative length or for lengths that are
// all zero, so such a list gives a solid line instead. {0, 0} adds up to 0, and {3, -1} has its
// total set back to 0 at the second entry; both end in the solid branch, as do an empty list and a
// sum that overflows.
void CZM_DrawContext::SetDash(std::span<const double> lengths, double offset)
{
    double total = 0.0;
    for (const double length : lengths) {
        if (!std::isfinite(length) || length < 0.0) {
            total = 0.0;
            break;
        }
        total += length;
    }
    if (lengths.empty() || !(total > 0.0) || !std::isfinite(total)) {
        cairo_set_dash(Cairo(), nullptr, 0, 0.0);
        return;
    }
    cairo_set_dash(Cairo(), lengths.data(), static_cast<int>(lengths.size()),
                   std::isfinite(offset) ? offset : 0.0);
}

// Mode 1 gives dashes of 2 with gaps of 2, and mode 0 a solid line. Other values leave the present
// dash as it is.
void CZM_DrawContext::SetDotted(int mode)
{
    if (mode == 1) {
        static constexpr double kDots[] = {2.0, 2.0};
        SetDash(kDots);
    } else if (mode == 0) {
        SetDash({});
    }
}

// Path -------------------------------------------------------------------------------------------

void CZM_DrawContext::MoveTo(double x, double y)
{
    // MoveTo, LineTo, CurveTo and ClosePath send their points to the coverage gatherer if one is
    // open, else to the open batch, else to cairo. All four must choose in the same order, or one
    // outline would be split between two receivers. AddCircle and AddRect do not choose: they
    // always go to cairo.
    if (addingCoverage_)
        coverage_->MoveTo(x, y);
    else if (addingBatch_)
        batches_->MoveTo(x, y);
    else
        cairo_move_to(Cairo(), x, y);
}

void CZM_DrawContext::LineTo(double x, double y)
{
    if (addingCoverage_)
        coverage_->LineTo(x, y);
    else if (addingBatch_)
        batches_->LineTo(x, y);
    else
        cairo_line_to(Cairo(), x, y);
}

void CZM_DrawContext::CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
{
    if (addingCoverage_)
        coverage_->CurveTo(c1x, c1y, c2x, c2y, x, y);
    else if (addingBatch_)
        batches_->CurveTo(c1x, c1y, c2x, c2y, x, y);
    else
        cairo_curve_to(Cairo(), c1x, c1y, c2x, c2y, x, y);
}

void CZM_DrawContext::ClosePath()
{
    if (addingCoverage_)
        coverage_->ClosePath();
    else if (addingBatch_)
        batches_->ClosePath();
    else
        cairo_close_path(Cairo());
}

// Cairo applies dashes when a path is stroked, not when a line is added, so this dash covers the
// whole path at the next stroke and stays set afterwards. A length of 0 gives a solid line.
void CZM_DrawContext::DashedLineTo(double x, double y, double length)
{
    const double dash[] = {length, length};
    SetDash(dash);
    LineTo(x, y);
}

void CZM_DrawContext::AddCircle(double cx, double cy, double r)
{
    // Without a new sub-path cairo would join the current point to the start of the arc, at (cx +
    // r, cy), with a straight line.
    cairo_new_sub_path(Cairo());
    cairo_arc(Cairo(), cx, cy, r, 0.0, 2.0 * std::numbers::pi);
}

void CZM_DrawContext::AddRect(double x, double y, double w, double h)
{
    cairo_rectangle(Cairo(), x, y, w, h);
}

void CZM_DrawContext::AddRectI(const ZM_ImageRect& rect)
{
    AddRect(rect.left, rect.top, rect.Width(), rect.Height());
}

// Narrows the clip to a rectangle and notes when its edges do not fall on whole device units.
// Cairo intersects the rectangle with the clip already set, so only Restore can widen it again. A
// path already begun becomes part of the clip, because the rectangle is added to it.
void CZM_DrawContext::ClipToRect(double x, double y, double w, double h)
{
    cairo_t* cr = Cairo();
    double x1 = x;
    double y1 = y;
    double x2 = x + w;
    double y2 = y + h;
    // The test is made after the transform: x = 10.5 is uneven as it stands, but under a scale of
    // 2 it lands on 21 and is whole. A turn or skew counts as uneven wherever the corners land.
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    const auto whole = [](double v) { return v == std::round(v); };
    if (matrix.xy != 0.0 || matrix.yx != 0.0 || !whole(x1) || !whole(y1) || !whole(x2) || !whole(y2))
        NoteUnevenClip();
    AddRect(x, y, w, h);
    cairo_clip(cr);
}

// Painting ---------------------------------------------------------------------------------------

void CZM_DrawContext::Stroke(bool keepPath)
{
    if (keepPath)
        cairo_stroke_preserve(Cairo());
    else
        cairo_stroke(Cairo());
}

void CZM_DrawContext::Fill(bool keepPath)
{
    if (keepPath)
        cairo_fill_preserve(Cairo());
    else
        cairo_fill(Cairo());
}

void CZM_DrawContext::Clip(bool keepPath)
{
    // A free path is not examined, so every clip made here counts as uneven, even one that happens
    // to be a whole rectangle.
    NoteUnevenClip();
    if (keepPath)
        cairo_clip_preserve(Cairo());
    else
        cairo_clip(Cairo());
}

void CZM_DrawContext::SaveAndClip(bool keepPath)
{
    Save();
    Clip(keepPath);
}

// Undoes SaveAndClip. As with any restore, colour, line settings and transform changed since then
// go back together with the clip.
void CZM_DrawContext::RestoreClip()
{
    Restore();
}

void CZM_DrawContext::FillWithGradient(const CZM_TalvoGradient& gradient, double alpha, bool keepPath)
{
    // The points lie in the ramp's own coordinates; cairo's pattern matrix maps the other way,
    // from the drawing's units into them. Its image backend keeps that matrix in fixed point, so
    // the ramp's coordinates are first scaled to about the drawing's units (a box-unit ramp's
    // would be far smaller), which leaves the matrix near a turn and a stretch.
    const CZM_TalvoGradient::PointSet& p = gradient.GetCurrentPoints();
    double k = 1.0;
    cairo_matrix_t toPattern;
    cairo_matrix_init_identity(&toPattern);
    CZM_Matrix inverse;
    if (!CZM_Matrix::IsIdentity(p.space) && CZM_Matrix::InvertAffine(p.space, inverse)) {
        const auto& m = inverse.m;
        // Takes the overall size of the inverse and divides it out. For a space that stretches a
        // unit box to 100, the inverse has 0.01 twice on its diagonal, so size is about 0.01414
        // and k about 70.7. The matrix then holds 0.707, and a ramp point at 1 moves to 70.7,
        // which is where the matrix sends x = 100.
        const double size
            = std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1] + m[1][0] * m[1][0] + m[1][1] * m[1][1]);
        k = size > 0.0 && std::isfinite(size) ? 1.0 / size : 1.0;
        // The third row of m holds the shift, and the order here is cairo's xx, yx, xy, yy, x0,
        // y0. The shift is scaled by k too, because it is expressed in the ramp's coordinates.
        cairo_matrix_init(&toPattern, m[0][0] * k, m[0][1] * k, m[1][0] * k, m[1][1] * k, m[2][0] * k,
                          m[2][1] * k);
        // cairo puts a pattern, and then the context, in an error state for a matrix it cannot
        // invert; a sound space never gives one, and this keeps it so.
        cairo_matrix_t check = toPattern;
        if (cairo_matrix_invert(&check) != CAIRO_STATUS_SUCCESS) {
            // k goes back to 1 together with the matrix: points scaled for a matrix that is no
            // longer used would land in the wrong place. The ramp's points are then read as
            // drawing units, as they also are for a space with no inverse.
            k = 1.0;
            cairo_matrix_init_identity(&toPattern);
        }
    }
    cairo_pattern_t* pattern = gradient.GetType() == CZM_GradientType::Radial
        ? cairo_pattern_create_radial(p.a.x * k, p.a.y * k, gradient.GetStartRadius() * k, p.b.x * k,
                                      p.b.y * k, gradient.GetEndRadius() * k)
        : cairo_pattern_create_linear(p.a.x * k, p.a.y * k, p.b.x * k, p.b.y * k);
    cairo_pattern_set_matrix(pattern, &toPattern);
    for (const CZM_GradientStop& stop : gradient.GetStops()) {
        cairo_pattern_add_color_stop_rgba(pattern, stop.offset, Red(stop.color), Green(stop.color),
                                          Blue(stop.color), stop.opacity * alpha);
    }
    switch (gradient.GetSpread()) {
    case CZM_GradientSpread::Reflect:
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REFLECT);
        break;
    case CZM_GradientSpread::Repeat:
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        break;
    case CZM_GradientSpread::Pad:
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        break;
    }
    // Save keeps the caller's source so that Restore can put it back. The path is not part of
    // cairo's saved state, so the shape built before this call is still there to fill, and with
    // keepPath it is still there after Restore.
    Save();
    cairo_set_source(Cairo(), pattern);
    Fill(keepPath);
    Restore();
    cairo_pattern_destroy(pattern);
}

void CZM_DrawContext::SetFont(std::string_view family, double size)
{
    const std::string name = ValidUtf8(family);
    cairo_select_font_face(Cairo(), name.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(Cairo(), size);
}

void CZM_DrawContext::ShowText(std::string_view text, int x, int y)
{
    const std::string valid = ValidUtf8(text);
    // The point is the start of the baseline, not the top left of the letters, so the text stands
    // mostly above y.
    cairo_move_to(Cairo(), x, y);
    cairo_show_text(Cairo(), valid.c_str());
}

// Places one line with its baseline on the bottom edge, so descenders hang below the rectangle.
// Text is neither wrapped nor trimmed: if wider than the rectangle, it runs past it.
void CZM_DrawContext::ShowTextInRect(std::string_view text, const ZM_ImageRect& rect, CZM_TextAlign align)
{
    const std::string valid = ValidUtf8(text);
    cairo_text_extents_t extents;
    cairo_text_extents(Cairo(), valid.c_str(), &extents);
    double x = rect.left;
    // Uses the inked width. For a rectangle from 10 to 110 and text 40 wide, Centre starts at 10 +
    // 50 - 20 = 40 and Right at 10 + 100 - 40 = 70.
    if (align == CZM_TextAlign::Centre)
        x = rect.left + rect.Width() * 0.5 - 0.5 * extents.width;
    else if (align == CZM_TextAlign::Right)
        x = rect.left + rect.Width() - extents.width;
    cairo_move_to(Cairo(), x, rect.bottom);
    cairo_show_text(Cairo(), valid.c_str());
}

double CZM_DrawContext::TextWidth(std::string_view text)
{
    const std::string valid = ValidUtf8(text);
    cairo_text_extents_t extents;
    cairo_text_extents(Cairo(), valid.c_str(), &extents);
    // The advance is how far the next text would start along the line, so it counts trailing
    // spaces, which the inked width used by ShowTextInRect leaves out.
    return extents.x_advance;
}

// Rectangle helpers ------------------------------------------------------------------------------

void CZM_DrawContext::FillRect(const ZM_ImageRect& rect, std::uint32_t packed)
{
    SetColor(packed);
    AddRectI(rect);
    Fill();
}

void CZM_DrawContext::StrokeRect(const ZM_ImageRect& rect, std::uint32_t packed)
{
    SetColor(packed);
    AddRectI(rect);
    Stroke();
}

void CZM_DrawContext::FillRectD(double x1, double y1, double x2, double y2, std::uint32_t packed)
{
    SetColor(packed);
    AddRect(x1, y1, x2 - x1, y2 - y1);
    Fill();
}

void CZM_DrawContext::FillRectAlpha(const ZM_ImageRect& rect, std::uint32_t packed, double alpha)
{
    // The operator and colour are changed only between Save and Restore, so this can be called in
    // the middle of other drawing without disturbing the caller's settings.
    Save();
    SetColorAlpha(packed, alpha);
    cairo_set_operator(Cairo(), CAIRO_OPERATOR_OVER);
    AddRectI(rect);
    Fill();
    Restore();
}

// Both control points of each curve sit on the corner itself, which gives a tighter bend than a
// circle: with radius 8 the curve's middle is 1 unit in from each edge, where a true arc would be
// about 2.3. The radius is not limited here, so it should be at most half the shorter side, or the
// straight edges run back over each other.
void CZM_DrawContext::FillRoundedRect(const ZM_ImageRect& rect, double radius, std::uint32_t packed)
{
    const double l = rect.left;
    const double t = rect.top;
    const double r = rect.right;
    const double b = rect.bottom;
    SetColor(packed);
    MoveTo(l + radius, t);
    LineTo(r - radius, t);
    CurveTo(r, t, r, t, r, t + radius);
    LineTo(r, b - radius);
    CurveTo(r, b, r, b, r - radius, b);
    LineTo(l + radius, b);
    CurveTo(l, b, l, b, l, b - radius);
    LineTo(l, t + radius);
    CurveTo(l, t, l, t, l + radius, t);
    ClosePath();
    Fill();
}

void CZM_DrawContext::DrawBevelFrame(const ZM_ImageRect& rect)
{
    const double l = rect.left;
    const double t = rect.top;
    const double r = rect.right;
    const double b = rect.bottom;
    SetLineWidth(1.0);
    // Strokes one open line through the points in the colour set just before, so each SetGray must
    // come ahead of its call.
    const auto polyline = [this](std::initializer_list<CZM_PointD> points) {
        bool first = true;
        for (const CZM_PointD& p : points) {
            if (first)
                MoveTo(p.x, p.y);
            else
                LineTo(p.x, p.y);
            first = false;
        }
        Stroke();
    };
    SetGray(130);
    polyline({{r, t}, {l, t}, {l, b}});
    SetGray(0);
    polyline({{r, t + 1.5}, {l - 1.5, t + 1.5}, {l - 1.5, b - 1.5}});
    SetGray(255);
    polyline({{l, b}, {r, b}, {r, t}});
    SetGray(195);
    polyline({{l + 1.5, b - 1.5}, {r - 1.5, b - 1.5}, {r - 1.5, t - 1.5}});
}

// Compositing ------------------------------------------------------------------------------------

void CZM_DrawContext::PaintOnto(double x, double y, CZM_DrawContext& target) const
{
    if (!surface_ || !target.context_)
        return;
    // Places this surface's corner at (x, y) in the target's own coordinates, so the target's
    // transform, clip and operator all apply. The surface then remains the target's source until
    // another is set.
    cairo_set_source_surface(target.Cairo(), surface_.get(), x, y);
    cairo_paint(target.Cairo());
}

// Strokes the current path with a pen shaped by the frame, leaving the path itself where it is:
// cairo stored the points as they were added, so a transform applied now changes only the pen. The
// frame's shift is left out because a pen has no position.
void CZM_DrawContext::StrokeInFrame(const CZM_Matrix& frame)
{
    cairo_t* cr = Cairo();
    // Cairo takes a frame that keeps areas and has no skew for one without scale, and then
    // strokes the outer side of round and bevelled joins at the wrong width. Every frame here
    // keeps areas, so it is doubled, and the width and dashes halved to draw the same pen.
    constexpr double kLift = 2.0;
    cairo_matrix_t linear;
    cairo_matrix_init(&linear, frame.m[0][0] * kLift, frame.m[0][1] * kLift, frame.m[1][0] * kLift,
                      frame.m[1][1] * kLift, 0.0, 0.0);
    const double width = cairo_get_line_width(cr);
    std::vector<double> dashes(static_cast<std::size_t>(std::max(cairo_get_dash_count(cr), 0)));
    double offset = 0.0;
    cairo_get_dash(cr, dashes.data(), &offset);
    cairo_save(cr);
    cairo_transform(cr, &linear);
    // Halving undoes the doubled frame: a width of 3 is set as 1.5, which the lift brings back to
    // 3. The dash lengths and their offset must be halved as well, or the pattern would come out
    // twice as long.
    cairo_set_line_width(cr, width / kLift);
    if (!dashes.empty()) {
        for (double& length : dashes)
            length /= kLift;
        cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), offset / kLift);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CZM_DrawContext::BeginLayer()
{
    // Cairo saves the state when a group begins and restores it when the group ends, so the layer
    // counts as one level of saveDepth_. It must be closed by PaintLayer or ClearUnderLayer.
    cairo_push_group(Cairo());
    ++saveDepth_;
}

void CZM_DrawContext::PaintLayer(double opacity, CZM_BlendMode mode)
{
    // Popping the group restores the state from before BeginLayer and makes the layer the source.
    // The operator is put back after painting, but the layer remains the source, so set a colour
    // before drawing on.
    cairo_t* cr = Cairo();
    cairo_pop_group_to_source(cr);
    --saveDepth_;
    ForgetClipsBelow();
    const cairo_operator_t before = cairo_get_operator(cr);
    cairo_set_operator(cr, OperatorOf(mode));
    cairo_paint_with_alpha(cr, std::clamp(opacity, 0.0, 1.0));
    cairo_set_operator(cr, before);
}

// Uses the layer as an eraser. Only its alpha matters, not its colours: where the layer is 25%
// opaque, 75% of what lay beneath remains, and where it is fully opaque nothing does.
void CZM_DrawContext::ClearUnderLayer()
{
    cairo_t* cr = Cairo();
    cairo_pattern_t* layer = cairo_pop_group(cr);
    --saveDepth_;
    ForgetClipsBelow();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source_rgba(cr, 0.0, 0.0, 0.0, 1.0);
    cairo_mask(cr, layer);
    cairo_restore(cr);
    cairo_pattern_destroy(layer);
}

void CZM_DrawContext::PaintRegionOnto(double dx, double dy, double sx, double sy, double w, double h,
                                      CZM_DrawContext& target) const
{
    if (!surface_ || !target.context_)
        return;
    // The source is shifted so that its point (sx, sy) lands on (dx, dy): with dx = 100 and sx =
    // 30 the surface starts at 70, and its column 30 falls on 100. The rectangle then limits what
    // is painted.
    cairo_set_source_surface(target.Cairo(), surface_.get(), dx - sx, dy - sy);
    cairo_rectangle(target.Cairo(), dx, dy, w, h);
    cairo_fill(target.Cairo());
}

// Finds the range of y, in the current drawing units, that can show: the clip's extent cut down to
// the rows that will be read back. There is no answer when the transform turns, skews or flattens
// rows. The first value can exceed the second, as when the clip ends at 100 and the rows start at
// 200, and that means nothing shows.
std::optional<std::pair<double, double>> CZM_DrawContext::ShownRows() const
{
    cairo_t* cr = GetCairo();
    if (!cr)
        return std::nullopt;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    if (matrix.xy != 0.0 || matrix.yx != 0.0 || matrix.yy == 0.0)
        return std::nullopt;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    if (readBack_.Width() > 0 && readBack_.Height() > 0) {
        // The rows read back, through the device's scale and the matrix, which may flip them.
        double x = 0.0;
        // readBack_ is in pixels, so the device scale is divided out before the matrix is undone.
        // At scale 2 rows 100 to 200 become 50 to 100, and under a matrix that halves y they
        // become 100 to 200.
        double top = readBack_.top / deviceScale_;
        double bottom = readBack_.bottom / deviceScale_;
        cairo_device_to_user(cr, &x, &top);
        // cairo_device_to_user writes to both arguments, so x is set back to 0 before it is used
        // again.
        x = 0.0;
        cairo_device_to_user(cr, &x, &bottom);
        y1 = std::max(y1, std::min(top, bottom));
        y2 = std::min(y2, std::max(top, bottom));
    }
    return std::pair {y1, y2};
}

void CZM_DrawContext::Flush()
{
    (void)Cairo();
    // Cairo may hold back drawing, so this has to come before its pixel memory is read or written
    // directly.
    if (surface_)
        cairo_surface_flush(surface_.get());
}

// Must follow direct writes to the pixels, so that cairo drops whatever it has remembered about
// the old contents.
void CZM_DrawContext::MarkDirty()
{
    if (surface_)
        cairo_surface_mark_dirty(surface_.get());
}

// Pixels -----------------------------------------------------------------------------------------

std::span<std::uint8_t> CZM_DrawContext::GetPixels()
{
    if (!surface_)
        return {};
    Flush();
    unsigned char* data = cairo_image_surface_get_data(surface_.get());
    if (!data)
        return {};
    // Rows are GetStride() bytes apart, which can be more than the pixels need, so step by the
    // stride and not by the width. The span points into the surface and dies with it, as when
    // Create makes a new one.
    return {data, static_cast<std::size_t>(GetStride()) * static_cast<std::size_t>(GetPixelHeight())};
}

int CZM_DrawContext::GetStride() const
{
    return surface_ ? cairo_image_surface_get_stride(surface_.get()) : 0;
}

// Reorders each pixel from the B, G, R, A bytes of memory to R, G, B, A and leaves the colours
// multiplied by alpha, as cairo keeps them. Use ToImage for straight colours. Masks and inert
// objects, both below 24 bits, are refused.
bool CZM_DrawContext::CopyToImage(CZM_Image& image)
{
    if (bitsPerPixel_ < 24)
        return false;
    const std::span<std::uint8_t> pixels = GetPixels();
    if (pixels.empty() || !image.Create(GetPixelWidth(), GetPixelHeight(), 32))
        return false;
    const bool opaque = kind_ == CZM_SurfaceKind::Rgb24Screen;
    const auto stride = static_cast<std::size_t>(GetStride());
    std::span<std::uint8_t> out = image.GetPixels();
    std::size_t o = 0;
    for (int y = 0; y < GetPixelHeight(); ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < GetPixelWidth(); ++x, o += 4) {
            const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
            out[o] = p[2];
            out[o + 1] = p[1];
            out[o + 2] = p[0];
            // Cairo leaves the fourth byte of an RGB24 pixel undefined, so it must not be read as
            // alpha.
            out[o + 3] = opaque ? 255 : p[3];
        }
    }
    image.SetHasAlpha(!opaque);
    return true;
}

std::unique_ptr<CZM_Image> CZM_DrawContext::ToImage()
{
    auto image = std::make_unique<CZM_Image>();
    if (!CopyToImage(*image))
        return nullptr;
    std::span<std::uint8_t> pixels = image->GetPixels();
    for (std::size_t o = 0; o + 3 < pixels.size(); o += 4) {
        const unsigned a = pixels[o + 3];
        // Alpha 0 would divide by zero, and at 255 the colour is already straight.
        if (a == 0 || a == 255)
            continue;
        for (int k = 0; k < 3; ++k)
            pixels[o + k] = static_cast<std::uint8_t>(std::min(255u, pixels[o + k] * 255u / a));
    }
    return image;
}

namespace {

/// The part of a picture of width × height drawn with its corner at (x, y) that lands on a surface
/// of surfaceWidth × surfaceHeight, in the picture's pixels.
ZM_ImageRect LandingPart(int width, int height, int x, int y, int surfaceWidth, int surfaceHeight)
{
    // The order is left, top, right, bottom, the last two exclusive. A picture 100 wide at x = -20
    // on a surface 50 wide gives columns 20 to min(100, 70) = 70, so 50 land. One lying wholly
    // outside gives a right edge at or before the left.
    return {std::max(0, -x), std::max(0, -y), std::min(width, surfaceWidth - x),
            std::min(height, surfaceHeight - y)};
}

/// A straight R, G, B, A pixel as the surface's premultiplied B, G, R, A.
void PutPremultiplied(const std::uint8_t* p, std::uint8_t* q)
{
    // The division drops the fraction: 200 at alpha 128 gives 25600 / 255, stored as 100.
    const unsigned a = p[3];
    q[0] = static_cast<std::uint8_t>(p[2] * a / 255);
    q[1] = static_cast<std::uint8_t>(p[1] * a / 255);
    q[2] = static_cast<std::uint8_t>(p[0] * a / 255);
    q[3] = static_cast<std::uint8_t>(a);
}

}  // namespace

// Works out which part of the picture lands on the surface and has the writer fill it row by row,
// straight into memory. Cairo takes no part, so x and y are surface pixels, transform and clip are
// ignored, and old pixels are replaced rather than blended. A picture that misses the surface
// still returns true.
bool CZM_DrawContext::DrawRows(int width, int height, int x, int y, const RowWriter& write)
{
    const std::span<std::uint8_t> pixels = GetPixels();
    if (bitsPerPixel_ < 24 || pixels.empty())
        return false;
    const auto [firstColumn, firstRow, lastColumn, lastRow]
        = LandingPart(width, height, x, y, GetPixelWidth(), GetPixelHeight());
    const auto stride = static_cast<std::size_t>(GetStride());
    for (int row = firstRow; row < lastRow && firstColumn < lastColumn; ++row) {
        // The writer gets columns counted in the picture and a pointer to where the first of them
        // lands, so it must write four bytes for each column from first up to, but not including,
        // last.
        std::uint8_t* out = pixels.data() + static_cast<std::size_t>(y + row) * stride
            + static_cast<std::size_t>(x + firstColumn) * 4;
        write(row, firstColumn, lastColumn, out);
    }
    MarkDirty();
    return true;
}

bool CZM_DrawContext::DrawImage(const CZM_Image& image, int x, int y, bool bottomUp)
{
    const int depth = image.GetBitsPerPixel();
    if (!image.HasData() || (depth != 8 && depth != 24 && depth != 32))
        return false;
    const auto rowBytes = static_cast<std::size_t>(image.GetRowBytes());
    const int bytes = image.GetBytesPerPixel();
    const std::span<const std::uint8_t> source = image.GetPixels();
    return DrawRows(
        image.GetWidth(), image.GetHeight(), x, y, [&](int row, int first, int last, std::uint8_t* q) {
            // A picture stored bottom row first is read from its end: with 100 rows, row 0 on the
            // surface comes from row 99.
            const int sourceRow = bottomUp ? image.GetHeight() - 1 - row : row;
            const std::uint8_t* in = source.data() + static_cast<std::size_t>(sourceRow) * rowBytes;
            for (int column = first; column < last; ++column, q += 4) {
                const std::uint8_t* p = in + static_cast<std::size_t>(column) * bytes;
                if (depth == 32) {
                    PutPremultiplied(p, q);
                } else if (depth == 24) {
                    q[0] = p[2];
                    q[1] = p[1];
                    q[2] = p[0];
                    q[3] = 255;
                } else {
                    // An 8-bit picture is taken as grey: its one value fills all three colours,
                    // and the pixel is opaque.
                    q[0] = q[1] = q[2] = p[0];
                    q[3] = 255;
                }
            }
        });
}

bool CZM_DrawContext::DrawImage(const CZM_PackedImage& image, int x, int y)
{
    if (!image.HasData())
        return false;
    // Kept outside the writer so that one buffer serves all the rows. It holds only the columns
    // that land.
    std::vector<std::uint8_t> rgba;
    return DrawRows(
        image.GetWidth(), image.GetHeight(), x, y, [&](int row, int first, int last, std::uint8_t* q) {
            rgba.resize(static_cast<std::size_t>(last - first) * 4);
            image.ReadRgba(row, first, last, rgba.data());
            for (const std::uint8_t* p = rgba.data(); p != rgba.data() + rgba.size(); p += 4, q += 4)
                PutPremultiplied(p, q);
        });
}

// PNG output -------------------------------------------------------------------------------------

std::vector<std::uint8_t> CZM_DrawContext::EncodePng()
{
    std::vector<std::uint8_t> bytes;
    if (!surface_)
        return bytes;
    Flush();
    // Only a first guess, half a byte a pixel and a little more, to save regrowing; the vector
    // still grows if the PNG is larger.
    bytes.reserve(static_cast<std::size_t>(GetPixelWidth()) * static_cast<std::size_t>(GetPixelHeight()) / 2
                  + 1024);
    // Drops a half-written PNG, so an empty result means failure and WritePng can rely on that
    // before it touches the file.
    if (cairo_surface_write_to_png_stream(surface_.get(), AppendToVector, &bytes) != CAIRO_STATUS_SUCCESS)
        bytes.clear();
    return bytes;
}

bool CZM_DrawContext::WritePng(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = EncodePng();
    if (bytes.empty())
        return false;
    return CZM_SafeFileWriter::WriteWholeFile(path, bytes);
}

// Builds the image that encoding this surface as PNG and decoding it would give, without doing
// either. Only the two colour formats are handled; false sends EncodePngScaled the long way round
// through a real PNG.
bool CZM_DrawContext::CopyAsPngReadsBack(CZM_Image& image)
{
    if (!surface_)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(surface_.get());
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return false;
    const std::span<const std::uint8_t> pixels = GetPixels();
    const int width = GetPixelWidth();
    const int height = GetPixelHeight();
    const auto stride = static_cast<std::size_t>(GetStride());
    if (pixels.empty() || width < 1 || height < 1)
        return false;
    // B, G, R, A in memory. The PNG has no alpha when every pixel is opaque.
    bool opaque = true;
    // An RGB24 surface skips the search and stays opaque, because its fourth byte carries no
    // alpha. For ARGB32 a single pixel below 255 settles it, and no further rows are read.
    for (int y = 0; y < height && opaque && format == CAIRO_FORMAT_ARGB32; ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x)
            opaque = opaque && row[static_cast<std::size_t>(x) * 4 + 3] == 255;
    }
    const int bytesPerPixel = opaque ? 3 : 4;
    const std::optional<std::size_t> size = marlo::images::ImageByteCount(width, height, bytesPerPixel);
    if (!size)
        return false;
    std::vector<std::uint8_t> block(*size);
    std::uint8_t* out = block.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x, p += 4, out += bytesPerPixel) {
            if (opaque) {
                out[0] = p[2];
                out[1] = p[1];
                out[2] = p[0];
                continue;
            }
            // Straight colour, rounded to the nearest; a clear pixel is clear black.
            const unsigned a = p[3];
            for (int k = 0; k < 3; ++k)
                out[k] = a == 0 ? 0 : static_cast<std::uint8_t>((p[2 - k] * 255u + a / 2) / a);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    return image.Create(width, height, bytesPerPixel * 8, std::move(block));
}

bool CZM_DrawContext::WritePngScaled(const std::filesystem::path& path, int width, int height)
{
    const std::vector<std::uint8_t> bytes = EncodePngScaled(width, height);
    return !bytes.empty() && CZM_SafeFileWriter::WriteWholeFile(path, bytes);
}

// Fits the picture into a box of width by height with its proportions kept, then encodes it. A
// picture narrower than the box is enlarged as well. An empty result means a bad size or a failed
// step.
std::vector<std::uint8_t> CZM_DrawContext::EncodePngScaled(int width, int height)
{
    if (width < 1 || height < 1)
        return {};
    // The shrinking starts from the pixels the surface's PNG would read back as, taken from the
    // surface directly; a surface of another format goes through its PNG.
    CZM_ImagePng image;
    if (!CopyAsPngReadsBack(image)) {
        const std::vector<std::uint8_t> bytes = EncodePng();
        if (bytes.empty() || !image.DecodeMemory(bytes))
            return {};
    }
    const long long w = image.GetWidth();
    const long long h = image.GetHeight();
    long long fittedWidth = w;
    long long fittedHeight = h;
    // Fits the width first: 400 × 200 into 100 × 100 gives 100 × 50, which is done. For 200 × 400
    // the width gives 100 × 200, too tall, so the height takes over with 50 × 100. The products
    // are made in long long, so two large sides do not overflow an int.
    if (width != w) {
        fittedWidth = width;
        fittedHeight = width * h / w;
    }
    // Taller than the box (also when the width already fits): fit the height instead.
    if (fittedHeight > height) {
        fittedHeight = height;
        fittedWidth = height * w / h;
    }
    // Whole division can reach 0 for a very flat picture: 1000 × 1 at width 100 gives a height of
    // 100 / 1000 = 0, which is raised to 1.
    fittedWidth = std::max(1LL, fittedWidth);
    fittedHeight = std::max(1LL, fittedHeight);
    if (fittedWidth != w || fittedHeight != h) {
        if (!image.Resize(static_cast<int>(fittedWidth), static_cast<int>(fittedHeight), false))
            return {};
        // Sharpens only what was resized; a picture that already fits is encoded with its pixels
        // unchanged.
        for (int pass = 0; pass < 3; ++pass)
            marlo::draw::SharpenImage(image);
    }
    return image.EncodePng();
}
