#include "objects/draw/coverage_runs.h"

#include "objects/draw/cairo_line_style.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

/// The most shapes a layer's path holds before it is painted onto the masks: cairo sorts a path's
/// boxes before it fills or strokes them, which costs more a box in a long path.
constexpr int kMostShapesInAPath = 64;

// cairo mixes an opaque colour into a 32-bit pixel by the coverage a, two channels at a time:
// each channel c becomes c_src × a / 255 + c_dst × (255 − a) / 255, each product rounded as below
// and the sum saturated. The same arithmetic gives the same bytes.
constexpr std::uint32_t kRedBlue = 0x00FF00FF;

[[gnu::always_inline]] inline std::uint32_t Times(std::uint32_t channels, std::uint32_t a)
{
    const std::uint32_t t = (channels & kRedBlue) * a + 0x007F007F;
    return ((t + ((t >> 8) & kRedBlue)) >> 8) & kRedBlue;
}

[[gnu::always_inline]] inline std::uint32_t SaturatedSum(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t t = a + b;
    t |= 0x01000100 - ((t >> 8) & kRedBlue);
    return t & kRedBlue;
}

[[gnu::always_inline]] inline std::uint32_t Mix(std::uint32_t source, std::uint8_t a, std::uint32_t target)
{
    const std::uint32_t rest = 255U - a;
    return SaturatedSum(Times(source, a), Times(target, rest))
        | SaturatedSum(Times(source >> 8, a), Times(target >> 8, rest)) << 8;
}

/// Lays a fill of colour `fill` covering `a` of the pixel at `at`, then a stroke of colour
/// `stroke` covering `b` of it: covered whole, a pixel takes the colour as it is.
[[gnu::always_inline]] inline void LayPixel(std::uint8_t* at, std::uint32_t fill, std::uint8_t a,
                                            std::uint32_t stroke, std::uint8_t b)
{
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, at, sizeof pixel);
    if (a != 0)
        pixel = a == 255 ? fill : Mix(fill, a, pixel);
    if (b != 0)
        pixel = b == 255 ? stroke : Mix(stroke, b, pixel);
    std::memcpy(at, &pixel, sizeof pixel);
}

bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

}  // namespace

bool CZM_CoverageRuns::Begin(cairo_surface_t* surface, int width, int height, cairo_format_t format,
                             double deviceScale, cairo_fill_rule_t rule, const ZM_ImageRect& clip,
                             const ZM_ImageRect& read, const ZM_ImageRect& first)
{
    // Read whole, the surface is the masks' area, as large as it.
    const bool whole = read.left <= 0 && read.top <= 0 && read.right >= width && read.bottom >= height;
    const int past = whole ? 0 : kReachPast;
    ZM_ImageRect area {std::max(read.left - past, 0), std::max(read.top - past, 0),
                       std::min(read.right + past, width), std::min(read.bottom + past, height)};
    if (area.left >= area.right || area.top >= area.bottom)
        return false;
    // Too many rows for the masks: as many as fit, from a little above the first shape, which
    // the shapes after it follow down a page drawn from its top.
    const long rows = kMostPixels / area.Width();
    windowed_ = area.Height() > rows;
    if (windowed_) {
        if (rows <= 2 * kReachPast)
            return false;
        const int height = static_cast<int>(rows);
        const int top = std::clamp(first.top - kReachPast, area.top, area.bottom - height);
        area.top = top;
        area.bottom = top + height;
    }
    surface_ = surface;
    width_ = width;
    height_ = height;
    surfacePixels_ = nullptr;
    surfaceStride_ = 0;
    deviceScale_ = deviceScale;
    format_ = format;
    fillRule_ = rule;
    cairoClip_ = clip;
    clip_ = {std::max(clip.left, read.left), std::max(clip.top, read.top), std::min(clip.right, read.right),
             std::min(clip.bottom, read.bottom)};
    area_ = area;
    // Clear but for the shapes gathered, and none is: a larger area needs only more of it.
    const std::size_t pixels
        = static_cast<std::size_t>(area.Width()) * static_cast<std::size_t>(area.Height());
    if (taken_.size() < pixels)
        taken_.resize(pixels);
    if (format != pixelsFormat_) {
        pixelsFormat_ = format;
        pixels_ = {};
    }
    return true;
}

