/*
 * Renders one page to a pixel surface and writes it as a picture file. SetSource must come first:
 * it gathers the printable objects and works out the image size and the shift that RenderBand uses
 * later. Save calls Render, which draws the whole picture as a single band, then converts the
 * pixels and picks the encoder by format. Each shadow is drawn on a layer of its own, blurred and
 * painted under its objects. Page coordinates reach the image through MapToImage for boxes and
 * ApplyContentTransform for drawing, and the two must describe the same mapping.
 */
#include "exchange/image_export/image_exporter.h"

#include "cutting/layout/cut_layout.h"
#include "cutting/layout/reg_marks.h"
#include "document/document.h"
#include "document/page.h"
#include "exchange/image_export/eps_encoder.h"
#include "exchange/image_export/shadow_blur.h"
#include "exchange/image_export/tiff_encoder.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/images/bmp_image.h"
#include "foundation/images/jpeg_image.h"
#include "foundation/images/png_image.h"
#include "objects/draw/drawn_bounds.h"
#include "objects/object.h"
#include "objects/object_shape.h"
#include "objects/styles/stroke_style.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;
constexpr CZM_DrawFlags kObjectFlags
    = CZM_DrawFlags::Output | CZM_DrawFlags::Preview | CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke;
constexpr CZM_DrawFlags kShadowFlags
    = kObjectFlags | CZM_DrawFlags::GivenFillColor | CZM_DrawFlags::GivenStrokeColor;

int Truncate(double value)
{
    // Casting a double outside int's range is undefined, so it is clamped first; the limit leaves
    // room for the few pixels callers add.
    return static_cast<int>(std::clamp(value, -2.0e9, 2.0e9));
}

/// Whole pixels enough to hold `pixels`; a rounding error short of a whole one adds none.
int Cover(double pixels)
{
    // 300.0000001 pixels give 300, while 300.01 give 301.
    return Truncate(std::ceil(pixels - 1e-6));
}

ZM_ImageRect Intersect(const ZM_ImageRect& a, const ZM_ImageRect& b)
{
    ZM_ImageRect r {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
    // Rectangles that merely touch count as apart and give the default rectangle.
    if (r.right <= r.left || r.bottom <= r.top)
        return {};
    return r;
}

ZM_ImageRect Grow(const ZM_ImageRect& rect, int by)
{
    return {rect.left - by, rect.top - by, rect.right + by, rect.bottom + by};
}

bool IsEmpty(const ZM_ImageRect& rect)
{
    return rect.Width() <= 0 || rect.Height() <= 0;
}

/// The widest stroke in the object's tree, in storage units.
double WidestStroke(const CZM_TalvoObject& object)
{
    double widest = 0.0;
    CZM_StrokeType type {};
    double width = 0.0;
    // A group's own answer is skipped, as its children are visited below; an object without one
    // clear width adds nothing.
    if (!object.IsGroup() && object.GetStrokeType(type) == CZM_QueryAnswer::Same
        && type != CZM_StrokeType::None && object.GetStrokeWidth(width) == CZM_QueryAnswer::Same)
        widest = width;
    for (const auto& child : object.Children())
        widest = std::max(widest, WidestStroke(*child));
    return widest;
}

/// Every covered pixel of a premultiplied block takes the colour at the one alpha.
void TintCovered(std::span<std::uint8_t> pixels, std::uint32_t packedBgr, double opacity)
{
    // Opacity 0.5 becomes alpha 127 (127.5 cut off), and a channel of 200 becomes 200 * 127 / 255
    // = 99.
    const auto alpha = static_cast<unsigned>(std::clamp(opacity, 0.0, 1.0) * 255.0);
    const auto premultiply
        = [alpha](unsigned channel) { return static_cast<std::uint8_t>(channel * alpha / 255); };
    // Cairo's ARGB32 in memory order on a little-endian machine: B, G, R, A.
    const std::uint8_t blue = premultiply((packedBgr >> 16) & 0xFF);
    const std::uint8_t green = premultiply((packedBgr >> 8) & 0xFF);
    const std::uint8_t red = premultiply(packedBgr & 0xFF);
    for (std::size_t o = 0; o + 3 < pixels.size(); o += 4) {
        // Untouched pixels stay clear. Partly covered edge pixels take the full alpha as well, so
        // the shape's softness comes from the blur that follows.
        if (pixels[o + 3] == 0)
            continue;
        pixels[o] = blue;
        pixels[o + 1] = green;
        pixels[o + 2] = red;
        pixels[o + 3] = static_cast<std::uint8_t>(alpha);
    }
}

}  // namespace

