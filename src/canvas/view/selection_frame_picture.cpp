/*
 * Strokes the selection's dotted frame and shows its grips from one prepared picture, so that a
 * redraw need not compose them one by one. ShowGrips checks that the target and the grips allow an
 * exact pixel copy, has Build compose the picture when the grips' shape differs from the one kept,
 * and copies it to the view. Grip positions and the picture's extent are kept relative to the
 * frame's top-left corner, so a frame that only moves uses the same picture again. When ShowGrips
 * returns false the view is untouched and the caller paints each grip with PaintPicture.
 */
#include "canvas/view/selection_frame_picture.h"

#include <QImage>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

constexpr std::uint32_t kFrameGrey = 0x888888;
// Reach of the cross from its centre: at pixel 20 the line runs from 13.5 to 27.5 and touches
// columns 13 to 27. ShowGrips keeps the same columns and rows free of grips.
constexpr int kCrossHalf = 7;

// Right and bottom are exclusive, so rectangles that only touch do not overlap: columns 0 to 10
// and 10 to 20 share no pixel.
bool Overlap(const ZM_ImageRect& a, const ZM_ImageRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

/// The target draws in whole device pixels with nothing between it and its surface but its scale,
/// composes over, and is clipped, if at all, to whole pixels.
bool CopiesAsDrawn(cairo_t* cr, double scale)
{
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // Cairo keeps the surface's device scale out of this matrix, so the scale is tested by itself.
    // A scale such as 1.5 is refused because view pixels would end between device pixels.
    if (matrix.xx != 1.0 || matrix.yx != 0.0 || matrix.xy != 0.0 || matrix.yy != 1.0 || matrix.x0 != 0.0
        || matrix.y0 != 0.0 || scale != std::floor(scale) || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) {
        return false;
    }
    // The list belongs to the caller and is freed on each return. Cairo reports an error status
    // for a clip that rectangles cannot describe, and such a clip is refused.
    std::unique_ptr<cairo_rectangle_list_t, decltype(&cairo_rectangle_list_destroy)> clip(
        cairo_copy_clip_rectangle_list(cr), &cairo_rectangle_list_destroy);
    if (clip == nullptr || clip->status != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    for (int i = 0; i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        for (const double edge : {r.x, r.y, r.x + r.width, r.y + r.height}) {
            // Clip edges are in view units: at scale 2 an edge at 10.5 is device pixel 21 and
            // passes, while 10.25 gives 20.5 and fails.
            if (edge * scale != std::floor(edge * scale)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// The outline runs between pixel centres, so it covers width + 1 columns: left 10 and width 20 ink
// columns 10 and 30. The rectangles in ShowGrips list these same pixels; a change to the geometry
// here must be made there too.
void CZM_SelectionFramePicture::StrokeFrame(CZM_DrawContext& context, double left, double top, double width,
                                            double height, double crossX, double crossY)
{
    context.SetColor(kFrameGrey);
    context.SetLineWidth(1.0);
    context.SetDotted(1);
    // One-pixel lines on pixel centres stay sharp.
    context.AddRect(left + 0.5, top + 0.5, width, height);
    context.MoveTo(crossX + 0.5 - kCrossHalf, crossY + 0.5);
    context.LineTo(crossX + 0.5 + kCrossHalf, crossY + 0.5);
    context.MoveTo(crossX + 0.5, crossY + 0.5 - kCrossHalf);
    context.LineTo(crossX + 0.5, crossY + 0.5 + kCrossHalf);
    context.Stroke();
    context.SetDotted(0);
}

// Wraps the picture's own pixels in a Cairo surface without copying them, so the picture must be
// 32-bit premultiplied and outlive the call. The cast only satisfies Cairo's signature; the
// surface serves as a source and is not drawn into. A null picture paints nothing.
void CZM_SelectionFramePicture::PaintPicture(CZM_DrawContext& context, const QImage& picture, int x, int y)
{
    cairo_t* cr = context.GetCairo();
    if (cr == nullptr || picture.isNull()) {
        return;
    }
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(picture.constBits()), CAIRO_FORMAT_ARGB32, picture.width(),
        picture.height(), int(picture.bytesPerLine()));
    // Makes x and y view units and gives the picture its size in them: 18 pixels at a ratio of 2
    // span 9.
    cairo_surface_set_device_scale(source, picture.devicePixelRatio(), picture.devicePixelRatio());
    cairo_save(cr);
    cairo_set_source_surface(cr, source, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(source);
}

bool CZM_SelectionFramePicture::ShowGrips(CZM_DrawContext& target, int left, int top, int width, int height,
                                          int crossX, int crossY, const std::vector<CZM_FrameGrip>& grips)
{
    cairo_t* cr = target.GetCairo();
    const double scale = target.GetDeviceScale();
    if (cr == nullptr || grips.empty() || grips.size() > shape_.gripPictures.size()
        || !CopiesAsDrawn(cr, scale)) {
        return false;
    }
    // The frame's rows and columns and its cross's: no grip may ink them.
    const ZM_ImageRect stroked[] = {{left, top, left + width + 1, top + 1},
                                    {left, top + height, left + width + 1, top + height + 1},
                                    {left, top, left + 1, top + height + 1},
                                    {left + width, top, left + width + 1, top + height + 1},
                                    {crossX - kCrossHalf, crossY, crossX + kCrossHalf + 1, crossY + 1},
                                    {crossX, crossY - kCrossHalf, crossX + 1, crossY + kCrossHalf + 1}};
    CZM_GripsShape shape {.deviceScale = scale, .grips = int(grips.size())};
    std::vector<ZM_ImageRect> inked;
    for (std::size_t i = 0; i < grips.size(); ++i) {
        const QImage& picture = *grips[i].picture;
        // A picture of another density would be resampled, and the scan for ink reads 32-bit
        // pixels, so both are settled before the picture is used.
        if (picture.isNull() || picture.devicePixelRatio() != scale
            || picture.format() != QImage::Format_ARGB32_Premultiplied) {
            return false;
        }
        // The cache key stands for the image's content, so shapes are compared without reading
        // pixels.
        shape.gripPictures[i] = picture.cacheKey();
        // With the frame at 100 and a grip at 91 this is -9, and still -9 once both have moved by
        // 50.
        shape.gripLeft[i] = grips[i].left - left;
        shape.gripTop[i] = grips[i].top - top;
        const ZM_ImageRect box = InkedBoxOf(picture, int(scale));
        if (box.Width() <= 0 || box.Height() <= 0) {
            continue;
        }
        const ZM_ImageRect square {grips[i].left + box.left, grips[i].top + box.top,
                                   grips[i].left + box.right, grips[i].top + box.bottom};
        // What a grip inks over the frame or another grip would be composed twice in the picture
        // and once on the view.
        const auto meets = [&square](const ZM_ImageRect& other) { return Overlap(square, other); };
        if (std::any_of(std::begin(stroked), std::end(stroked), meets)
            || std::any_of(inked.begin(), inked.end(), meets)) {
            return false;
        }
        inked.push_back(square);
    }
    if (inked.empty()) {
        return false;
    }
    // The mark is cleared first because Build may fail after it has begun to replace the picture,
    // while shape_ and extent_ still describe the old one; a later call with the old shape must
    // not match.
    if (!built_ || !(shape == shape_)) {
        built_ = false;
        if (!Build(shape, grips, inked, left, top)) {
            return false;
        }
    }
    cairo_save(cr);
    cairo_set_source_surface(cr, cairo_get_target(picture_.GetCairo()), left + extent_.left,
                             top + extent_.top);
    // The rest of the picture is clear and leaves the view as it is: a small picture is copied
    // whole, faster than grip by grip; a large one only where the grips ink.
    if (double(extent_.Width()) * extent_.Height() * scale * scale <= kWholeCopyPixels) {
        cairo_paint(cr);
    } else {
        for (const ZM_ImageRect& rect : inked) {
            cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
        }
        cairo_fill(cr);
    }
    cairo_restore(cr);
    return true;
}

// Finds the part of a picture that has any ink, in view pixels from its top-left corner; a wholly
// clear picture gives an empty box. The scan reads every pixel, so results are kept by cache key.
ZM_ImageRect CZM_SelectionFramePicture::InkedBoxOf(const QImage& picture, int scale)
{
    const auto known = std::find_if(inkedBoxes_.begin(), inkedBoxes_.end(),
                                    [&picture](const auto& box) { return box.first == picture.cacheKey(); });
    if (known != inkedBoxes_.end()) {
        return known->second;
    }
    // Device pixels of any alpha, widened to whole view pixels.
    int left = picture.width();
    int top = picture.height();
    int right = 0;
    int bottom = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(row[x]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    const ZM_ImageRect box = right <= left
        ? ZM_ImageRect {}
        : ZM_ImageRect {left / scale, top / scale, (right + scale - 1) / scale, (bottom + scale - 1) / scale};
    // The grips' pictures of a few sets at a scale or two.
    constexpr std::size_t kKept = 64;
    // The box added first goes, whether or not it was used lately; a picture let go is simply
    // scanned again.
    if (inkedBoxes_.size() == kKept) {
        inkedBoxes_.erase(inkedBoxes_.begin());
    }
    inkedBoxes_.emplace_back(picture.cacheKey(), box);
    return box;
}

// Composes the grips into one clear picture just large enough for their ink. It needs at least one
// inked rectangle, which ShowGrips has made sure of.
bool CZM_SelectionFramePicture::Build(const CZM_GripsShape& shape, const std::vector<CZM_FrameGrip>& grips,
                                      const std::vector<ZM_ImageRect>& inked, int left, int top)
{
    ZM_ImageRect extent = inked.front();
    for (const ZM_ImageRect& rect : inked) {
        extent = {std::min(extent.left, rect.left), std::min(extent.top, rect.top),
                  std::max(extent.right, rect.right), std::max(extent.bottom, rect.bottom)};
    }
    const int scale = int(shape.deviceScale);
    // The size is tested before anything is allocated, since grips around a large selection span
    // all of it: 1000 x 800 at scale 2 is 3,200,000 pixels.
    if (double(extent.Width()) * extent.Height() * scale * scale > kMostPixels
        || !picture_.Create(extent.Width(), extent.Height(), CZM_SurfaceKind::Argb32, shape.deviceScale)) {
        return false;
    }
    // Whatever an earlier picture left between the grips would be copied onto the view with them.
    picture_.ClearAll();
    for (const CZM_FrameGrip& grip : grips) {
        // The extent follows the ink, so a position may be negative: a grip at 90 whose ink starts
        // at 92 may be drawn at -2, and only clear pixels are cut off.
        PaintPicture(picture_, *grip.picture, grip.left - extent.left, grip.top - extent.top);
    }
    picture_.Flush();
    // Shape, extent and mark are set together, only once the picture is complete.
    shape_ = shape;
    extent_ = {extent.left - left, extent.top - top, extent.right - left, extent.bottom - top};
    built_ = true;
    return true;
}