void CZM_CoverageRuns::Fit(Mask& mask)
{
    const ZM_ImageRect& area = area_;
    const ZM_ImageRect& kept = mask.area;
    if (mask.surface && kept.left == area.left && kept.top == area.top && kept.right == area.right
        && kept.bottom == area.bottom && mask.deviceScale == deviceScale_)
        return;
    // Cleared as its shapes are laid, the memory is clear whatever area it is read as.
    mask.context.reset();
    mask.surface.reset();
    mask.area = area;
    mask.deviceScale = deviceScale_;
    mask.stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, area.Width());
    const std::size_t bytes = static_cast<std::size_t>(mask.stride) * static_cast<std::size_t>(area.Height());
    if (mask.memory.size() < bytes)
        mask.memory.resize(bytes);
    mask.surface.reset(cairo_image_surface_create_for_data(mask.memory.data(), CAIRO_FORMAT_ARGB32,
                                                           area.Width(), area.Height(), mask.stride));
    // The surface's device pixels, shifted by whole pixels: a path within the area is covered
    // as on the surface.
    cairo_surface_set_device_scale(mask.surface.get(), deviceScale_, deviceScale_);
    cairo_surface_set_device_offset(mask.surface.get(), -area.left, -area.top);
    mask.context.reset(cairo_create(mask.surface.get()));
    cairo_set_line_join(mask.context.get(), CAIRO_LINE_JOIN_MITER);
}

void CZM_CoverageRuns::Add(const CZM_RunLook& look, const cairo_matrix_t& matrix, const ZM_ImageRect& pixels)
{
    adding_.look = look;
    adding_.matrix = matrix;
    adding_.pixels = {std::max(pixels.left, area_.left), std::max(pixels.top, area_.top),
                      std::min(pixels.right, area_.right), std::min(pixels.bottom, area_.bottom)};
    adding_.count = 0;
    adding_.more.clear();
    adding_.curved = false;
}

CZM_CoverageRuns::Gathered CZM_CoverageRuns::End()
{
    const Pending& shape = adding_;
    if (shape.curved)
        return TakeSheet();
    const ZM_ImageRect& box = shape.pixels;
    if (box.left >= clip_.right || clip_.left >= box.right || box.top >= clip_.bottom
        || clip_.top >= box.bottom)
        return Gathered::Yes;  // it lays none of the pixels laid
    if (std::optional<CZM_RectCoverage> coverage = RectangleOf(shape)) {
        const ZM_ImageRect reach = coverage->Pixels();
        const ZM_ImageRect pixels {std::max(box.left, reach.left), std::max(box.top, reach.top),
                                   std::min(box.right, reach.right), std::min(box.bottom, reach.bottom)};
        if (pixels.left < pixels.right && pixels.top < pixels.bottom) {
            const CZM_RunLook& look = shape.look;
            const bool fill = coverage->Fills();
            const bool stroke = coverage->Strokes();
            const Shape rectangle {pixels,
                                   kNoLayer,
                                   fill,
                                   stroke,
                                   fill ? PixelOf(look.fillColor) : 0U,
                                   stroke ? PixelOf(look.strokeColor) : 0U,
                                   *coverage};
            // Laid in its turn: at once where every shape before it is laid, after them otherwise.
            std::uint8_t* surface = layered_ == 0 ? SurfacePixels() : nullptr;
            if (surface != nullptr)
                laid_ = LayRectangle(rectangle, surface, surfaceStride_) || laid_;
            else
                shapes_.push_back(rectangle);
        }
        return Gathered::Yes;
    }
    if (!TakeLayer())
        return Gathered::Full;
    ++layered_;
    return Gathered::Yes;
}