CZM_TalvoImageExporter::CZM_TalvoImageExporter() = default;

// SetSource changes the render resolution through a static call, not per exporter, so it is put
// back to storage units here. An exporter that ends while another is at work changes the
// resolution under it.
CZM_TalvoImageExporter::~CZM_TalvoImageExporter()
{
    CZM_TalvoObject::SetRenderResolution(kUnits, kUnits);
}

bool CZM_TalvoImageExporter::Fail(CZM_ImageExportError error)
{
    error_ = error;
    return false;
}

bool CZM_TalvoImageExporter::SetSource(const CZM_TalvoDocument* document, CZM_TalvoPage* page,
                                       const CZM_TalvoImageExportOptions& options)
{
    // Earlier results are cleared before the check, so a refused source leaves no old objects or
    // size behind.
    document_ = document;
    page_ = page;
    options_ = options;
    layout_.reset();
    objects_.clear();
    width_ = height_ = 0;
    if (!page_ || !document_)
        return Fail(CZM_ImageExportError::NoSource);
    CZM_TalvoObject::SetRenderResolution(options_.resolutionX, options_.resolutionY);
    Gather();
    // A cropped size is measured from objects_, so gathering has to come first.
    MeasureImage();
    error_ = CZM_ImageExportError::None;
    return true;
}

void CZM_TalvoImageExporter::Gather()
{
    // What a cut would take of the page, welded and dashed, without the cut-only outlines of
    // print-and-cut, and with what is printed but never cut.
    layout_ = std::make_unique<CZM_TalvoCutLayout>();
    CZM_TalvoCutLayoutOptions layoutOptions;
    layoutOptions.crop = false;
    layout_->AddPrintableObjects(page_);
    layout_->Prepare(layoutOptions);
    CZM_CutFilter filter = CZM_CutFilter::SkipPrintCutLines;
    if (options_.selectionOnly)
        filter = filter | CZM_CutFilter::SelectedOnly;
    CollectCutObjects(*layout_, objects_, filter);
}