CZM_CoverageRuns::Gathered CZM_CoverageRuns::TakeSheet()
{
    const Pending& shape = adding_;
    const cairo_matrix_t& m = shape.matrix;
    if (deviceScale_ != 1.0 || shape.look.stroke || !shape.look.fill)
        return Gathered::No;
    // Each point as cairo maps it: the matrix's products, then its move, then fixed point. A
    // curve whose points all stay where it starts cairo takes as a line: a path without any other
    // curve may be one cairo fills as boxes.
    mapped_.clear();
    CZM_RectCoverage::Box points;  // the box of every point
    SheetCall at;  // where the path stands, and where its sub-path began
    SheetCall start;
    bool moves = false;
    for (std::size_t i = 0; i < shape.count; ++i) {
        const PathCall& call = shape.Call(i);
        SheetCall mapped {call.kind, 0, 0};
        if (call.kind != PathCall::Kind::Close) {
            const double dx = m.xx * call.x + m.xy * call.y + m.x0;
            const double dy = m.yx * call.x + m.yy * call.y + m.y0;
            constexpr double kMostCoordinate = 1 << 22;
            if (!(std::fabs(dx) < kMostCoordinate && std::fabs(dy) < kMostCoordinate))
                return Gathered::No;
            mapped.x = CZM_RectCoverage::Fixed(dx);
            mapped.y = CZM_RectCoverage::Fixed(dy);
            const bool first = mapped_.empty();
            points.left = first ? mapped.x : std::min(points.left, mapped.x);
            points.right = first ? mapped.x : std::max(points.right, mapped.x);
            points.top = first ? mapped.y : std::min(points.top, mapped.y);
            points.bottom = first ? mapped.y : std::max(points.bottom, mapped.y);
        }
        switch (call.kind) {
        case PathCall::Kind::Move:
            start = at = mapped;
            break;
        case PathCall::Kind::Close:
            at = start;
            break;
        case PathCall::Kind::CurveEnd: {
            const auto stays = [&at](const SheetCall& point) { return point.x == at.x && point.y == at.y; };
            if (!(stays(mapped) && stays(mapped_[mapped_.size() - 2]) && stays(mapped_.back())))
                moves = true;
            at = mapped;
            break;
        }
        case PathCall::Kind::Line:
            at = mapped;
            break;
        case PathCall::Kind::CurveFirst:
        case PathCall::Kind::CurveSecond:
            break;
        }
        mapped_.push_back(mapped);
    }
    if (!moves)
        return Gathered::No;
    // The pixels the path's points cover a part of, and one more on each side: the rows of the
    // sheet no other shape's edges cross. A curve flattened lies within its points.
    const ZM_ImageRect pixels {(points.left >> 8) - 1, (points.top >> 8) - 1, ((points.right + 255) >> 8) + 1,
                               ((points.bottom + 255) >> 8) + 1};
    if (pixels.left >= clip_.right || clip_.left >= pixels.right || pixels.top >= clip_.bottom
        || clip_.top >= pixels.bottom)
        return Gathered::Yes;  // it lays none of the pixels laid
    // cairo cuts a path that crosses the surface's edges or its clip's there, and covers what is
    // left of it anew, which the sheet's rows would not.
    const ZM_ImageRect& within = cairoClip_;
    if (pixels.left < std::max(within.left, 0) || pixels.top < std::max(within.top, 0)
        || pixels.right > std::min(within.right, width_) || pixels.bottom > std::min(within.bottom, height_)
        || pixels.Width() > kSheetWidth || pixels.Height() > kSheetRows)
        return Gathered::No;
    Sheet& sheet = sheet_;
    if (sheet.shapes > 0 && (shape.tolerance != sheet.tolerance || sheet.rows + pixels.Height() > kSheetRows))
        return Gathered::Full;
    if (!sheet.surface) {
        sheet.memory.assign(static_cast<std::size_t>(kSheetWidth) * kSheetRows, 0);
        sheet.surface.reset(cairo_image_surface_create_for_data(sheet.memory.data(), CAIRO_FORMAT_A8,
                                                                kSheetWidth, kSheetRows, kSheetWidth));
        sheet.context.reset(cairo_create(sheet.surface.get()));
        cairo_set_source_rgba(sheet.context.get(), 1.0, 1.0, 1.0, 1.0);
    }
    cairo_t* cr = sheet.context.get();
    if (sheet.shapes == 0) {
        sheet.tolerance = shape.tolerance;
        cairo_set_tolerance(cr, shape.tolerance);
        cairo_set_fill_rule(cr, fillRule_);
    }
    // Moved by whole pixels, its left pixel to the sheet's first column and its top to the first
    // row free; whole multiples of 1/256 of a pixel, which cairo places where they are.
    const std::int32_t moveX = -pixels.left * 256;
    const std::int32_t moveY = (sheet.rows - pixels.top) * 256;
    const auto place = [&](const SheetCall& call, double& x, double& y) {
        x = (call.x + moveX) / 256.0;
        y = (call.y + moveY) / 256.0;
    };
    double x = 0.0;
    double y = 0.0;
    for (std::size_t i = 0; i < mapped_.size(); ++i) {
        const SheetCall& call = mapped_[i];
        switch (call.kind) {
        case PathCall::Kind::Move:
            place(call, x, y);
            cairo_move_to(cr, x, y);
            break;
        case PathCall::Kind::Line:
            place(call, x, y);
            cairo_line_to(cr, x, y);
            break;
        case PathCall::Kind::Close:
            cairo_close_path(cr);
            break;
        case PathCall::Kind::CurveEnd: {
            double x1 = 0.0;
            double y1 = 0.0;
            double x2 = 0.0;
            double y2 = 0.0;
            place(mapped_[i - 2], x1, y1);
            place(mapped_[i - 1], x2, y2);
            place(call, x, y);
            cairo_curve_to(cr, x1, y1, x2, y2, x, y);
            break;
        }
        case PathCall::Kind::CurveFirst:
        case PathCall::Kind::CurveSecond:
            break;
        }
    }
    shapes_.push_back({pixels, kOnSheet, true, false, PixelOf(shape.look.fillColor), 0U, {}, sheet.rows});
    sheet.rows += pixels.Height();
    ++sheet.shapes;
    ++layered_;
    return Gathered::Yes;
}