void CZM_TalvoImageExporter::MeasureImage()
{
    const double dx = options_.resolutionX;
    const double dy = options_.resolutionY;
    const CZM_SizePair<double> mat = document_->GetMatSizeInches();
    matHeight_ = mat.second;
    turned_ = options_.asFedToCutter && document_->GetMatOrientation() != CZM_MatOrientation::Vertical;

    if (!options_.crop) {
        // The page as the canvas lays it out, or turned: the mat's height across, its width down.
        const CZM_SizePair<double> page
            = turned_ ? document_->GetMatSizeSwapped() : document_->GetMatSizeOrientedInches();
        // Fractions are cut off here, unlike the cropped case: 8.27 inches at 96 dpi give 793.92,
        // stored as 793. The shadow adds nothing to this size, so whatever reaches past the page
        // is lost.
        width_ = Truncate(page.first * dx);
        height_ = Truncate(page.second * dy);
        translateX_ = translateY_ = 0.0;
        width_ = std::max(1, width_);
        height_ = std::max(1, height_);
        return;
    }

    // With nothing painted a default box stands in; the minimum of one pixel below keeps the size
    // above zero.
    const CZM_Bounds box = PaintedBounds().value_or(CZM_Bounds {});
    const double left = box.left / kUnits;
    const double top = box.top / kUnits;
    const double right = box.right / kUnits;
    const double bottom = box.bottom / kUnits;
    const double bx = options_.borderX;
    const double by = options_.borderY;
    double width = 0.0;
    double height = 0.0;
    if (!turned_) {
        // For a box from 1 to 3 inches, a 0.25 border and 100 dpi, the width is (0.5 + 2) * 100 =
        // 250 and the shift -0.75, which puts the left edge at pixel 25.
        width = (2.0 * bx + (right - left)) * dx;
        height = (2.0 * by + (bottom - top)) * dy;
        translateX_ = bx - left;
        translateY_ = by - top;
    } else {
        // The turn swaps the axes: image width comes from the box's height, and page y runs right
        // to left. With a mat height of 12, bottom 5 and border 0.25 the shift is 6.75, so the
        // bottom edge lands 12 - (5 + 6.75) = 0.25 inches from the left.
        width = (2.0 * bx + (bottom - top)) * dx;
        height = (2.0 * by + (right - left)) * dy;
        translateX_ = by - left;
        translateY_ = matHeight_ - bottom - bx;
    }
    if (options_.dropShadow) {
        const double sx = options_.shadowOffsetX;
        const double sy = options_.shadowOffsetY;
        width += dx * std::abs(sx);
        height += dy * std::abs(sy);
        // The blur spills to the right and downwards only.
        width += options_.shadowBlur + 2.0;
        height += options_.shadowBlur + 2.0;
        // A shadow thrown left or up moves the artwork away from that edge.
        if (!turned_) {
            if (sx < 0.0)
                translateX_ += std::abs(sx);
            if (sy < 0.0)
                translateY_ += std::abs(sy);
        } else {
            // Turned, image x falls as page y grows, so moving right means lowering translateY_,
            // and moving down means raising translateX_.
            if (sx < 0.0)
                translateY_ -= std::abs(sx);
            if (sy < 0.0)
                translateX_ += std::abs(sy);
        }
    }
    // A part-covered pixel at the right or bottom edge is kept: the artwork ends within it.
    width_ = std::max(1, Cover(width));
    height_ = std::max(1, Cover(height));
}

std::optional<CZM_Bounds> CZM_TalvoImageExporter::PaintedBounds() const
{
    // Stays empty until the first box arrives, so a default box is never united into the bounds.
    std::optional<CZM_Bounds> painted;
    const auto include = [&painted](const CZM_Bounds& box) {
        if (painted)
            painted->Unite(box);
        else
            painted = box;
    };
    for (const CZM_TalvoObject* object : objects_) {
        if (const std::optional<CZM_Bounds> drawn = DrawnBounds(*object))
            include(*drawn);
    }
    // Marks go on the picture too, so a cropped picture keeps them whole, at their paper width.
    if (options_.registrationMarks && options_.markLayout) {
        // The thickness is in millimetres: 2.54 becomes 0.1 inch, and half of it, 0.05 inch in
        // storage units, is added on each side.
        const double half = options_.markLayout->GetMarkThickness() / 25.4 * kUnits / 2.0;
        using Corner = CZM_TalvoRegMarksBase::Corner;
        for (const Corner corner :
             {Corner::TopLeft, Corner::TopRight, Corner::BottomLeft, Corner::BottomRight}) {
            if (const CZM_TalvoObject* mark = options_.markLayout->GetMark(corner)) {
                const CZM_Bounds& box = mark->GetTightBox();
                include({box.left - half, box.top - half, box.right + half, box.bottom + half});
            }
        }
    }
    return painted;
}

CZM_PointD CZM_TalvoImageExporter::MapToImage(double x, double y) const
{
    const double dx = options_.resolutionX;
    const double dy = options_.resolutionY;
    if (!turned_)
        return {(x + translateX_) * dx, (y + translateY_) * dy};
    // A clockwise quarter turn: with no shift, page corner (0, 0) goes to (matHeight_ * dx, 0),
    // the top right of a whole-page image.
    return {matHeight_ * dx - (y + translateY_) * dy, (x + translateX_) * dx};
}