bool CZM_CoverageRuns::LaySheetShape(const Shape& shape, std::uint8_t* pixels, int stride) const
{
    bool laid = false;
    const ZM_ImageRect& box = shape.pixels;
    const int first = std::max(box.left, clip_.left);
    const int last = std::min(box.right, clip_.right);
    for (int y = std::max(box.top, clip_.top); y < std::min(box.bottom, clip_.bottom); ++y) {
        // The sheet's row of the shape's pixel row y, from its left pixel.
        const std::uint8_t* coverage
            = sheet_.memory.data() + static_cast<std::size_t>(shape.sheetTop + y - box.top) * kSheetWidth;
        std::uint8_t* line = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (int x = first; x < last; ++x) {
            const std::uint8_t a = coverage[x - box.left];
            if (a != 0) {
                LayPixel(line + static_cast<std::size_t>(x) * 4, shape.fillPixel, a, 0U, 0);
                laid = true;
            }
        }
    }
    return laid;
}

void CZM_CoverageRuns::AddPendingPath(cairo_t* context) const
{
    const Pending& shape = adding_;
    for (std::size_t i = 0; i < shape.count; ++i) {
        const PathCall& call = shape.Call(i);
        switch (call.kind) {
        case PathCall::Kind::Move:
            cairo_move_to(context, call.x, call.y);
            break;
        case PathCall::Kind::Line:
            cairo_line_to(context, call.x, call.y);
            break;
        case PathCall::Kind::Close:
            cairo_close_path(context);
            break;
        case PathCall::Kind::CurveEnd: {
            const PathCall& c1 = shape.Call(i - 2);
            const PathCall& c2 = shape.Call(i - 1);
            cairo_curve_to(context, c1.x, c1.y, c2.x, c2.y, call.x, call.y);
            break;
        }
        case PathCall::Kind::CurveFirst:
        case PathCall::Kind::CurveSecond:
            break;
        }
    }
}

std::uint8_t* CZM_CoverageRuns::SurfacePixels()
{
    if (surfacePixels_ == nullptr && surface_ != nullptr) {
        cairo_surface_flush(surface_);
        surfacePixels_ = cairo_image_surface_get_data(surface_);
        surfaceStride_ = cairo_image_surface_get_stride(surface_);
    }
    return surfacePixels_;
}

std::optional<CZM_RectCoverage> CZM_CoverageRuns::RectangleOf(const Pending& shape)
{
    // A move, three lines and a close, or four lines where the last comes back to the start.
    using Kind = PathCall::Kind;
    const std::size_t count = shape.count;
    const auto is = [&shape](std::size_t i, Kind kind) { return shape.calls[i].kind == kind; };
    const PathCall* calls = shape.calls.data();
    const bool four
        = count == 5 && is(1, Kind::Line) && is(2, Kind::Line) && is(3, Kind::Line) && is(4, Kind::Close);
    const bool five = count == 6 && is(1, Kind::Line) && is(2, Kind::Line) && is(3, Kind::Line)
        && is(4, Kind::Line) && is(5, Kind::Close) && calls[4].x == calls[0].x && calls[4].y == calls[0].y;
    if (deviceScale_ != 1.0 || (!four && !five) || !is(0, Kind::Move))
        return std::nullopt;
    const std::array<CZM_PointD, 4> corners {
        CZM_PointD {calls[0].x, calls[0].y}, CZM_PointD {calls[1].x, calls[1].y},
        CZM_PointD {calls[2].x, calls[2].y}, CZM_PointD {calls[3].x, calls[3].y}};
    const CZM_RunLook& look = shape.look;
    if (!look.stroke)
        return CZM_RectCoverage::Of(corners, shape.matrix, look.fill, nullptr);
    const std::optional<CZM_RectCoverage::Pen>& pen
        = PenOf({look.lineWidth, look.miterLimit, look.cap}, shape.matrix);
    if (!pen)
        return std::nullopt;
    return CZM_RectCoverage::Of(corners, shape.matrix, look.fill, &*pen);
}