void CZM_TalvoImageExporter::ApplyContentTransform(CZM_DrawContext& context, int originX, int originY) const
{
    const double dx = options_.resolutionX;
    const double dy = options_.resolutionY;
    // The calls take effect on a point in reverse order: it is shifted, scaled from storage units
    // to pixels, turned, moved by the mat height, and last made relative to the origin of the band
    // or layer.
    context.Translate(-originX, -originY);
    if (turned_) {
        context.Translate(matHeight_ * dx, 0.0);
        context.Rotate(90.0);
    }
    context.Scale(dx / kUnits, dy / kUnits);
    context.Translate(translateX_ * kUnits, translateY_ * kUnits);
}

ZM_ImageRect CZM_TalvoImageExporter::ShadowRect(const CZM_TalvoObject& object) const
{
    const CZM_Bounds& hull = object.GetHullBox();
    // Half the stroke, with room for mitred corners, and a pixel for antialiasing.
    const double pad = WidestStroke(object) * 2.0;
    const double left = (hull.left - pad) / kUnits;
    const double top = (hull.top - pad) / kUnits;
    const double right = (hull.right + pad) / kUnits;
    const double bottom = (hull.bottom + pad) / kUnits;
    // Two opposite corners are enough for a box, but after a turn they arrive swapped, hence the
    // min and max below.
    const CZM_PointD a = MapToImage(left, top);
    const CZM_PointD b = MapToImage(right, bottom);
    const double shiftX = options_.shadowOffsetX * options_.resolutionX;
    const double shiftY = options_.shadowOffsetY * options_.resolutionY;
    // The right and bottom ends are exclusive: a span from 10.4 to 20.2 becomes 9 to 23.
    return {Truncate(std::floor(std::min(a.x, b.x) + shiftX)) - 1,
            Truncate(std::floor(std::min(a.y, b.y) + shiftY)) - 1,
            Truncate(std::ceil(std::max(a.x, b.x) + shiftX)) + 2,
            Truncate(std::ceil(std::max(a.y, b.y) + shiftY)) + 2};
}

void CZM_TalvoImageExporter::DrawObject(CZM_DrawContext& context, CZM_TalvoObject& object) const
{
    CZM_DrawFlags flags = kObjectFlags;
    if (object.GetClipChild() != nullptr)
        flags = flags | CZM_DrawFlags::Contents;
    object.Draw(context, flags, 0, 0);
}

void CZM_TalvoImageExporter::DrawMarks(CZM_DrawContext& context) const
{
    if (options_.registrationMarks && options_.markLayout)
        options_.markLayout->DrawMarksOnPaper(context);
}

void CZM_TalvoImageExporter::DrawShadowLayer(CZM_DrawContext& layer,
                                             std::span<CZM_TalvoObject* const> objects,
                                             const ZM_ImageRect& region)
{
    // The tint takes any pixel with alpha above zero as shadow, so the layer must start fully
    // clear.
    layer.ClearAll();
    layer.SetResolution(options_.resolutionX, options_.resolutionY);
    layer.SetScale(options_.resolutionX / kUnits);
    layer.Save();
    // For a turned page the offset is converted back through the turn: image offset (0.5, 0.1)
    // becomes page shift (0.1, -0.5).
    ApplyContentTransform(layer, region.left, region.top);
    // The offset acts in the picture's axes, which a horizontal page has turned.
    if (!turned_)
        layer.Translate(options_.shadowOffsetX * kUnits, options_.shadowOffsetY * kUnits);
    else
        layer.Translate(options_.shadowOffsetY * kUnits, -options_.shadowOffsetX * kUnits);
    for (CZM_TalvoObject* object : objects) {
        CZM_DrawFlags flags = kShadowFlags;
        if (object->GetClipChild() != nullptr)
            flags = flags | CZM_DrawFlags::Contents;
        object->Draw(layer, flags, options_.shadowColor, options_.shadowColor);
    }
    layer.Restore();
    // Pending drawing has to reach the memory before GetPixels is read.
    layer.Flush();

    // The tint must precede the blur, whose soft edge it would otherwise flatten to one alpha. At
    // opacity 1 the layer is left as drawn.
    if (options_.shadowOpacity != 1.0)
        TintCovered(layer.GetPixels(), options_.shadowColor, options_.shadowOpacity);
    BlurShadowLayer(layer);
}