const std::optional<CZM_RectCoverage::Pen>& CZM_CoverageRuns::PenOf(const CZM_RectStroke& stroke,
                                                                    const cairo_matrix_t& m)
{
    const cairo_matrix_t& kept = pen_.matrix;
    if (!pen_.kept || kept.xx != m.xx || kept.yy != m.yy || kept.xy != m.xy || kept.yx != m.yx
        || pen_.stroke.lineWidth != stroke.lineWidth || pen_.stroke.miterLimit != stroke.miterLimit
        || pen_.stroke.cap != stroke.cap) {
        pen_ = {m, stroke, CZM_RectCoverage::PenOf(stroke, m), true};
    }
    return pen_.pen;
}

bool CZM_CoverageRuns::TakeLayer()
{
    const ZM_ImageRect& box = adding_.pixels;
    std::uint32_t used = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        const std::uint8_t* row = TakenRow(y);
        for (int x = box.left; x < box.right; ++x)
            used |= row[x - area_.left];
    }
    const int index = std::countr_one(used);
    if (index >= kLayers)
        return false;
    Layer& layer = layers_[static_cast<std::size_t>(index)];
    const CZM_RunLook& look = adding_.look;
    const cairo_matrix_t& matrix = adding_.matrix;
    const Geometry geometry {look.fill, look.stroke, look.stroke ? look.lineWidth : 0.0,
                             look.stroke ? look.miterLimit : 0.0, look.stroke ? look.cap : CZM_LineCap::Butt};
    if (layer.pathShapes > 0
        && (layer.pathShapes >= kMostShapesInAPath || !(layer.geometry == geometry)
            || !SameMatrix(layer.matrix, matrix)))
        PaintPath(layer);
    if (layer.pathShapes == 0) {
        layer.geometry = geometry;
        layer.matrix = matrix;
        Fit(layer.mask);
        cairo_set_matrix(layer.mask.context.get(), &matrix);
    }
    const std::uint8_t bit = static_cast<std::uint8_t>(1U << index);
    for (int y = box.top; y < box.bottom; ++y) {
        std::uint8_t* row = TakenRow(y);
        for (int x = box.left; x < box.right; ++x)
            row[x - area_.left] |= bit;
    }
    shapes_.push_back({box,
                       index,
                       look.fill,
                       look.stroke,
                       look.fill ? PixelOf(look.fillColor) : 0U,
                       look.stroke ? PixelOf(look.strokeColor) : 0U,
                       {}});
    ++layer.pathShapes;
    AddPendingPath(layer.mask.context.get());
    return true;
}

void CZM_CoverageRuns::PaintPath(Layer& layer)
{
    const Geometry& geometry = layer.geometry;
    cairo_t* cr = layer.mask.context.get();
    if (geometry.fill) {
        // Opaque red over clear pixels: the red byte is the fill's coverage.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(cr, 1.0, 0.0, 0.0, 1.0);
        cairo_set_fill_rule(cr, fillRule_);
        if (geometry.stroke)
            cairo_fill_preserve(cr);
        else
            cairo_fill(cr);
    }
    if (geometry.stroke) {
        // Opaque green added: the green byte is the stroke's coverage, the red one left as it is.
        cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
        cairo_set_source_rgba(cr, 0.0, 1.0, 0.0, 1.0);
        cairo_set_line_width(cr, geometry.lineWidth);
        cairo_set_miter_limit(cr, geometry.miterLimit);
        cairo_set_line_cap(cr, CairoLineCap(geometry.cap));
        cairo_stroke(cr);
    }
    layer.pathShapes = 0;
}

std::uint32_t CZM_CoverageRuns::PixelOf(std::uint32_t packed)
{
    for (const KeptPixel& kept : pixels_) {
        if (kept.kept && kept.packed == packed)
            return kept.pixel;
    }
    // The colour as the painter gives it to cairo, painted whole onto a pixel of the format.
    std::uint32_t pixel = 0;
    cairo_surface_t* one = cairo_image_surface_create(format_, 1, 1);
    cairo_t* cr = cairo_create(one);
    cairo_set_source_rgba(cr, (packed & 0xFF) / 255.0, (packed >> 8 & 0xFF) / 255.0,
                          (packed >> 16 & 0xFF) / 255.0, 1.0);
    cairo_rectangle(cr, 0.0, 0.0, 1.0, 1.0);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(one);
    if (const unsigned char* data = cairo_image_surface_get_data(one))
        std::memcpy(&pixel, data, sizeof pixel);
    cairo_surface_destroy(one);
    pixels_[nextPixel_] = {packed, pixel, true};
    nextPixel_ = (nextPixel_ + 1) % pixels_.size();
    return pixel;
}