void CZM_TalvoImageExporter::BlurShadowLayer(CZM_DrawContext& layer)
{
    const std::span<std::uint8_t> pixels = layer.GetPixels();
    const ZM_PixelBlock block {pixels, layer.GetPixelWidth(), layer.GetPixelHeight(), layer.GetStride()};
    // The scratch buffer is a member, so painting one shadow per object can reuse its memory. It
    // has the layer's byte count because both blocks share one height and stride.
    blurScratch_.resize(pixels.size());
    BlurPixels(block, {blurScratch_, block.width, block.height, block.stride},
               ComputeBlurBoxes(options_.shadowBlur));
    // The pixels were changed directly, so the surface has to be told before it is painted onto
    // another.
    layer.MarkDirty();
}

bool CZM_TalvoImageExporter::PaintShadow(std::span<CZM_TalvoObject* const> objects,
                                         const ZM_ImageRect& region, CZM_DrawContext& target, int originX,
                                         int originY)
{
    CZM_DrawContext layer;
    if (!layer.Create(region.Width(), region.Height(), CZM_SurfaceKind::Argb32))
        return Fail(CZM_ImageExportError::NoSurface);
    DrawShadowLayer(layer, objects, region);
    layer.PaintOnto(region.left - originX, region.top - originY, target);
    return true;
}

bool CZM_TalvoImageExporter::RenderBand(const ZM_ImageRect& band, CZM_DrawContext& target)
{
    if (!page_ || !document_)
        return Fail(CZM_ImageExportError::NoSource);
    if (!target.IsValid() || target.GetBitsPerPixel() != 32)
        return Fail(CZM_ImageExportError::NoSurface);
    if (options_.transparentBackground)
        target.ClearAll();
    else
        target.PaintColor(options_.backgroundColor);
    target.SetResolution(options_.resolutionX, options_.resolutionY);
    target.SetScale(options_.resolutionX / kUnits);

    const ZM_ImageRect picture {0, 0, width_, height_};
    const int reach = options_.dropShadow ? BlurReach(ComputeBlurBoxes(options_.shadowBlur)) : 0;
    // A shadow pixel depends on the layer within `reach` of it; a margin that wide around the
    // band gives the same pixels as a blur of the whole picture.
    const ZM_ImageRect shadowArea = Intersect(Grow(band, reach), picture);
    const bool oneShadow = options_.dropShadow && !options_.shadowPerObject;
    const bool ownShadows = options_.dropShadow && options_.shadowPerObject;

    // One shared shadow goes down before any object, so it never falls on the artwork.
    if (oneShadow && !IsEmpty(shadowArea) && !PaintShadow(objects_, shadowArea, target, band.left, band.top))
        return false;
    for (CZM_TalvoObject* object : objects_) {
        if (ownShadows) {
            // Painted just before its object, so it falls on those drawn earlier; the region is
            // limited to where the blurred shadow can reach, and skipped if that misses the area
            // around the band.
            const ZM_ImageRect region = Intersect(Grow(ShadowRect(*object), reach), shadowArea);
            if (!IsEmpty(region) && !PaintShadow(std::span(&object, 1), region, target, band.left, band.top))
                return false;
        }
        target.Save();
        ApplyContentTransform(target, band.left, band.top);
        DrawObject(target, *object);
        target.Restore();
    }
    // Marks come last, above the artwork, and cast no shadow.
    target.Save();
    ApplyContentTransform(target, band.left, band.top);
    DrawMarks(target);
    target.Restore();
    target.Flush();
    return true;
}