bool CZM_CoverageRuns::Lay(std::uint8_t* pixels, int stride)
{
    for (Layer& layer : layers_) {
        if (layer.pathShapes > 0)
            PaintPath(layer);
    }
    if (sheet_.shapes > 0) {
        // Opaque white over clear bytes: each byte is the fill's coverage.
        cairo_fill(sheet_.context.get());
        cairo_surface_flush(sheet_.surface.get());
        sheet_.shapes = 0;
    }
    for (Layer& layer : layers_) {
        if (layer.mask.surface)
            cairo_surface_flush(layer.mask.surface.get());
    }
    for (const Shape& shape : shapes_) {
        if (shape.layer == kNoLayer) {
            if (pixels != nullptr)
                laid_ = LayRectangle(shape, pixels, stride) || laid_;
            continue;
        }
        if (shape.layer == kOnSheet) {
            if (pixels != nullptr)
                laid_ = LaySheetShape(shape, pixels, stride) || laid_;
            continue;
        }
        Mask& mask = layers_[static_cast<std::size_t>(shape.layer)].mask;
        const std::uint8_t others = static_cast<std::uint8_t>(~(1U << shape.layer));
        const ZM_ImageRect& box = shape.pixels;
        for (int y = box.top; y < box.bottom; ++y) {
            std::uint8_t* taken = TakenRow(y);
            std::uint8_t* coverage = mask.memory.data()
                + static_cast<std::size_t>(y - area_.top) * static_cast<std::size_t>(mask.stride);
            for (int x = box.left; x < box.right; ++x)
                taken[x - area_.left] &= others;
            if (pixels != nullptr && y >= clip_.top && y < clip_.bottom) {
                std::uint8_t* line = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
                const int last = std::min(box.right, clip_.right);
                for (int x = std::max(box.left, clip_.left); x < last; ++x) {
                    // A mask pixel is alpha, red, green and blue from its high byte down.
                    std::uint32_t covered = 0;
                    std::memcpy(&covered, coverage + static_cast<std::size_t>(x - area_.left) * 4,
                                sizeof covered);
                    const auto a = static_cast<std::uint8_t>(shape.fill ? covered >> 16 : 0U);
                    const auto b = static_cast<std::uint8_t>(shape.stroke ? covered >> 8 : 0U);
                    if ((a | b) == 0)
                        continue;
                    LayPixel(line + static_cast<std::size_t>(x) * 4, shape.fillPixel, a, shape.strokePixel,
                             b);
                    laid_ = true;
                }
            }
            std::memset(coverage + static_cast<std::size_t>(box.left - area_.left) * 4, 0,
                        static_cast<std::size_t>(box.right - box.left) * 4);
        }
    }
    shapes_.clear();
    layered_ = 0;
    if (sheet_.rows > 0) {
        std::memset(sheet_.memory.data(), 0, static_cast<std::size_t>(sheet_.rows) * kSheetWidth);
        sheet_.rows = 0;
    }
    // The surface is the caller's again, marked changed or dropped: what a gathering still adds
    // after this waits for the next Lay, and the next Begin names the surface again.
    surface_ = nullptr;
    surfacePixels_ = nullptr;
    return std::exchange(laid_, false);
}

bool CZM_CoverageRuns::LayRectangle(const Shape& shape, std::uint8_t* pixels, int stride) const
{
    bool laid = false;
    const ZM_ImageRect within {std::max(shape.pixels.left, clip_.left), std::max(shape.pixels.top, clip_.top),
                               std::min(shape.pixels.right, clip_.right),
                               std::min(shape.pixels.bottom, clip_.bottom)};
    shape.coverage.ForEachPixel(within, [&](int x, int y, std::uint8_t a, std::uint8_t b) {
        if ((a | b) == 0)
            return;
        laid = true;
        LayPixel(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride)
                     + static_cast<std::size_t>(x) * 4,
                 shape.fillPixel, a, shape.strokePixel, b);
    });
    return laid;
}