bool CZM_TalvoImageExporter::Render()
{
    if (!page_ || !document_)
        return Fail(CZM_ImageExportError::NoSource);
    // Tested before the surface is created, so an oversized picture reports TooLarge and not
    // NoSurface.
    if (width_ > CZM_DrawContext::kMaxSide || height_ > CZM_DrawContext::kMaxSide)
        return Fail(CZM_ImageExportError::TooLarge);
    if (!context_.Create(width_, height_, CZM_SurfaceKind::Argb32))
        return Fail(CZM_ImageExportError::NoSurface);
    return RenderBand({0, 0, width_, height_}, context_);
}

bool CZM_TalvoImageExporter::Save(const std::filesystem::path& path, CZM_PictureFormat format)
{
    if (!Render())
        return false;
    pictures_.reset();
    std::unique_ptr<CZM_Image> image = context_.ToImage();
    if (!image)
        return Fail(CZM_ImageExportError::NoSurface);
    // A picture without a see-through pixel is written without alpha.
    const std::span<const std::uint8_t> rgba = image->GetPixels();
    bool opaque = true;
    for (std::size_t o = 3; o < rgba.size() && opaque; o += 4)
        opaque = rgba[o] == 255;
    std::vector<std::uint8_t> rgb;
    // PostScript has no see-through pixels: EPS takes the picture over white.
    const bool overWhite = format == CZM_PictureFormat::Eps && !opaque;
    if (opaque || overWhite) {
        rgb.reserve(rgba.size() / 4 * 3);
        for (std::size_t o = 0; o + 3 < rgba.size(); o += 4) {
            // Opaque pixels pass through unchanged. Otherwise the colour is mixed with white:
            // channel 100 at alpha 128 gives (12800 + 32385) / 255 = 177.
            const unsigned a = rgba[o + 3];
            const auto over
                = [a](unsigned c) { return static_cast<std::uint8_t>((c * a + 255 * (255 - a)) / 255); };
            rgb.insert(rgb.end(), {over(rgba[o]), over(rgba[o + 1]), over(rgba[o + 2])});
        }
        // From here on the flag means that the three-byte buffer is the one to write.
        opaque = true;
    }
    const std::span<const std::uint8_t> pixels = opaque ? std::span<const std::uint8_t>(rgb) : rgba;
    const int depth = opaque ? 24 : 32;
    const int dpiX = Truncate(options_.resolutionX);
    const int dpiY = Truncate(options_.resolutionY);

    bool written = false;
    switch (format) {
    case CZM_PictureFormat::Png:
        written = SavePngFile(width_, height_, depth, pixels, path, {}, dpiX, dpiY, CZM_PngCompression::Runs);
        break;
    case CZM_PictureFormat::Bmp:
        written = SaveBmpFile(width_, height_, depth, pixels, path, {}, dpiX, dpiY);
        break;
    case CZM_PictureFormat::Jpeg:
        written = SaveJpegFile({80, dpiX, dpiY}, width_, height_, depth, pixels, path);
        break;
    case CZM_PictureFormat::Eps: {
        // EPS gets the resolution with its fractions and the file's stem as title; an empty result
        // means that the encoder refused, and the path is then not written.
        const std::string eps = EncodeEpsData(width_, height_, pixels, options_.resolutionX,
                                              options_.resolutionY, path.stem().string());
        written = !eps.empty() && CZM_SafeFileWriter::WriteWholeFile(path, eps);
        break;
    }
    case CZM_PictureFormat::Tiff: {
        const std::vector<std::uint8_t> tiff = EncodeTiffData(width_, height_, depth / 8, pixels, dpiX);
        // Each step runs only if the one before succeeded, so a failed write is never committed.
        CZM_SafeFileWriter writer(path);
        written = !tiff.empty() && writer.Open()
            && writer.Write(std::string_view(reinterpret_cast<const char*>(tiff.data()), tiff.size()))
            && writer.Commit();
        break;
    }
    }
    return written || Fail(CZM_ImageExportError::CannotWrite);
}
